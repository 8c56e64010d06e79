/*
 * Tests for clsEqn covering several behaviours: how it trims names and units, how it writes a
 * fixed value as text in the active locale, and how long its token tree lives and what happens to
 * the owner pointers. It also covers per-series values and error flags, the description texts, the
 * name-and-units styles, and how the series codes turn into labels and category positions read
 * from a data file. Most cases build one equation with no file. The series tests attach a
 * clsDataFile whose front is set first and read at each call.
 */
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modUnitsOptions.h"
#include "datafile/clsEqn.h"
#include "datafile/clsToken.h"
#include "datafile/clsTokenGroup.h"
#include "support/ScopedLocale.h"
#include "ModelTestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
using test::ScopedLocale;
} // namespace

// EquName_Original trims surrounding blanks when it stores the name. A blank new name counts as
// none, so EquName_Current falls back to the original.
TEST(clsEqn, ShownNameTrimsAndFallsBackToTheOriginal)
{
    clsEqn eqn;
    // A new equation shows by default and has type 0 before anything is set.
    EXPECT_TRUE(eqn.DisplayByDefault());
    EXPECT_EQ(eqn.EqnType(), 0);
    eqn.EquName_Original(QStringLiteral("  BFE "));
    eqn.EquName_New(QStringLiteral("   "));
    EXPECT_EQ(eqn.EquName_Original(), QStringLiteral("BFE"));
    EXPECT_EQ(eqn.EquName_Current(), QStringLiteral("BFE"));
    eqn.EquName_New(QStringLiteral(" Flow "));
    EXPECT_EQ(eqn.EquName_Current(), QStringLiteral("Flow"));
    // Only blanks are trimmed, as the stored texts expect.
    eqn.Units(QStringLiteral("\tmJ "));
    EXPECT_EQ(eqn.Units(), QStringLiteral("\tmJ"));
}

// Each case sets a value, reads back its text in that locale and checks the value and settings
// stored beside it.
TEST(clsEqn, FixedValueRoundTripsInTheUsersLocale)
{
    struct Case { QLocale::Language language; QLocale::Territory territory; float value; const char* text; };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 1.5F, "1.5"},
        {QLocale::German, QLocale::Germany, 1.5F, "1,5"},
        {QLocale::German, QLocale::Germany, 1234567.0F, "1234567"},
        {QLocale::English, QLocale::UnitedStates, 0.1F, "0.1"},
        {QLocale::English, QLocale::UnitedStates, -2.345678F, "-2.345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The locale object lives only for this pass of the loop, so each case starts in its own
        // locale.
        ScopedLocale locale(c.language, c.territory);
        clsEqn eqn;
        // The display format "0.00" is only stored. The text follows the value's own digits, so
        // 1.5 gives "1.5" and not "1.50", and 1234567 gets no group separator.
        EXPECT_TRUE(eqn.SetSingleVal(c.value, QStringLiteral("V"), QStringLiteral("mJ"), QStringLiteral("0.00"), nullptr));
        EXPECT_EQ(eqn.EquStr(), QString::fromUtf8(c.text));
        // The comparison is exact, so the text must read back to the very same float.
        EXPECT_EQ(eqn.Result_Sng(), c.value);
        EXPECT_EQ(eqn.Units(), QStringLiteral("mJ"));
        EXPECT_EQ(eqn.DisplayFormat(), QStringLiteral("0.00"));
        // A single value builds no token tree.
        EXPECT_FALSE(eqn.TokenTree());
    }
}

TEST(clsEqn, ExpressionTreeOutlivesASetSingleValAndIsReplacedByTheNextParse)
{
    clsEqn eqn;
    ASSERT_TRUE(eqn.BuildTokenList(QStringLiteral("2*3"), QStringLiteral("A"), QString(), QString(), nullptr));
    // The first tree is kept alive here so its tokens can still be checked after the equation
    // drops it.
    const auto first = eqn.TokenTree();
    eqn.SetSingleVal(9.0F, QStringLiteral("A"), QString(), QString(), nullptr);
    EXPECT_EQ(eqn.TokenTree(), first);
    EXPECT_FLOAT_EQ(eqn.Result_Sng(), 6.0F); // the tree wins over the stored text
    ASSERT_TRUE(eqn.BuildTokenList(QStringLiteral("4"), QStringLiteral("A"), QString(), QString(), nullptr));
    EXPECT_NE(eqn.TokenTree(), first);
    // The pointer in `first` keeps the object alive, but the next parse emptied its token list.
    EXPECT_TRUE(first->Tokens().isEmpty()); // the old tree was released
    EXPECT_FLOAT_EQ(eqn.Result_Sng(), 4.0F);
    // Clearing the session drops the tree as well.
    eqn.Master_ClearSession();
    EXPECT_FALSE(eqn.TokenTree());
}

TEST(clsEqn, TokensLoseTheirOwnerWhenTheEquationDies)
{
    std::shared_ptr<clsTokenGroup> tree;
    {
        auto eqn = std::make_shared<clsEqn>();
        // "E[T1]" yields at least one token, and that token is read at index 0 below.
        eqn->BuildTokenList(QStringLiteral("E[T1]"), QString(), QString(), QString(), nullptr);
        tree = eqn->TokenTree();
        EXPECT_EQ(tree->OwnerEqn(), eqn.get());
        auto owned = std::make_shared<clsEqn>();
        // Here owned points back at eqn. Resetting eqn must null that pointer rather than leave it
        // dangling.
        owned->OwnerEqn(eqn.get());
        eqn.reset();
        EXPECT_EQ(owned->OwnerEqn(), nullptr);
    }
    // The tree outlives the equation through `tree`, but it and its tokens no longer name an
    // owner.
    EXPECT_EQ(tree->OwnerEqn(), nullptr);
    EXPECT_EQ(tree->Tokens().at(0)->AsToken()->OwnerEqn(), nullptr);
}

TEST(clsEqn, PerSeriesValuesLastListedSeriesWins)
{
    ScopedLocale locale(QLocale::German, QLocale::Germany);
    clsEqn eqn;
    std::shared_ptr<clsEqn> first;
    std::shared_ptr<clsEqn> again;
    // The first call creates the item for series 101 and hands out its equation in `first`. The
    // true argument marks it in error.
    eqn.AddSeriesEqn(1.5F, true, QStringLiteral("d1"), 101, first);
    ASSERT_TRUE(first);
    EXPECT_TRUE(eqn.InError());
    EXPECT_FALSE(eqn.Grouped()); // the caller sets it again
    eqn.AddSeriesEqn(2.25F, false, QStringLiteral("d2"), 202, again);
    // A second value for series 101 replaces 1.5 with 3.5 in place. The count stays at 2, for
    // series 101 and 202.
    eqn.AddSeriesEqn(3.5F, false, QStringLiteral("d3"), 101, again);
    EXPECT_EQ(again, first); // the same series keeps its item and its equation
    EXPECT_EQ(eqn.SeriesValueCount(), 2);
    EXPECT_EQ(eqn.Description(), QStringLiteral("d3"));
    EXPECT_FALSE(eqn.InError());
    eqn.Grouped(true);

    EXPECT_FLOAT_EQ(eqn.Result_Sng_Series(101), 3.5F);
    EXPECT_FLOAT_EQ(eqn.Result_Sng_Series(202), 2.25F);
    // A series never added reads as 0.
    EXPECT_FLOAT_EQ(eqn.Result_Sng_Series(303), 0.0F);
    // Each series keeps its own flag; the equation's follows the last write.
    eqn.AddSeriesEqn(0.0F, true, QStringLiteral("d4"), 202, again);
    EXPECT_TRUE(eqn.InError());
    EXPECT_FALSE(eqn.InError_Series(101));
    EXPECT_TRUE(eqn.InError_Series(202));
    // A series never added also counts as in error.
    EXPECT_TRUE(eqn.InError_Series(303));
    eqn.AddSeriesEqn(2.25F, false, QStringLiteral("d2"), 202, again);
    eqn.Grouped(true);
    // Over a list, the last listed series that has a value wins. In {101, 202} that is 202, giving
    // 2.25. In {202, 303, 101} it is 101, giving 3.5. With none known the result is 0.
    EXPECT_FLOAT_EQ(eqn.Result_Sng(QList<qint32>{101, 202}), 2.25F);
    EXPECT_FLOAT_EQ(eqn.Result_Sng(QList<qint32>{202, 303, 101}), 3.5F);
    EXPECT_FLOAT_EQ(eqn.Result_Sng(QList<qint32>{303, 404}), 0.0F);
    EXPECT_FLOAT_EQ(eqn.Result_Sng(), 0.0F);
    // While grouped, the list description is empty even though Description holds "d2".
    EXPECT_EQ(eqn.Description_List(), QString());
}

TEST(clsEqn, DescriptionsShowTheTreeValueWithTwoDecimals)
{
    ScopedLocale locale(QLocale::German, QLocale::Germany);
    clsEqn eqn;
    // With no tree, the descriptions show the name alone and no value.
    eqn.SetSingleVal(2.5F, QStringLiteral("BFE"), QString(), QString(), nullptr);
    EXPECT_EQ(eqn.Description_ToolTip(), QStringLiteral("Equation: BFE"));
    EXPECT_EQ(eqn.Description_List(), QStringLiteral("Equation: BFE"));
    eqn.BuildTokenList(QStringLiteral("5/2"), QStringLiteral("BFE"), QString(), QString(), nullptr);
    // The tree's value 5/2 = 2.5 is shown with two decimals and the German comma.
    EXPECT_EQ(eqn.Description_List(), QStringLiteral("Equation: BFE (2,50)"));
    eqn.BuildTokenList(QStringLiteral("2469.5*1"), QStringLiteral("BFE"), QString(), QString(), nullptr);
    // Unlike EquStr, the description groups thousands, so 2469.5 reads "2.469,50".
    EXPECT_EQ(eqn.Description_OneLiner(), QStringLiteral("Equation: BFE (2.469,50)"));
}

TEST(clsEqn, NamesWithUnitsFollowTheUsersUnitsStyle)
{
    clsEqn eqn;
    eqn.EquName_Original(QStringLiteral("BFE"));
    // With no units there is no separator.
    EXPECT_EQ(eqn.EquNameAndUnits(), QStringLiteral("BFE"));
    eqn.Units(QStringLiteral(" mJ "));
    eqn.EquName_New(QStringLiteral("Flow"));
    // The units " mJ " are trimmed and joined with ", " to the current name. The _Original form
    // uses the original name.
    EXPECT_EQ(eqn.EquNameAndUnits(), QStringLiteral("Flow, mJ"));
    EXPECT_EQ(eqn.EquNameAndUnits_Original(), QStringLiteral("BFE, mJ"));
    // A units style source answering 2 switches to parentheses. Passing {} afterwards restores the
    // default for later tests.
    SetUnitsDisplayTypeSource([] { return 2; });
    EXPECT_EQ(eqn.EquNameAndUnits(), QStringLiteral("Flow (mJ)"));
    SetUnitsDisplayTypeSource({});
}

TEST(clsEqn, SeriesKeysXPositionsAndLabels)
{
    test::EnglishTexts english;
    clsDataFile file;
    DataFileFront front;
    // Code 2 takes this path's base name without its extension, giving "Run 7".
    front.DFNameFull = QStringLiteral("/data/Run 7.tzb");
    front.Header.InstrumentSerial = 42;
    front.Header.UserName = QStringLiteral("Ann");
    front.Header.Material = QStringLiteral("Sand");
    front.Header.Batch = QStringLiteral("B1");
    // Header variable slot 1 is named "Humidity" and holds "41 %". Slot 0 stays empty.
    front.Header.UserVarName[1] = QStringLiteral("Humidity");
    front.Header.UserVarValue[1] = QStringLiteral("41 %");
    file.Front(front);

    clsEqn eqn;
    eqn.EquName_Original(QStringLiteral("Slope"));
    eqn.DataFile(&file);

    // The variable is added after the file is attached, yet code 512 finds it, because the file is
    // read at each call.
    file.UserVariable_Add(QStringLiteral("Lot"), QStringLiteral("L2"));

    struct Case { qint32 code; const char* name; const char* expected; };
    // Code 11 pads the serial to five digits, so 42 gives "SN00042". Codes from 128 pick variable
    // slot code − 128, so 129 gives slot 1, unless a name selects the slot instead.
    const Case cases[] = {
        {-2, "", "(Not used for Bar Graphs)"},
        {0, "", "(None)"},
        {1, "", "Ann"},
        {2, "", "Run 7"},
        {3, "", "0"},
        // Codes that tell a file's steps apart: one name for all they split.
        {4, "", "(All Series)"},
        {5, "", "(All Series)"},
        {6, "", "(All Series)"},
        {256, "", "(All Series)"},
        {261, "", "(All Series)"},
        {10, "", "Sand / B1"},
        {11, "", "SN00042"},
        {32, "", "Slope"},
        {128, "", "(Blank)"}, // variable slot 0 is empty
        {129, "", "41 %"},
        {128, "Humidity", "41 %"}, // the file keeps the named variable in slot 1
        {134, "", "(Blank)"}, // past the six variable slots
        // The file's user variable of the name, as its steps answer.
        {512, "Lot", "L2"},
        {512, "lot", "L2"},
        {512, "Batch", "(Blank)"},
        {512, "", "(Blank)"},
        {999, "", "(Blank)"},
    };
    for (const Case& c : cases) {
        // The trace shows the code and the name, so a failing case can be found.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.code).arg(QLatin1String(c.name)).toStdString());
        EXPECT_EQ(eqn.SeriesID(c.code, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
    }

    // Without a file only the codes that do not read one answer.
    clsEqn alone;
    alone.EquName_Original(QStringLiteral("Slope"));
    EXPECT_EQ(alone.SeriesID(32), QStringLiteral("Slope"));
    // Codes 11 and 129 read the file, so without one they give "(Blank)".
    EXPECT_EQ(alone.SeriesID(11), QStringLiteral("(Blank)"));
    EXPECT_EQ(alone.SeriesID(129), QStringLiteral("(Blank)"));
    // The changed front is set on the file again, and eqn reads it at the next call.
    front.Header.InstrumentSerial = 1234567;
    file.Front(front);
    // Padding only widens, so a seven-digit serial is kept whole.
    EXPECT_EQ(eqn.SeriesID(11), QStringLiteral("SN1234567"));
}

TEST(clsEqn, CategoryPositionsForEquationAndFileNames)
{
    clsDataFile f1, f2;
    DataFileFront front;
    front.DFNameFull = QStringLiteral("/data/F1.tzb");
    f1.Front(front);
    front.DFNameFull = QStringLiteral("/data/F2.tzb");
    f2.Front(front);

    clsEqn a1, b, a2, onF2, noFile;
    a1.EquName_Original(QStringLiteral("A"));
    a1.DataFile(&f1);
    b.EquName_Original(QStringLiteral("B"));
    b.DataFile(&f1);
    a2.EquName_Original(QStringLiteral("a")); // case does not part names
    a2.DataFile(&f2);
    onF2.EquName_Original(QStringLiteral("C"));
    onF2.DataFile(&f2);

    // For code 32, X1Value returns the 1-based place of the equation's name in the list, adding
    // the name if it is new. "A" gives 1, "B" gives 2, and "a" matches "A", so it gives 1 again.
    clsStringList names;
    EXPECT_EQ(a1.X1Value(32, &names), 1.0F);
    EXPECT_EQ(b.X1Value(32, &names), 2.0F);
    EXPECT_EQ(a2.X1Value(32, &names), 1.0F);
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(names.ValCount(0), 2); // the repeat is counted on the first item

    // For code 33, places start at 0. F1 gives 0, F2 gives 1, and b's F1 gives 0 again. An
    // equation with no file also gives 0 and adds nothing, so the count stays at 2.
    clsStringList files;
    EXPECT_EQ(a1.X1Value(33, &files), 0.0F);
    EXPECT_EQ(onF2.X1Value(33, &files), 1.0F);
    EXPECT_EQ(b.X1Value(33, &files), 0.0F);
    EXPECT_EQ(noFile.X1Value(33, &files), 0.0F);
    EXPECT_EQ(files.count(), 2);

    // Other codes, and no list, place nothing.
    EXPECT_EQ(a1.X1Value(-2, &names), 0.0F);
    EXPECT_EQ(a1.X1Value(7, &names), 0.0F);
    // With no list there is nowhere to place the value, so the result is 0.
    EXPECT_EQ(a1.X1Value(32, nullptr), 0.0F);
    // The calls above left the list unchanged.
    EXPECT_EQ(names.count(), 2);

    EXPECT_EQ(a1.X2Label(32), QStringLiteral("A"));
    // Unlike code 2, the file label keeps its extension.
    EXPECT_EQ(a1.X2Label(33), QStringLiteral("F1.tzb"));
    EXPECT_EQ(noFile.X2Label(33), QStringLiteral("(No Data File)"));
    EXPECT_EQ(a1.X2Label(-2), QString());
    EXPECT_EQ(a1.X2Label(0), QString());
}
