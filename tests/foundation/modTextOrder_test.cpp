/*
 * Checks the text-ordering helpers against plain Qt comparisons. CaseBlindKey must agree with a
 * case-insensitive compare over hand-picked tricky case pairs. SortTextsForListing must give the
 * same list as a stable sort with the one-by-one comparison, in each locale of test::kLocales.
 * DistinctTextList must read the same whatever order its texts arrive in. Random texts come from a
 * fixed-seed generator, so every run draws the same rounds.
 */
#include "foundation/modTextOrder.h"
#include "support/ScopedLocale.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The comparison texts were listed by before their keys were made once: the
// user's collation of the lower-case texts, then by case.
bool ComparedOneByOne(const QString& a, const QString& b)
{
    // Folding case first makes "b" and "B" tie. A tie is then settled by plain UTF-16 order of the
    // originals, where "B" (0x42) comes before "b" (0x62).
    const int folded = QString::localeAwareCompare(a.toLower(), b.toLower());
    return folded != 0 ? folded < 0 : a < b;
}

QString RandomText(QRandomGenerator& random)
{
    // Case pairs, digits, space, punctuation and accented letters (including ß), so collation,
    // case folding and the tie-break all get used.
    static const QString kAlphabet = QStringLiteral("aAbBmMzZ01 -/äÄöÖéÉßçñÑ");
    QString text;
    // The upper bound is exclusive: 0 to 6 characters, so empty texts occur too.
    const int length = random.bounded(0, 7);
    for (int i = 0; i < length; ++i)
        text += kAlphabet.at(random.bounded(static_cast<int>(kAlphabet.size())));
    return text;
}

} // namespace

TEST(modTextOrder, TheCaseBlindKeyMatchesTheCaseBlindComparison)
{
    // Pairs chosen where a fold to several characters, a title-case letter or
    // a character beyond the basic plane could tell the two apart.
    const QStringList texts = {
        QStringLiteral("Straße"), QStringLiteral("STRASSE"), QStringLiteral("strasse"), QStringLiteral("STRAẞE"),
        QStringLiteral("ǅ"), QStringLiteral("ǆ"), QStringLiteral("Ǆ"), QStringLiteral("Σ"), QStringLiteral("σ"),
        QStringLiteral("ς"), QStringLiteral("İ"), QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("ı"),
        QStringLiteral("ﬁ"), QStringLiteral("FI"), QStringLiteral("𐐀"), QStringLiteral("𐐨"), QStringLiteral("K"),
        QStringLiteral("k"), QString(u'\u212A'), QStringLiteral("M1 / B-2023"), QStringLiteral("m1 / b-2023"),
        QString(), QStringLiteral(" ")};
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            SCOPED_TRACE((a + QStringLiteral(" | ") + b).toStdString());
            // Both directions must hold over every ordered pair, a text with itself included:
            // equal keys exactly when the case-insensitive compare reports equal.
            EXPECT_EQ(CaseBlindKey(a) == CaseBlindKey(b), a.compare(b, Qt::CaseInsensitive) == 0);
        }
    }
}

TEST(modTextOrder, TextsAreListedAsTheyWereComparedOneByOneInEveryLocale)
{
    // A fixed seed makes every run draw the same texts, so a failing round can be repeated.
    QRandomGenerator random(20261217);
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        for (int round = 0; round < 40; ++round) {
            QStringList texts;
            // 0 to 59 texts a round, so empty and one-text lists are covered.
            const int n = random.bounded(0, 60);
            for (int i = 0; i < n; ++i)
                texts << RandomText(random);
            QStringList expected = texts;
            // Ties happen only between identical texts, so their order cannot change the expected
            // list.
            std::stable_sort(expected.begin(), expected.end(), ComparedOneByOne);
            QStringList listed = texts;
            SortTextsForListing(listed);
            ASSERT_EQ(listed, expected) << "round " << round;
            for (int i = 0; i + 1 < listed.size(); ++i)
                ASSERT_EQ(TextListedBefore(listed[i + 1], listed[i]), false);
        }
    }
}

TEST(modTextOrder, DistinctTextsReadTheSameWhateverOrderTheyCameIn)
{
    // Case variants of one text, an empty text and a repeat.
    QStringList texts = {QStringLiteral("m1 / B1"), QStringLiteral("Microcrystalline cellulose / B1"),
                         QStringLiteral("M1 / B1"), QString(), QStringLiteral("Lactose / B2"),
                         QStringLiteral("M1 / b1"), QStringLiteral("Lactose / B2")};
    // next_permutation only visits every distinct order when it starts from the sorted one.
    std::sort(texts.begin(), texts.end());
    const QStringList expected = {QString(), QStringLiteral("Lactose / B2"), QStringLiteral("M1 / B1"),
                                  QStringLiteral("Microcrystalline cellulose / B1")};
    int orders = 0;
    do {
        DistinctTextList list;
        for (const QString& text : std::as_const(texts))
            list.Add(text);
        // The three case variants of "M1 / B1" count once, the repeat once, and the empty text
        // counts as one.
        ASSERT_EQ(list.Count(), 4);
        ASSERT_EQ(list.Listed(), expected);
        // The empty text is listed but left out of the joined text.
        ASSERT_EQ(list.Joined(QStringLiteral(", ")),
                  QStringLiteral("Lactose / B2, M1 / B1, Microcrystalline cellulose / B1"));
        ++orders;
    } while (std::next_permutation(texts.begin(), texts.end()));
    // 7! = 5040, halved because swapping the two equal texts gives no new order: 2520.
    EXPECT_EQ(orders, 2520); // 7! over the two orders of the repeated "Lactose / B2"
}
