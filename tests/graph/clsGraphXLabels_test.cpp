// Category labels: one entry per distinct X value in the order met, the texts of
// each joined for display.
#include "graph/clsGraphXLabels.h"

#include "platform/modBrintelDebugLogger.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace sorvala;

// Each case adds its triples to a fresh list, then checks the count and, entry by entry, the X
// value, the position kept and the joined text. Texts are joined with a comma followed by CR LF.
TEST(clsGraphXLabels, EntriesAndTheirTexts)
{
    struct Add {
        float x, pos;
        const char* text;
    };
    struct Case {
        const char* name;
        QList<Add> adds;
        QList<float> xValues;
        QList<float> positions;
        QStringList labels;
    };
    const float one = 1.0f;
    // The smallest float above 1.0, so the case using it shows that X values are matched exactly,
    // with no tolerance.
    const float nextToOne = std::nextafter(1.0f, 2.0f);
    // In "order first met", the X values 3, 1, 3, 2 give entries 3, 1 and 2. Entry 3 keeps
    // position 1, from its first add, and joins "c" and "d".
    const Case cases[] = {
        {"two texts at one X, at the first position", {{1, 30, "A"}, {1, 55, "B"}}, {1}, {30}, {"A,\r\nB"}},
        {"a repeated text shows once", {{1, 30, "A"}, {1, 40, "A"}, {1, 50, "A"}}, {1}, {30}, {"A"}},
        {"an empty text still makes its entry", {{2, 12, ""}}, {2}, {12}, {""}},
        {"empty texts are left out of the join", {{2, 12, ""}, {2, 13, "B"}, {2, 14, ""}}, {2}, {12}, {"B"}},
        {"values however close stay apart", {{one, 10, "A"}, {nextToOne, 11, "B"}}, {one, nextToOne}, {10, 11}, {"A", "B"}},
        {"+0 and -0 are one value", {{0.0f, 5, "A"}, {-0.0f, 6, "B"}}, {0.0f}, {5}, {"A,\r\nB"}},
        {"order first met", {{3, 1, "c"}, {1, 2, "a"}, {3, 3, "d"}, {2, 4, "b"}}, {3, 1, 2}, {1, 2, 4}, {"c,\r\nd", "a", "b"}},
    };
    // SCOPED_TRACE names the failing case, and the inner SCOPED_TRACE gives the entry index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraphXLabels labels;
        for (const Add& a : c.adds)
            labels.AddString(a.x, a.pos, QString::fromLatin1(a.text));
        ASSERT_EQ(labels.count(), c.xValues.size());
        for (qint32 i = 0; i < labels.count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(labels.XValue(i), c.xValues[i]);
            EXPECT_EQ(labels.XPos(i), c.positions[i]);
            EXPECT_EQ(labels.LabelStr(i), c.labels[i]);
        }
    }
}

// NaN never compares equal, even to itself. So each NaN add makes its own entry, while the two
// adds at 4.0 share one.
TEST(clsGraphXLabels, ValuesThatAreNotNumbersNeverMatch)
{
    clsGraphXLabels labels;
    labels.AddString(std::nanf(""), 1.0f, QStringLiteral("A"));
    labels.AddString(std::nanf(""), 2.0f, QStringLiteral("B"));
    labels.AddString(4.0f, 3.0f, QStringLiteral("C"));
    labels.AddString(4.0f, 4.0f, QStringLiteral("D"));
    ASSERT_EQ(labels.count(), 3);
    EXPECT_EQ(labels.LabelStr(0), QStringLiteral("A"));
    EXPECT_EQ(labels.LabelStr(1), QStringLiteral("B"));
    EXPECT_EQ(labels.LabelStr(2), QStringLiteral("C,\r\nD"));
}

// Many distinct values keep their first-met order and their own texts.
TEST(clsGraphXLabels, ManyValues)
{
    clsGraphXLabels labels;
    const qint32 n = 3000;
    // 7919 mod 3000 is 1919 = 19 * 101, which shares no factor with 3000. So k maps one-to-one
    // onto 0..2999, and the X values are scrambled but distinct. For example, k = 1 gives 1919 *
    // 0.001 - 1, about 0.919.
    auto xOf = [](qint32 k) { return static_cast<float>((k * 7919) % 3000) * 0.001f - 1.0f; };
    // Round 1 repeats every X with position k + 1 and the next text. So entry k keeps position k
    // and joins two texts: for k = 7, "L2" and "L3".
    for (qint32 round = 0; round < 2; ++round) {
        for (qint32 k = 0; k < n; ++k)
            labels.AddString(xOf(k), static_cast<float>(k + round), QStringLiteral("L%1").arg(k % 5 + round));
    }
    ASSERT_EQ(labels.count(), n);
    for (qint32 k = 0; k < n; ++k) {
        EXPECT_EQ(labels.XValue(k), xOf(k));
        EXPECT_EQ(labels.XPos(k), static_cast<float>(k));
        EXPECT_EQ(labels.LabelStr(k), QStringLiteral("L%1,\r\nL%2").arg(k % 5).arg(k % 5 + 1));
    }
}

TEST(clsGraphXLabels, IndexOutsideTheEntries)
{
    clsGraphXLabels labels;
    // Out-of-range indexes throw on the empty list, one past the last entry and below zero,
    // whichever accessor is used.
    EXPECT_THROW(labels.XValue(0), std::out_of_range);
    labels.AddString(1.0f, 2.0f, QStringLiteral("A"));
    EXPECT_THROW(labels.XPos(1), std::out_of_range);
    EXPECT_THROW(labels.LabelStr(-1), std::out_of_range);
    EXPECT_NO_THROW(labels.LabelStr(0));
}

// Repeats are counted on the text first met; texts match without regard to case,
// as in a string list.
TEST(clsGraphXLabels, RepeatsAreCounted)
{
    clsGraphXLabels labels;
    // All five texts go to X = 5. The two other spellings of "Lot A" count toward it, and the
    // empty text is counted but is not joined.
    for (const char* text : {"Lot A", "lot a", "Lot B", "LOT A", ""})
        labels.AddString(5.0f, 1.0f, QString::fromLatin1(text));
    ASSERT_EQ(labels.count(), 1);
    EXPECT_EQ(labels.LabelStr(0), QStringLiteral("Lot A,\r\nLot B"));
    EXPECT_EQ(labels.TextCount(0, QStringLiteral("Lot A")), 3);
    EXPECT_EQ(labels.TextCount(0, QStringLiteral("Lot B")), 1);
    // A null QString counts the one empty text that was added.
    EXPECT_EQ(labels.TextCount(0, QString()), 1);
    EXPECT_EQ(labels.TextCount(0, QStringLiteral("Lot C")), 0);
}

TEST(clsGraphXLabels, DebugPrintListsTheEntries)
{
    const QString path = test::TestHome() + QStringLiteral("/xlabels.log");
    // The logger takes its file from this variable when InitDebugLogger runs, so InitDebugLogger
    // is called again after the variable is set.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    clsGraphXLabels labels;
    labels.AddString(1.5f, 30.0f, QStringLiteral("A"));
    labels.AddString(1.5f, 31.0f, QStringLiteral("B"));
    labels.DebugPrint();
    // Unsetting the variable and re-initialising stops later tests from writing to this file.
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("clsGraphXLabels: 1 entries"))) << log.toStdString();
    // The log separates the texts with " | ", not with the CR LF used by LabelStr.
    EXPECT_TRUE(log.contains(QStringLiteral("A | B"))) << log.toStdString();
    EXPECT_EQ(labels.count(), 1);
}
