/*
 * Checks clsStringList through its public calls: unique and plain adding, case-blind lookup and
 * removal, joining into display text, graph titles, sorting, moving, copying, comparison, and XML
 * save and load. Fixed-value tests pin exact outputs. Two randomized tests check the list against
 * small models in this file. One is a one-by-one selection sort run under every locale in
 * test::kLocales. The other is a plain QStringList searched by a case-insensitive scan and kept in
 * step through thousands of random operations. Each test builds its own lists, and the test that
 * picks a language does so under test::ScopedTextTables.
 */
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

using namespace sorvala;

namespace {

// Reads the texts back in list order through ValStr, so a test can compare the whole list with a
// QStringList in one assertion.
QStringList values(const clsStringList& list)
{
    QStringList out;
    for (qint32 i = 0; i < list.count(); ++i)
        out << list.ValStr(i);
    return out;
}

// Adds without uniqueness, so repeats and case variants each become their own item in the given
// order; the sort and move tests rely on that.
clsStringList listOf(const QStringList& texts)
{
    clsStringList list;
    for (const QString& t : texts)
        list.AddStr(t, false);
    return list;
}

// format_raw with an empty indent prints the element on one line with no added whitespace, so it
// can be compared with a literal string.
std::string xmlText(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

// Unique adding matches texts without regard to case and counts a repeat on the existing item
// instead of adding a new one.
TEST(clsStringList, UniqueAddingCountsRepeatsWithoutRegardToCase)
{
    clsStringList list;
    qint32 pos = -1;
    clsStringList::ItemPtr item;
    // The arguments after the text are unique mode, the out position, the selection flag, an ID,
    // the out item pointer and units, as the assertions below show.
    EXPECT_TRUE(list.AddStr(QStringLiteral("abc"), true, pos, true, 7, &item, QStringLiteral("mm")));
    EXPECT_EQ(pos, 0);
    // ABC matches abc, so nothing is added: the call returns false, pos stays 0 and item is the
    // existing one. Its count becomes 2 while its ID 7 and units mm from the first call are kept.
    EXPECT_FALSE(list.AddStr(QStringLiteral("ABC"), true, pos, false, 9, &item, QStringLiteral("kPa")));
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(item->Value(), QStringLiteral("abc"));
    EXPECT_EQ(item->count(), 2);
    EXPECT_EQ(item->ValID(), 7);
    EXPECT_EQ(item->Units(), QStringLiteral("mm"));
    EXPECT_FALSE(item->Selected()); // a repeat overwrites the selection

    // Non-unique adding makes separate items.
    EXPECT_TRUE(list.AddStr(QStringLiteral("abc"), false));
    EXPECT_EQ(list.count(), 2);

    // StrIndex adds when asked, and finds afterwards.
    const qint32 added = list.StrIndex(QStringLiteral("new"), true);
    EXPECT_EQ(added, list.count() - 1);
    EXPECT_EQ(list.StrIndex(QStringLiteral("NEW")), 2);
    EXPECT_EQ(list.StrIndex(QStringLiteral("none")), -1);
    // An index out of range gives an empty string rather than failing; count() itself is one past
    // the last item.
    EXPECT_EQ(list.ValStr(list.count()), QString());
    EXPECT_EQ(list.ValUnits(99), QString());
    // Only one of the two abc items goes, so RemoveStr takes a single match, not every one.
    EXPECT_TRUE(list.RemoveStr(QStringLiteral("ABC")));
    EXPECT_EQ(values(list), (QStringList{"abc", "new"}));
    EXPECT_FALSE(list.RemoveStr(QStringLiteral("zzz")));
    // RemoveIndex returns the number of items left: removing index 0 from two items gives 1.
    EXPECT_EQ(list.RemoveIndex(0), 1);
}

TEST(clsStringList, JoinsWithSeparatorsPrefixesAndTitles)
{
    test::ScopedTextTables textTables;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    clsStringList list = listOf({"A", "", "C"});
    // Empty items are left out of the joined text, and the default separator is a comma and a
    // space.
    EXPECT_EQ(list.GetStringList(), QStringLiteral("A, C"));
    // The COUNT prefix numbers entries by their position in the list, not among the shown ones, so
    // C is 3) even though the empty item at 2 is skipped.
    EXPECT_EQ(list.GetStringList(false, QString(), QStringLiteral("COUNT")), QStringLiteral("1)  A, 3)  C"));
    // Any other prefix is put before each entry as it stands, and a separator argument replaces
    // the default.
    EXPECT_EQ(list.GetStringList(false, QStringLiteral(" / "), QStringLiteral("- ")), QStringLiteral("- A / - C"));
    // ListSeparator changes the default that is used when no separator is passed.
    list.ListSeparator(QStringLiteral("; "));
    EXPECT_EQ(list.GetStringList(), QStringLiteral("A; C"));

    clsStringList titles;
    qint32 pos = 0;
    // Both the value and its units are trimmed before they are stored, as the N without spaces
    // shows.
    titles.GraphTitle_AddValue(QStringLiteral("  Force "), QStringLiteral(" N "), pos);
    EXPECT_EQ(titles.ValUnits(0), QStringLiteral("N"));
    // One value: the value with its units in the default units style.
    EXPECT_EQ(titles.GraphTitle_List(QStringLiteral("Several"), QString()), QStringLiteral("Force, N"));
    // A case-blind repeat keeps a single entry with its first spelling, Force, as the joined title
    // shows, but takes the new units.
    titles.GraphTitle_AddValue(QStringLiteral("force"), QStringLiteral("kN"), pos);
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.ValUnits(0), QStringLiteral("kN")); // the latest units win
    titles.GraphTitle_AddValue(QStringLiteral("Torque"), QStringLiteral("mNm"), pos);
    // With two or more values, a non-empty first argument stands as the whole title.
    EXPECT_EQ(titles.GraphTitle_List(QStringLiteral("Several"), QString()), QStringLiteral("Several"));
    // With an empty title text, each entry is written as value, units and joined by the given
    // separator, or by a comma and space when that is empty too.
    EXPECT_EQ(titles.GraphTitle_List(QString(), QStringLiteral(" & ")), QStringLiteral("Force, kN & Torque, mNm"));
    EXPECT_EQ(titles.GraphTitle_List(QString(), QString()), QStringLiteral("Force, kN, Torque, mNm"));
}

TEST(clsStringList, SortsAreStableAndNumericOnlyWhenAllAre)
{
    struct Case {
        QStringList input;
        int sort; // 0 alpha, 1 numeric
        QStringList expected;
    };
    // Mixed case traced: {10, b, 9, a} has texts, so 10, 9, a, b compare as texts and 10 goes
    // first; 9 follows while b and a remain; then a and b. Numbers are compared as numbers only
    // once every key left parses.
    const Case cases[] = {
        {{"10", "9", "2"}, 1, {"2", "9", "10"}},
        {{"10", "9", "2"}, 0, {"10", "2", "9"}},
        {{"10", "9", "x"}, 1, {"10", "9", "x"}},
        {{"b", "A", "a", "B"}, 0, {"A", "a", "B", "b"}}, // case-blind, then by case
        {{"2.5", "-1", "2.25"}, 1, {"-1", "2.25", "2.5"}},
        // Texts first as long as one remains, then the rest by number.
        {{"10", "b", "9", "a"}, 1, {"10", "9", "a", "b"}},
        {{"10", "-", "9", "2"}, 1, {"-", "2", "9", "10"}},
        // A NaN compares with nothing: it goes once all before it have gone.
        {{"3", "nan", "1", "2"}, 1, {"1", "2", "3", "nan"}},
        {{"nan", "3", "1"}, 1, {"nan", "1", "3"}},
        {{"1", "nan", "3", "0"}, 1, {"0", "1", "nan", "3"}},
    };
    // Each case is traced by its input, so a failure names the list that sorted wrongly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.join(u',').toStdString());
        clsStringList list = listOf(c.input);
        if (c.sort == 1)
            list.SortNumeric();
        else
            list.SortAlpa();
        EXPECT_EQ(values(list), c.expected);
    }
    // SortAlpa_SortStr orders by each item's SortStr key, not by its text: keys 3, 1, 2 give y, z,
    // x.
    clsStringList keyed = listOf({"x", "y", "z"});
    keyed.StrListItem(0)->SortStr(QStringLiteral("3"));
    keyed.StrListItem(1)->SortStr(QStringLiteral("1"));
    keyed.StrListItem(2)->SortStr(QStringLiteral("2"));
    keyed.SortAlpa_SortStr();
    EXPECT_EQ(values(keyed), (QStringList{"y", "z", "x"}));
}

TEST(clsStringList, MovesAndParamLists)
{
    // MoveString's mode picks where the item at 2 goes: 0 to the front, 1 to the end, 2 up one
    // place, 3 down one place.
    const std::pair<int, QStringList> moves[] = {
        {0, {"c", "a", "b", "d"}}, {1, {"a", "b", "d", "c"}}, {2, {"a", "c", "b", "d"}}, {3, {"a", "b", "d", "c"}}};
    for (const auto& [mode, expected] : moves) {
        clsStringList list = listOf({"a", "b", "c", "d"});
        EXPECT_TRUE(list.MoveString(2, mode));
        EXPECT_EQ(values(list), expected) << "mode " << mode;
    }
    clsStringList params;
    // Empty parameters are dropped, and a quoted part keeps its comma but loses its quotes. The
    // repeated a stays, so this parse does not add uniquely.
    params.CreateFromParamList(QStringLiteral("a,,b,\"c,d\",a"));
    EXPECT_EQ(values(params), (QStringList{"a", "b", "c,d", "a"}));
}

TEST(clsStringList, CopyAndCompare)
{
    clsStringList list = listOf({"one", "two"});
    list.ListSeparator(QStringLiteral("|"));
    list.XValue(3.5f);
    list.XPos(12.0f);
    auto shared = std::make_shared<int>(5);
    list.StrListItem(0)->Title(QStringLiteral("T0"));
    list.StrListItem(1)->Options(QStringLiteral("O1"));
    list.StrListItem(0)->Coll1({shared});
    list.StrListItem(0)->StrList(std::make_shared<clsStringList>());

    // Copy carries the separator and the item fields checked below, but not XValue or XPos, which
    // come back as 0.
    auto copy = list.Copy();
    EXPECT_EQ(copy->ListSeparator(), QStringLiteral("|"));
    EXPECT_EQ(copy->XValue(), 0.0f);
    EXPECT_EQ(copy->XPos(), 0.0f);
    EXPECT_EQ(copy->StrListItem(0)->Title(), QStringLiteral("T0"));
    EXPECT_EQ(copy->StrListItem(1)->Options(), QStringLiteral("O1"));
    EXPECT_EQ(copy->StrListItem(0)->Coll1().value(0), shared); // shared entries
    // An item's nested StrList is not carried into the copy.
    EXPECT_EQ(copy->StrListItem(0)->StrList(), nullptr);
    // recased shares the copy's item 0 itself but holds TWO in place of two, and that alone makes
    // it different.
    EXPECT_FALSE(list.IsDifferentFrom(*copy));
    // The texts compare with their case.
    clsStringList recased;
    recased.AddStrPtr(copy->StrListItem(0));
    recased.AddStr(QStringLiteral("TWO"));
    EXPECT_TRUE(list.IsDifferentFrom(recased));
    // The copy's items are its own.
    copy->StrListItem(1)->Units(QStringLiteral("kPa"));
    // Units changed on the copy leave the original as it was, and units take part in the
    // comparison while titles do not.
    EXPECT_EQ(list.ValUnits(1), QString());
    EXPECT_TRUE(list.IsDifferentFrom(*copy));
    copy->StrListItem(1)->Units(QString());
    copy->StrListItem(1)->Title(QStringLiteral("not compared"));
    EXPECT_FALSE(list.IsDifferentFrom(*copy));
    // Coll1 entries compare by pointer, so a new int holding the same 5 counts as a difference.
    copy->StrListItem(0)->Coll1({std::make_shared<int>(5)}); // equal value, other object
    EXPECT_TRUE(list.IsDifferentFrom(*copy));
    // A list with fewer items is different.
    EXPECT_TRUE(list.IsDifferentFrom(listOf({"one"})));
}

TEST(clsStringList, XmlAsAttributes)
{
    clsStringList list = listOf({"a", "A", "b"});
    list.StrListItem(0)->Units(QStringLiteral("mm"));
    list.StrListItem(2)->ValID(12);
    list.StrListItem(2)->Str1(QStringLiteral("s"));
    list.StrListItem(2)->Selected(true);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    // With all four flags off, only Type, Count and one text attribute per item are written, each
    // indexed with six digits.
    list.XML_Save_String_Ex(root, QStringLiteral("Plain"), false, false, false, false);
    EXPECT_EQ(xmlText(root.child("Plain")),
              "<Plain Type=\"StringList\" Count=\"3\" SL_String_000000=\"a\" SL_String_000001=\"A\" "
              "SL_String_000002=\"b\"/>");
    list.XML_Save_String_Units(root, QStringLiteral("Example"));
    EXPECT_EQ(xmlText(root.child("Example")),
              "<Example Type=\"StringList\" Count=\"3\" SL_String_000000=\"a\" SL_Units_000000=\"mm\" "
              "SL_String_000001=\"A\" SL_Units_000001=\"\" SL_String_000002=\"b\" SL_Units_000002=\"\"/>");
    // All four flags on add the per-item extras that the load below reads back.
    list.XML_Save_String_Ex(root, QStringLiteral("All"), true, true, true, true);

    clsStringList back;
    // Loading adds each text uniquely, so the case variant A merges into a; the random test
    // expects this even with every flag off.
    ASSERT_TRUE(back.XML_Load_String_Ex(root.child("All"), QString(), true, true, true, true));
    ASSERT_EQ(values(back), (QStringList{"a", "b"})); // unique mode counts a/A as one
    EXPECT_EQ(back.ValCount(0), 2);
    EXPECT_EQ(back.ValUnits(0), QString()); // the repeat's own values are set last
    // b moved from index 2 to 1 once A merged, and its ID, Str1 and selection moved with it.
    EXPECT_EQ(back.ValID(1), 12);
    EXPECT_EQ(back.StrListItem(1)->Str1(), QStringLiteral("s"));
    EXPECT_TRUE(back.ValSelected(1));

    clsStringList units;
    ASSERT_TRUE(units.XML_Load_String_Units(root.child("Example"), QString()));
    EXPECT_EQ(values(units), (QStringList{"a", "b"}));
    EXPECT_EQ(units.ValUnits(0), QStringLiteral("mm")); // first occurrence's units
}

TEST(clsStringList, DamagedXmlKeepsOrResetsSafely)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<R><NoCount Type=\"StringList\" SL_String_000000=\"x\"/>"
        "<BadCount Type=\"StringList\" Count=\"many\"/>"
        "<Gap Type=\"StringList\" Count=\"3\" SL_String_000000=\"p\" SL_ValID_000000=\"5\" SL_Selected_000000=\"-1\" "
        "SL_String_000001=\"q\" SL_String_000002=\"r\" SL_ValID_000002=\"8\"/>"
        "<Huge Type=\"StringList\" Count=\"2000000000\" SL_String_000000=\"only\"/></R>"));
    // A failed load must leave the list as it was, here holding keep.
    clsStringList list = listOf({"keep"});
    // The load fails without a Count attribute.
    EXPECT_FALSE(list.XML_Load_String_Ex(doc.child("R").child("NoCount"), QString(), false, false, false, false));
    // A Count that is not a number fails as well.
    EXPECT_FALSE(list.XML_Load_String_Units(doc.child("R").child("BadCount"), QString()));
    EXPECT_EQ(values(list), (QStringList{"keep"}));

    // Gap lacks most per-item attributes; each missing one is read as empty or zero for that item
    // alone.
    ASSERT_TRUE(list.XML_Load_String_Ex(doc.child("R").child("Gap"), QString(), false, true, false, true));
    ASSERT_EQ(values(list), (QStringList{"p", "q", "r"}));
    EXPECT_EQ(list.ValID(1), 0); // a missing attribute does not repeat item 0's value
    EXPECT_FALSE(list.ValSelected(1));
    EXPECT_EQ(list.ValID(2), 8);

    // The load replaces p, q and r. The first item is only, and the list holds at most three items
    // however large Count claims to be.
    ASSERT_TRUE(list.XML_Load_String_Units(doc.child("R").child("Huge"), QString()));
    EXPECT_EQ(values(list).value(0), QStringLiteral("only"));
    EXPECT_LE(list.count(), 3);
}

namespace {

// How the list compared two texts before it made keys once: the user's
// collation of the lower-case texts. Texts it held equal kept their order;
// they are listed by case now.
bool ListCompared(const QString& a, const QString& b)
{
    // Compares only the lower-cased texts, so texts that differ just in case are equal here and
    // keep their input order in a stable sort.
    return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

bool ListComparedThenByCase(const QString& a, const QString& b)
{
    // Texts equal under the user's collation fall back to QString's code-unit order, so A comes
    // before a, as in the alpha case {b, A, a, B}.
    const int folded = QString::localeAwareCompare(a.toLower(), b.toLower());
    return folded != 0 ? folded < 0 : a < b;
}

// One added item as the models see it: its text and the separate key that SortAlpa_SortStr uses.
struct SortEntry {
    QString value;
    QString sortStr;
};

// The sort the list had, step by step as it was: take the first smallest of
// what remains, again and again. Numbers compare as numbers only while every
// key that remains is numeric, otherwise as texts by `textBefore`. Gives the
// entries' positions in their sorted order.
QList<int> OneByOneSort(const QList<SortEntry>& entries, bool bySortStr, bool numeric,
                        const std::function<bool(const QString&, const QString&)>& textBefore)
{
    // bySortStr picks which of the two strings is the key.
    const auto keyOf = [&](int i) { return bySortStr ? entries[i].sortStr : entries[i].value; };
    QList<int> remaining;
    for (int i = 0; i < entries.size(); ++i)
        remaining.append(i);
    QList<int> sorted;
    while (!remaining.isEmpty()) {
        // Numeric comparison is decided anew for the entries left at each step, so once the last
        // text is taken the rest compare as numbers.
        bool allNumeric = false;
        QList<float> numbers;
        if (numeric) {
            allNumeric = true;
            for (const int i : remaining) {
                // The default QLocale follows the locale that ScopedLocale sets. Group separators
                // are rejected, so a key like 1.000 is not read as a thousand where the dot groups
                // digits.
                QLocale locale;
                locale.setNumberOptions(QLocale::RejectGroupSeparator);
                bool ok = false;
                // Keys are trimmed, so a padded ' 7 ' from RandomKey parses as 7.
                const float v = locale.toFloat(keyOf(i).trimmed(), &ok);
                if (!ok) {
                    allNumeric = false;
                    break;
                }
                numbers.append(v);
            }
        }
        // A strict less-than keeps the earliest of equal minima, which makes this a stable sort.
        // NaN compares false both ways: for {1, nan, 3, 0}, 0 is picked, then 1, then nan, because
        // 3 < nan is false.
        qsizetype candidate = 0;
        for (qsizetype i = 1; i < remaining.size(); ++i) {
            const bool smaller = allNumeric ? numbers[i] < numbers[candidate]
                                            : textBefore(keyOf(remaining[i]), keyOf(remaining[candidate]));
            if (smaller)
                candidate = i;
        }
        // takeAt removes the chosen entry, so each index appears once in the result.
        sorted.append(remaining.takeAt(candidate));
    }
    return sorted;
}

// A key: a short text of letters that differ in case and accents, or a number
// as a user types it (in the locale's form or another, special values, blanks).
QString RandomKey(QRandomGenerator& random, int textPercent)
{
    static const QString kAlphabet = QStringLiteral("aAbBmMzZ01 -/äÄöÖéÉßçñÑ");
    // textPercent is the chance, in percent, of a text key; lengths run from 0 to 5, so the empty
    // text is included.
    if (random.bounded(100) < textPercent) {
        QString text;
        const int length = random.bounded(0, 6);
        for (int i = 0; i < length; ++i)
            text += kAlphabet.at(random.bounded(static_cast<int>(kAlphabet.size())));
        return text;
    }
    // About one number key in four is a typed form, and these parse or fail differently from
    // locale to locale.
    static const char* const kTyped[] = {"nan", "NaN", "inf", "-inf", " 7 ", "1e3", "1,5", "1.5", "1.000", "-0"};
    if (random.bounded(4) == 0)
        return QString::fromLatin1(kTyped[random.bounded(static_cast<int>(std::size(kTyped)))]);
    static const double kNumbers[] = {-2.0, 0.0, 1.5, 2.0, 2.25, 9.0, 10.0, 1e6};
    // Other numbers are written in the current locale's own format with up to 7 significant
    // digits.
    return QLocale().toString(kNumbers[random.bounded(static_cast<int>(std::size(kNumbers)))], 'g', 7);
}

// Whether two different keys compare equal as the list compared them.
bool HasTies(const QList<SortEntry>& entries, bool bySortStr)
{
    // A tie is a pair of different keys that ListCompared holds equal, such as a and A; only lists
    // without one are checked against ListCompared.
    for (int i = 0; i < entries.size(); ++i) {
        for (int j = i + 1; j < entries.size(); ++j) {
            const QString a = bySortStr ? entries[i].sortStr : entries[i].value;
            const QString b = bySortStr ? entries[j].sortStr : entries[j].value;
            if (a != b && QString::localeAwareCompare(a.toLower(), b.toLower()) == 0)
                return true;
        }
    }
    return false;
}

// The texts the list holds, the way it was searched before it kept an index:
// text by text, the first match (without regard to case) wins.
qint32 ScannedIndex(const QStringList& texts, const QString& text)
{
    // The first index whose text matches under Qt::CaseInsensitive is what StrIndex, RemoveStr and
    // unique adding must agree with.
    for (qint32 i = 0; i < texts.size(); ++i) {
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An item's text is set by the list alone.
template <typename Item>
concept TextSetFromOutside = requires(Item& item, const QString& text) { item.Value(text); };

} // namespace

// This compiles only while clsStringListItem has no Value setter taking a text, so an item's text
// cannot change behind the list's back.
static_assert(!TextSetFromOutside<clsStringListItem>, "only the list sets an item's text");

TEST(clsStringList, SortsAsTheOneByOneSortDidInEveryLocale)
{
    enum Kind { Alpha, Numeric, BySortStr };
    struct Case {
        const char* name;
        Kind kind;
        int textPercent; // of the keys
    };
    const Case cases[] = {
        {"SortAlpa", Alpha, 70},
        {"SortAlpa_SortStr", BySortStr, 70},
        {"SortNumeric, numbers only", Numeric, 0},
        {"SortNumeric, a few texts", Numeric, 8},
        {"SortNumeric, texts and numbers", Numeric, 40},
        {"SortNumeric, texts only", Numeric, 100},
    };
    // A fixed seed draws the same keys on every run, so a failure reproduces.
    QRandomGenerator random(14200517);
    int checkedAsBefore = 0;
    // Each locale is made current in turn, since both number parsing and collation follow it.
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (int round = 0; round < 30; ++round) {
                SCOPED_TRACE(round);
                QList<SortEntry> entries;
                clsStringList list;
                // Lists of 0 to 39 items, the empty list included.
                const int n = random.bounded(0, 40);
                for (int i = 0; i < n; ++i) {
                    // Now and then a repeat of an earlier key: equal keys keep their order.
                    QString key = RandomKey(random, c.textPercent);
                    if (i > 0 && random.bounded(6) == 0)
                        key = c.kind == BySortStr ? entries[random.bounded(i)].sortStr : entries[random.bounded(i)].value;
                    SortEntry e;
                    if (c.kind == BySortStr) {
                        // In the sort-key case the texts are unique labels, so only SortStr
                        // decides the order.
                        e.value = QStringLiteral("item %1").arg(i);
                        e.sortStr = key;
                    } else {
                        e.value = key;
                    }
                    qint32 position = 0;
                    clsStringList::ItemPtr item;
                    // Each item's ValID is its insertion index, so the IDs read after sorting give
                    // the permutation to compare with OneByOneSort.
                    list.AddStr(e.value, false, position, false, i, &item);
                    item->SortStr(e.sortStr);
                    entries.append(e);
                }
                switch (c.kind) {
                case Alpha: list.SortAlpa(); break;
                case Numeric: list.SortNumeric(); break;
                case BySortStr: list.SortAlpa_SortStr(); break;
                }
                QList<int> sorted;
                for (qint32 i = 0; i < list.count(); ++i)
                    sorted.append(list.ValID(i));
                const bool bySortStr = c.kind == BySortStr;
                const bool numeric = c.kind == Numeric;
                // The model with the case tie-break must give exactly the list's order.
                ASSERT_EQ(sorted, OneByOneSort(entries, bySortStr, numeric, ListComparedThenByCase));
                // Where no two different keys compare equal the order is the
                // one the list gave before, to the item.
                if (!HasTies(entries, bySortStr)) {
                    ASSERT_EQ(sorted, OneByOneSort(entries, bySortStr, numeric, ListCompared));
                    ++checkedAsBefore;
                }
            }
        }
    }
    // Makes sure enough rounds were free of ties for the second check to have run.
    EXPECT_GT(checkedAsBefore, 100);
}

TEST(clsStringList, FindsTextsAsAScanDoesThroughEveryChange)
{
    // Few words in many cases, so that texts repeat without regard to case,
    // and lists long enough to be searched through their index.
    static const QString kWords[] = {QStringLiteral("lot b1"), QStringLiteral("straße"), QStringLiteral("STRASSE"),
                                     QStringLiteral("k"), QString(u'\u212A'), QStringLiteral("m1 / b-2023"),
                                     QStringLiteral("σ"), QStringLiteral("ς"), QString(), QStringLiteral(" ")};
    // A fixed seed keeps the operation sequences the same on every run.
    QRandomGenerator random(1420002);
    // Random case for each character, plus an optional number suffix, makes case-blind repeats
    // common.
    const auto randomText = [&random]() {
        QString text = kWords[random.bounded(static_cast<int>(std::size(kWords)))];
        if (random.bounded(3) == 0)
            text += QString::number(random.bounded(40));
        QString cased;
        for (const QChar ch : std::as_const(text))
            cased += random.bounded(2) ? ch.toUpper() : ch.toLower();
        return cased;
    };
    enum Op { AddUnique, AddAny, StrIndexAdd, Remove, RemoveAt, Move, SortText, SortNumbers, SortByStr, ClearAll,
              AppendItem, XmlRoundTrip, CopyOf, CopyConstructed, OpCount };
    // Adds come more often than removals, so the lists grow past where the
    // index is made and are cleared now and then.
    const int weights[OpCount] = {30, 12, 10, 8, 6, 5, 2, 2, 2, 1, 4, 1, 2, 2};
    int maxCount = 0;
    for (int sequence = 0; sequence < 40; ++sequence) {
        SCOPED_TRACE(sequence);
        clsStringList list;
        QStringList model;
        for (int step = 0; step < 300; ++step) {
            // A weighted pick: a number below the weight total of 87 is walked down the table. For
            // example, 35 passes AddUnique's 30, and the remaining 5 lands in AddAny.
            int pick = random.bounded(std::accumulate(std::begin(weights), std::end(weights), 0));
            int op = 0;
            while (pick >= weights[op])
                pick -= weights[op++];
            SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
            const QString text = randomText();
            switch (op) {
            case AddUnique: {
                qint32 position = -1;
                clsStringList::ItemPtr item;
                const qint32 expected = ScannedIndex(model, text);
                // Unique adding returns true exactly when the scan finds no match, and it reports
                // the new last index or the first match's index.
                ASSERT_EQ(list.AddStr(text, true, position, false, 0, &item), expected < 0);
                if (expected < 0)
                    model.append(text);
                ASSERT_EQ(position, expected < 0 ? model.size() - 1 : expected);
                // The returned item must be the one now at that position.
                ASSERT_EQ(item, list.StrListItem(position));
                break;
            }
            case AddAny:
                list.AddStr(text, false);
                model.append(text);
                break;
            case StrIndexAdd: {
                const qint32 expected = ScannedIndex(model, text);
                if (expected < 0)
                    model.append(text);
                ASSERT_EQ(list.StrIndex(text, true), expected < 0 ? model.size() - 1 : expected);
                break;
            }
            case Remove: {
                const qint32 expected = ScannedIndex(model, text);
                ASSERT_EQ(list.RemoveStr(text), expected >= 0);
                if (expected >= 0)
                    model.removeAt(expected);
                break;
            }
            case RemoveAt: {
                // at may equal the size, one past the end; RemoveIndex must then remove nothing
                // and still return the count.
                const qint32 at = random.bounded(static_cast<int>(model.size()) + 1);
                if (at < model.size())
                    model.removeAt(at);
                ASSERT_EQ(list.RemoveIndex(at), model.size());
                break;
            }
            case Move: {
                if (model.isEmpty())
                    break;
                const qint32 at = random.bounded(static_cast<int>(model.size()));
                const int mode = random.bounded(4);
                // The model's target mirrors the MoveString modes: the front, the end, up one
                // clamped at 0, or down one clamped at the last index.
                const qint32 to = mode == 0 ? 0 : mode == 1 ? model.size() - 1 : mode == 2 ? std::max(at - 1, 0)
                                                                                         : std::min(at + 1, qint32(model.size() - 1));
                model.move(at, to);
                ASSERT_TRUE(list.MoveString(at, mode));
                break;
            }
            case SortText:
            case SortNumbers:
            case SortByStr: {
                // Random sort keys for every item give SortAlpa_SortStr something to order by.
                for (qint32 i = 0; i < list.count(); ++i)
                    list.StrListItem(i)->SortStr(randomText());
                if (op == SortText)
                    list.SortAlpa();
                else if (op == SortNumbers)
                    list.SortNumeric();
                else
                    list.SortAlpa_SortStr();
                // The order is the sorts' own test; here the same texts stay.
                QStringList sorted = values(list);
                QStringList before = model;
                // Only the sorted multiset of texts is checked here; after that the model takes
                // the list's new order.
                std::sort(sorted.begin(), sorted.end());
                std::sort(before.begin(), before.end());
                ASSERT_EQ(sorted, before);
                model = values(list);
                break;
            }
            case ClearAll:
                list.Clear();
                model.clear();
                break;
            case AppendItem: {
                clsStringList other;
                other.AddStr(text);
                // An item taken from another list must be found by its text afterwards, as if it
                // had been added directly.
                list.AddStrPtr(other.StrListItem(0));
                model.append(text);
                break;
            }
            case XmlRoundTrip: {
                pugi::xml_document doc;
                list.XML_Save_String_Ex(doc.append_child("R"), QStringLiteral("L"), false, false, false, false);
                ASSERT_TRUE(list.XML_Load_String_Ex(doc.child("R").child("L"), QString(), false, false, false, false));
                // Loading adds uniquely, so the model keeps only the first of each case-blind
                // group, in order.
                QStringList distinct;
                for (const QString& t : std::as_const(model))
                    if (ScannedIndex(distinct, t) < 0)
                        distinct.append(t);
                model = distinct;
                break;
            }
            case CopyOf:
                // Assigning from Copy must leave the list searchable as well.
                list = *list.Copy();
                break;
            case CopyConstructed: {
                clsStringList copy(list);
                list.Clear(); // the copy keeps its own items and index
                list = copy;
                break;
            }
            default: break;
            }
            // After every step the texts must match the model exactly and in order.
            ASSERT_EQ(values(list), model);
            maxCount = std::max(maxCount, list.count());
            // Every text of the list in another case, and one that may be absent.
            QStringList probes;
            for (const QString& t : std::as_const(model))
                probes << t.toUpper() << t.toLower();
            probes << randomText();
            for (const QString& probe : std::as_const(probes)) {
                // Both StrIndex and GetStrListItem must agree with the scan. On a miss, the item
                // must equal what StrListItem(-1) returns.
                const qint32 expected = ScannedIndex(model, probe);
                ASSERT_EQ(list.StrIndex(probe), expected) << probe.toStdString();
                clsStringList::ItemPtr item;
                ASSERT_EQ(list.GetStrListItem(probe, item), expected >= 0);
                ASSERT_EQ(item, list.StrListItem(expected));
            }
        }
    }
    // Checks that some list grew beyond 40 items during the run, so long lists were searched.
    EXPECT_GT(maxCount, 40); // the index was at work
}
