// A table listed in the real keyed grid, offscreen: headers, number formats,
// failed values, deviations with their picture and tool tip, fitted columns
// and the grid's fixed look; and the per-file listing.
#include "TableTestSupport.h"

#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTableWidgets.h"
#include "platform/KeyedGrid.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QFontMetrics>
#include <QHeaderView>

using namespace sorvala;

namespace {

// Fixes the C locale for each test, so that number formats and the comparisons with FormatNumber
// do not depend on the machine's settings.
class TableGridTest : public test::TableSessionTest {
protected:
    void SetUp() override
    {
        TableSessionTest::SetUp();
        // The locale is held by pointer so that it is set after the base SetUp and, in TearDown,
        // restored before the base TearDown runs. A plain member would outlive both calls.
        locale = std::make_unique<test::ScopedLocale>(QLocale::c());
    }
    void TearDown() override
    {
        locale.reset();
        TableSessionTest::TearDown();
    }
    std::unique_ptr<test::ScopedLocale> locale;
};

} // namespace

TEST_F(TableGridTest, TheTableIsListedWithItsFormatsColoursAndDeviations)
{
    // Two files each give the single series point one step point. Q differs between them (1 and
    // 2), G is 4 in both, and Bad is marked failed in both, so one row shows a deviation, a plain
    // number and a failed value.
    auto one = File(QStringLiteral("one"));
    auto two = File(QStringLiteral("two"));
    ASSERT_TRUE(one && two);
    auto series = graph.SeriesList().AddSeries(QStringLiteral("s"), QStringLiteral("s"), &graph);
    AddPoint(*series, 0, {StepPoint(*one, 0), StepPoint(*two, 0)});
    EquationPoint(*one, QStringLiteral("Q"), 1.0F);
    EquationPoint(*two, QStringLiteral("Q"), 2.0F);
    EquationPoint(*one, QStringLiteral("G"), 4.0F, false, true, series->UIDNumber());
    EquationPoint(*two, QStringLiteral("G"), 4.0F, false, true, series->UIDNumber());
    EquationPoint(*one, QStringLiteral("Bad"), 0.0F, true);
    EquationPoint(*two, QStringLiteral("Bad"), 0.0F, true);

    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    // The first column lists the series name, the three middle ones pick the Q, G and Bad values,
    // and the last, headed P, is the point column whose header holds a line break.
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 28, QStringLiteral("Q"), QStringLiteral("mJ"), QStringLiteral("Q"), QString(), true, 0, 0,
                     -1, QString());
    config.AddColumn(0, 28, QStringLiteral("G"), QString(), QStringLiteral("G"), QString(), true, 0, 0, -1, QString());
    config.AddColumn(0, 28, QStringLiteral("Bad"), QString(), QStringLiteral("Bad"), QString(), true, 0, 0, -1,
                     QString());
    config.AddColumn(2, 1, QString(), QString(), QStringLiteral("P"), QString(), true, 0, 0, 0, QString());
    config.ErrorValueMode(1);

    // A stale column and five rows are put in first, to show that DrawTable_ToGrid resets both
    // before it fills the grid.
    KeyedGrid grid;
    grid.resize(600, 160);
    // Something left from an earlier fill goes.
    grid.AddColumn(QStringLiteral("old"), QStringLiteral("Old"));
    grid.Rows(5);
    DrawTable_ToGrid(&table, &grid);
    // The cell rows count the header row, so 2 cell rows are one header and one series. The grid
    // has 1 row because the headers become its column headers.
    ASSERT_EQ(table.CellRows(), 2);
    ASSERT_EQ(grid.Columns(), 5);
    ASSERT_EQ(grid.Rows(), 1);
    // The fill leaves the grid's Redraw flag set.
    EXPECT_TRUE(grid.Redraw());

    // Grid columns and rows start at 1 while table cells start at 0, hence c - 1 for the header
    // cell of grid column c.
    for (qint32 c = 1; c <= 5; ++c) {
        SCOPED_TRACE(c);
        const auto header = table.Cell(0, c - 1);
        QString expected = header->Text()->TextValue();
        expected.replace(kCrLf, QStringLiteral(" "));
        // The graph table's columns carry no key, unlike the per-file listing below.
        EXPECT_EQ(grid.ColumnKey(c), QString());
        EXPECT_EQ(grid.ColumnHeader(c), expected);
        EXPECT_EQ(grid.ColumnFormat(c), header->Text()->TextFormat());
        EXPECT_EQ(grid.CellTextAlign(1, c), header->AlignConst());
        EXPECT_EQ(grid.CellIndent(1, c), 6);
        // Fitted to the header at least.
        EXPECT_GE(grid.ColumnWidth(c), grid.fontMetrics().horizontalAdvance(expected));
    }
    // The point column's header had a line break; it shows as one blank.
    EXPECT_TRUE(table.Cell(0, 4)->Text()->TextValue().contains(kCrLf));
    EXPECT_FALSE(grid.ColumnHeader(5).contains(QLatin1Char('\n')));

    // The name as it stands; a single number in the column's format.
    EXPECT_EQ(grid.CellFormattedText(1, 1), QStringLiteral("s"));
    // The cell holds "4", but the grid shows it through the column's number format. Comparing with
    // FormatNumber keeps the test free of which format that is.
    EXPECT_EQ(table.Cell(1, 2)->Text()->TextValue(), QStringLiteral("4"));
    EXPECT_EQ(grid.CellFormattedText(1, 3), KeyedGrid::FormatNumber(4.0, grid.ColumnFormat(3)));
    EXPECT_NE(grid.CellFormattedText(1, 3), QStringLiteral("4"));
    // The failed value grey, the others black.
    EXPECT_EQ(grid.CellForeColor(1, 4), QColor(192, 192, 192));
    EXPECT_EQ(grid.CellForeColor(1, 3), QColor(Qt::black));
    // The deviation: picture 26 and the statistics as the tool tip.
    const auto q = table.Cell(1, 1);
    // Q's two values (1 and 2) give its cell a standard value. The grid shows the cell's own text,
    // adds the picture, and uses the cell's statistics as the tool tip.
    ASSERT_TRUE(q->Tbl_HasStdValue());
    EXPECT_EQ(grid.CellFormattedText(1, 2), q->Text()->TextValue());
    EXPECT_EQ(grid.CellIcon(1, 2), 26);
    EXPECT_EQ(grid.CellToolTip(1, 2), q->Tbl_StdValueToolTip());
    // G, equal in both files, has no deviation: picture -1 and no tool tip.
    EXPECT_EQ(grid.CellIcon(1, 3), -1);
    EXPECT_EQ(grid.CellToolTip(1, 3), QString());

    // The fixed look.
    EXPECT_EQ(grid.RowHeight(), 18);
    EXPECT_EQ(grid.GridLineColor(), QColor(222, 222, 222));
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(Qt::white));
    // The grid is shown so that the grab has a laid-out widget; only the save is checked, not what
    // the picture holds.
    grid.show();
    EXPECT_TRUE(grid.grab().save(test::TestOutputDir() + QStringLiteral("/table-grid-cells.png")));

    // A table whose cells cannot be built leaves the grid without rows and columns.
    clsGraphTable empty;
    // A table with no graph and no columns builds no cells, and the rows and columns left by the
    // previous fill are cleared.
    DrawTable_ToGrid(&empty, &grid);
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.Rows(), 0);
    // A null grid is passed to check that the call returns without touching anything.
    DrawTable_ToGrid(&table, nullptr);
}

TEST_F(TableGridTest, DataFilesAreListedOneRowEach)
{
    // The second argument of File becomes the material name listed in the second column.
    auto one = File(QStringLiteral("one"), QStringLiteral("Flour"));
    auto two = File(QStringLiteral("two"), QStringLiteral("Sugar"));
    ASSERT_TRUE(one && two);
    // The collection's order gives the row order, numbered "1." and "2." in the first column.
    KeyedCollection<clsDataFile> files;
    files.Add(one);
    files.Add(two);
    clsGraphTableConfig config;
    // The listing puts an unheaded "file_number" column in front, so two configured columns give
    // three grid columns. Here each key is the header in lower case with blanks turned to
    // underscores. The colours 255 and 0x00FF00 become the cells' fore colours.
    config.AddColumn(0, 18, QString(), QString(), QStringLiteral("Material Name"), QString(), true, 0, 255, -1,
                     QString());
    config.AddColumn(0, 6, QString(), QString(), QStringLiteral("Step Count"), QString(), true, 0, 0x00FF00, -1,
                     QString());

    KeyedGrid grid;
    DrawTable_DataFiles(config, &grid, files);
    ASSERT_EQ(grid.Columns(), 3);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.ColumnKey(1), QStringLiteral("file_number"));
    EXPECT_EQ(grid.ColumnHeader(1), QString());
    EXPECT_EQ(grid.ColumnKey(2), QStringLiteral("material_name"));
    EXPECT_EQ(grid.ColumnKey(3), QStringLiteral("step_count"));
    EXPECT_EQ(grid.CellFormattedText(1, 1), QStringLiteral("1."));
    EXPECT_EQ(grid.CellFormattedText(2, 1), QStringLiteral("2."));
    EXPECT_EQ(grid.CellFormattedText(1, 2), QStringLiteral("Flour"));
    EXPECT_EQ(grid.CellFormattedText(2, 2), QStringLiteral("Sugar"));
    // The step count is shown through FormatAutoDecimals on DSCount, cast to float.
    EXPECT_EQ(grid.CellFormattedText(1, 3), FormatAutoDecimals(static_cast<float>(one->DSCount())));
    EXPECT_EQ(grid.CellForeColor(1, 2), QColorFromColourRGB(255));
    EXPECT_EQ(grid.CellForeColor(2, 3), QColorFromColourRGB(0x00FF00));
    EXPECT_TRUE(grid.Redraw());
}

// The table tab lists a value that no file has as "n/a", greyed, in a point
// column and an index column alike, and the others as numbers.
TEST_F(TableGridTest, ValuesNoFileHasAreListedAsNotAvailable)
{
    // Each case gives one series row. The failed ones must read "n/a" in grey in both the point
    // and the index column, and the others must not.
    const QList<IndexCase> cases = IndexCases();
    IndexSeries(cases);
    clsGraphTable table;
    table.Init(&graph);
    clsGraphTableConfig& config = *table.TableConfig();
    config.AddColumn(2, 1, QString(), QString(), QStringLiteral("P"), QString(), true, 0, 0, 0, QString());
    config.AddColumn(0, 28, QStringLiteral("Idx"), QString(), QStringLiteral("Idx"), QString(), true, 0, 0, -1,
                     QString());
    KeyedGrid grid;
    DrawTable_ToGrid(&table, &grid);
    ASSERT_EQ(grid.Rows(), cases.size());
    ASSERT_EQ(grid.Columns(), 2);
    for (qint32 r = 1; r <= cases.size(); ++r) {
        const IndexCase& t = cases.at(r - 1);
        SCOPED_TRACE(t.name);
        for (qint32 c = 1; c <= 2; ++c) {
            SCOPED_TRACE(c);
            if (t.failed) {
                EXPECT_EQ(grid.CellFormattedText(r, c), QStringLiteral("n/a"));
                EXPECT_EQ(grid.CellForeColor(r, c), QColor(192, 192, 192));
            } else {
                EXPECT_NE(grid.CellFormattedText(r, c), QStringLiteral("n/a"));
                EXPECT_EQ(grid.CellForeColor(r, c), QColor(Qt::black));
            }
        }
    }
}
