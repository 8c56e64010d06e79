/*
 * Tests the list, tab, grid and series-chooser helpers against real Qt widgets and a KeyedGrid. A
 * single template runs the same list checks on a QComboBox and a QListWidget, each reading the
 * selection its own way. Some steps depend on the selection left by the step before them. The
 * grid-column test points the units style at a fixed source and resets it with an empty function
 * at the end, so later tests see the default style.
 */
#include "ui/modGeneralWidgets.h"

#include "foundation/modUnitsOptions.h"
#include "platform/KeyedGrid.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// Runs the same checks on a combo box and on a list widget.
template <class List>
void CheckListHelpers(List& list, int (*selected)(const List&))
{
    // On an empty list, selecting by data finds nothing and returns -1. Reading the data with
    // nothing selected also gives -1.
    EXPECT_EQ(ListSelectByItemData(list, 5), -1); // empty list
    EXPECT_EQ(ListGetItemData(list), -1);

    // With wanted -1 these calls only append, so the places are Alpha 0, Beta 1, Betamax 2 and
    // beta 3. Beta and beta share data 20, which lets later steps check first-match order and
    // letter case.
    ListAddItemWithData(list, QStringLiteral("  Alpha  "), 10, -1);
    ListAddItemWithData(list, QStringLiteral("Beta"), 20, -1);
    ListAddItemWithData(list, QStringLiteral("Betamax"), 30, -1);
    ListAddItemWithData(list, QStringLiteral("beta"), 20, -1);
    // The text is stored trimmed, so a search for "Alpha" without the blanks finds place 0.
    EXPECT_EQ(ListFindText(list, QStringLiteral("Alpha")), 0); // blanks were trimmed

    // Wanted equal to the data selects the new entry, even over another selection.
    ListSelectByItemData(list, 10);
    // Gamma lands at place 4 and is selected because the wanted value 40 equals its data, even
    // though Alpha was selected just before.
    ListAddItemWithData(list, QStringLiteral("Gamma"), 40, 40);
    EXPECT_EQ(selected(list), 4);
    ListAddItemWithData(list, QStringLiteral("Delta"), 50, 40); // not wanted
    EXPECT_EQ(selected(list), 4);
    // Here the data and the wanted value are both -1, yet the selection stays on Gamma.
    ListAddItemWithData(list, QStringLiteral("Minus"), -1, -1);  // wanted -1 never selects
    EXPECT_EQ(selected(list), 4);
    // The data is read from the selected entry, so it is Gamma's 40.
    EXPECT_EQ(ListGetItemData(list), 40);

    // Steps run in order; each checks its result and the selection after it.
    struct Step {
        const char* what;
        std::function<int()> action;
        int result;
        int selection;
    };
    // Order matters here. For example, the "stays" steps expect the place left by the step before,
    // and the prefix "Bet" picks Beta at 1 before Betamax at 2, while lowercase beta at 3 never
    // matches it.
    const Step steps[] = {
        {"first with data 20", [&] { return ListSelectByItemData(list, 20); }, 1, 1},
        {"no data 99: selection stays", [&] { return ListSelectByItemData(list, 99); }, -1, 1},
        {"text exact", [&] { return ListSelectByText(list, QStringLiteral("Betamax"), false); }, 2, 2},
        {"text case-sensitive", [&] { return ListSelectByText(list, QStringLiteral("beta"), false); }, 3, 3},
        {"prefix", [&] { return ListSelectByText(list, QStringLiteral("Bet"), true); }, 1, 1},
        {"no prefix match: stays", [&] { return ListSelectByText(list, QStringLiteral("Zeta"), true); }, -1, 1},
        {"empty prefix: first entry", [&] { return ListSelectByText(list, QString(), true); }, 0, 0},
        {"no exact match: stays", [&] { return ListSelectByText(list, QStringLiteral("Bet"), false); }, -1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.action(), step.result);
        EXPECT_EQ(selected(list), step.selection);
    }
    // The last step failed, so the empty-prefix step's choice of Alpha is still in place.
    EXPECT_EQ(selected(list), 0);
    // Delta was appended at place 5, and the search is case-sensitive, as the next line shows.
    EXPECT_EQ(ListFindText(list, QStringLiteral("Delta")), 5);
    EXPECT_EQ(ListFindText(list, QStringLiteral("delta")), -1);
    EXPECT_EQ(selected(list), 0); // finding does not select
    EXPECT_EQ(ListGetItemData(list), 10);
}

} // namespace

TEST(ListHelpers, ComboBox)
{
    QComboBox combo;
    // A lambda without captures converts to the plain function pointer the template takes. For a
    // combo the selection is currentIndex.
    CheckListHelpers<QComboBox>(combo, [](const QComboBox& c) { return c.currentIndex(); });
}

TEST(ListHelpers, ListWidget)
{
    QListWidget list;
    // A list widget reports its selection as currentRow.
    CheckListHelpers<QListWidget>(list, [](const QListWidget& l) { return l.currentRow(); });
}

// RemoveAllTabs takes both a tab widget holding pages and a bare tab bar. The second call on an
// empty widget must do nothing.
TEST(ListHelpers, RemoveAllTabs)
{
    QTabWidget tabs;
    for (int i = 0; i < 5; ++i)
        tabs.addTab(new QWidget, QStringLiteral("q%1").arg(i));
    RemoveAllTabs(tabs);
    EXPECT_EQ(tabs.count(), 0);
    RemoveAllTabs(tabs); // nothing to do

    QTabBar bar;
    for (int i = 0; i < 3; ++i)
        bar.addTab(QStringLiteral("t%1").arg(i));
    RemoveAllTabs(bar);
    EXPECT_EQ(bar.count(), 0);
}

// Value columns: one per title and units, with the error column of each mode;
// a second call finds the column, shows it again and rewrites the error header.
TEST(modGeneralWidgets, GridAddValueColumnByErrorMode)
{
    SetUnitsDisplayTypeSource([] { return 2; }); // "title (units)"
    struct Case {
        // The mode picks whether an error column follows the value column and which header it
        // gets. The keys and headers are those expected from column 2 on.
        qint32 mode;
        QStringList keys;   // after the fixed column
        QStringList headers;
    };
    // The plus-minus sign that starts the Err and RSD headers.
    const QString pm = QStringLiteral("\u00B1");
    const Case cases[] = {
        {-1, {"BFE (mJ)"}, {"BFE (mJ)"}},
        {0, {"BFE (mJ)", "BFE (mJ)_Error"}, {"BFE (mJ)", "-"}},
        {1, {"BFE (mJ)", "BFE (mJ)_Error"}, {"BFE (mJ)", pm + " Err (mJ)"}},
        {2, {"BFE (mJ)", "BFE (mJ)_Error"}, {"BFE (mJ)", pm + " RSD (%)"}},
        {7, {"BFE (mJ)"}, {"BFE (mJ)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh grid per case, where the fixed column takes column 1, so the value column is
        // expected at 2.
        KeyedGrid grid;
        grid.AddColumn(QStringLiteral("fixed"), QStringLiteral("Fixed"));
        EXPECT_EQ(GridAddValueColumn(grid, QStringLiteral("BFE"), QStringLiteral("mJ"), c.mode, QStringLiteral("3SF")), 2);
        QStringList keys;
        QStringList headers;
        // Columns are numbered from 1. This reads every column after the fixed one, checking that
        // each is right-aligned.
        for (qint32 i = 2; i <= grid.Columns(); ++i) {
            keys << grid.ColumnKey(i);
            headers << grid.ColumnHeader(i);
            EXPECT_EQ(grid.ColumnAlignment(i), KeyedGrid::AlignRight);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(headers, c.headers);
        // The format is only checked on the value column, not on the error column.
        EXPECT_EQ(grid.ColumnFormat(2), QStringLiteral("3SF"));

        // Hiding the value column and changing the error header shows what a repeat call restores:
        // the same column index, no new columns, visible again, and the header for the mode
        // rewritten.
        grid.ColumnVisible(2, false);
        grid.ColumnHeader(3, QStringLiteral("changed"));
        EXPECT_EQ(GridAddValueColumn(grid, QStringLiteral("BFE"), QStringLiteral("mJ"), c.mode, QStringLiteral("3SF")), 2);
        // The count is the fixed column plus one or two value columns, e.g. 1 + 2 = 3 for modes 0
        // to 2.
        EXPECT_EQ(grid.Columns(), 1 + c.keys.size());
        EXPECT_TRUE(grid.ColumnVisible(2));
        if (c.keys.size() > 1) {
            EXPECT_EQ(grid.ColumnHeader(3), c.headers[1]);
        }
    }
    // Other units make another column.
    KeyedGrid grid;
    // On an empty grid the first value column is column 1. Other units give another key, so a
    // second column is added rather than the first being reused.
    EXPECT_EQ(GridAddValueColumn(grid, QStringLiteral("BFE"), QStringLiteral("mJ"), -1, QString()), 1);
    EXPECT_EQ(GridAddValueColumn(grid, QStringLiteral("BFE"), QStringLiteral("J"), -1, QString()), 2);
    SetUnitsDisplayTypeSource({});
}

// Rows by the key text of one column: the last match wins, letter case counts,
// and a new row gets the key but no shown text.
TEST(modGeneralWidgets, GridFindOrAddRowFindsTheLastMatch)
{
    // Two keyed columns. Rows are looked up by the key text of column 2 only.
    KeyedGrid grid;
    grid.AddColumn(QStringLiteral("a"), QString());
    grid.AddColumn(QStringLiteral("b"), QString());
    // The text is looked up, row is the expected row, and rowsAfter is the grid's row count
    // afterwards.
    struct Step {
        const char* text;
        qint32 row;
        qint32 rowsAfter;
    };
    // Trace: one.tzb adds row 1 and then finds it again, two.tzb adds row 2, ONE.tzb adds row 3
    // because case counts, and two.tzb finds row 2 with no new row.
    const Step steps[] = {
        {"/data/one.tzb", 1, 1}, {"/data/one.tzb", 1, 1}, {"/data/two.tzb", 2, 2},
        {"/data/ONE.tzb", 3, 3}, {"/data/two.tzb", 2, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(GridFindOrAddRow(grid, QString::fromUtf8(s.text), 2), s.row);
        EXPECT_EQ(grid.Rows(), s.rowsAfter);
        EXPECT_EQ(grid.CellKey(s.row, 2), QString::fromUtf8(s.text));
        // The new row carries only the key. Its shown text is an invalid QVariant, not an empty
        // string.
        EXPECT_FALSE(grid.CellText(s.row, 2).isValid());
        EXPECT_TRUE(grid.CellKey(s.row, 1).isEmpty()); // only the asked column
    }
    // Rows 1 and 3 now share a key, so the lookup returns the later row, 3. After the grid is cut
    // to two rows, row 1 is the only match.
    grid.CellKey(3, 2, QStringLiteral("/data/one.tzb")); // two rows with one key
    EXPECT_EQ(GridFindOrAddRow(grid, QStringLiteral("/data/one.tzb"), 2), 3);
    grid.Rows(2);
    EXPECT_EQ(GridFindOrAddRow(grid, QStringLiteral("/data/one.tzb"), 2), 1);
}

TEST(ListHelpers, SeriesChooser)
{
    // Item data is each series' own index, which need not be its place.
    clsSeriesList list;
    // The indexes are out of order, so the data checks show the series index and not the place.
    const qint32 indexes[] = {7, 3, 5};
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (qint32 i = 0; i < 3; ++i)
        list.AddSeries(QString::fromLatin1(names[i]), QString(), nullptr)->SeriesIndex(indexes[i]);
    // Not added to the list, so no entry matches it.
    clsSeries outsider;

    struct Case { const char* name; const clsSeries* selected; int expected; };
    const Case cases[] = {
        {"second", list.Series(1).get(), 1},
        {"last", list.Series(2).get(), 2},
        {"a series of another list", &outsider, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox combo;
        // The leftover item must be cleared, since the count is checked to be exactly 3.
        combo.addItem(QStringLiteral("left over"), QVariant(99));
        PopulateComboList(combo, list, c.selected);
        // ASSERT ends the test here, so the loop below never reads past the combo's items.
        ASSERT_EQ(combo.count(), 3);
        for (int i = 0; i < 3; ++i) {
            // Each entry reads as its 1-based place, a dot, two spaces and the name, e.g. "2.
            // Beta".
            EXPECT_EQ(combo.itemText(i), QString::number(i + 1) + QStringLiteral(".  ") + QString::fromLatin1(names[i]));
            EXPECT_EQ(combo.itemData(i, Qt::UserRole).toInt(), indexes[i]);
        }
        // A series missing from the list leaves the first entry selected.
        EXPECT_EQ(combo.currentIndex(), c.expected);
        // The data of the selected entry is the series index, e.g. 5 for the last case.
        EXPECT_EQ(ListGetItemData(combo), indexes[c.expected]);
    }
    // An empty list still clears the leftover entry and leaves nothing selected.
    QComboBox empty;
    empty.addItem(QStringLiteral("left over"));
    PopulateComboList(empty, clsSeriesList(), nullptr);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.currentIndex(), -1);
}
