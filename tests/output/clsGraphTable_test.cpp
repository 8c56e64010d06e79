// The table as a page object over the core canvas and a fake view: wheel,
// move, move outline, hit test and selection handles; its defaults, its
// data-group members and the cells it builds when first read.
#include "../graph/PageObjectTestSupport.h"

#include "datafile/clsDataFile.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/LiveObjectCounter.h"
#include "support/ScopedSettingsFolder.h"

#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Each test runs with a scoped settings folder, the fixture's only member.
class GraphTablePageTest : public ::testing::Test {
protected:
    test::ScopedSettingsFolder settings;
};

// Sets the table's page area as left, top, width and height in page mm.
void Place(clsGraphTable& table, float left, float top, float width, float height)
{
    table.AreaPage()->SetValues(left, top, width, height);
}

} // namespace

TEST_F(GraphTablePageTest, NewTableDefaults)
{
    clsGraphTable table;
    EXPECT_EQ(table.ObjectType(), 4099);
    EXPECT_EQ(table.VectorType(), 3);
    EXPECT_TRUE(table.CanBeSelected());
    EXPECT_TRUE(table.CanBeDragged());
    // The table can be dragged but not resized, so Place alone sets its size.
    EXPECT_FALSE(table.CanBeResized());
    EXPECT_TRUE(table.CanBeAligned());
    EXPECT_EQ(table.SignificantFigures(), 3);
    EXPECT_EQ(table.FontHeader()->FontGDI()->HAlign(), 1);
    EXPECT_EQ(table.FontFirstColumn()->FontGDI()->HAlign(), 0);
    EXPECT_EQ(table.FontData()->FontGDI()->HAlign(), 0);
    EXPECT_TRUE(table.BrushHeader()->ShowGradients());
    EXPECT_FLOAT_EQ(table.BorderPen()->PenWidth(), 0.3f);
    EXPECT_EQ(table.ColumnInfoCount(), 0);
    EXPECT_EQ(table.Column(0), nullptr);

    // The styles are copies: editing one changes no other object.
    clsGraphTable other;
    // Editing this table's data brush and border pen leaves a new table at its defaults, and the
    // first-column and data brushes are separate objects.
    table.BrushData()->ShowGradients(false);
    table.BorderPen()->PenWidth(2.0f);
    EXPECT_TRUE(other.BrushData()->ShowGradients());
    EXPECT_FLOAT_EQ(other.BorderPen()->PenWidth(), 0.3f);
    EXPECT_NE(table.BrushFirstColumn(), table.BrushData());

    // The data-group members.
    table.TabCaption(QStringLiteral("Series Values Table"));
    EXPECT_EQ(table.TabCaption(), QStringLiteral("Series Values Table"));
    EXPECT_EQ(table.TableConfig()->TabCaption(), QStringLiteral("Series Values Table"));
    // Removing an empty collection of files reports true; HandleKeyDown with these arguments
    // reports false.
    EXPECT_TRUE(table.ProcessDataFilesRemoved(KeyedCollection<clsDataFile>()));
    EXPECT_FALSE(table.HandleKeyDown(46, 0));
    // The same object seen through its IGraphTable interface answers with the same object type.
    IGraphTable& seam = table;
    EXPECT_EQ(seam.ObjectType(), 4099);
}

TEST_F(GraphTablePageTest, LiveCountsFollowTablesAndConfigurations)
{
    // The counts are read first and compared as differences, so other live tables and
    // configurations in the process do not matter.
    const qint32 tables = LiveObjectCounts::Count(QStringLiteral("clsGraphTable"));
    const qint32 configs = LiveObjectCounts::Count(QStringLiteral("clsGraphTableConfig"));
    {
        clsGraphTable table;
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphTable")), tables + 1);
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphTableConfig")), configs + 1);
        // Swapping in a new configuration releases the old one: the count stays at configs + 1.
        // Master_ClearSession then drops the configuration, bringing the count back to configs.
        table.TableConfig(std::make_shared<clsGraphTableConfig>());
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphTableConfig")), configs + 1);
        table.Master_ClearSession();
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphTableConfig")), configs);
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphTable")), tables);
}

TEST_F(GraphTablePageTest, TheWheelSizesEveryTextStyle)
{
    clsGraphTable table;
    table.FontHeader()->FontGDI()->FontSize(8.0f);
    table.FontFirstColumn()->FontGDI()->FontSize(9.0f);
    table.FontData()->FontGDI()->FontSize(126.0f);
    // Each notch adds 1 to every text size, and the result is kept between 4 and 128. Up 5: 8→13,
    // 9→14, 126→131 capped to 128. Down 12: 13→1 raised to 4, and 128→116.
    qint32 notches = 5;
    QString text;
    EXPECT_TRUE(table.MouseScroll(notches, text));
    EXPECT_FLOAT_EQ(table.FontHeader()->FontGDI()->FontSize(), 13.0f);
    EXPECT_FLOAT_EQ(table.FontFirstColumn()->FontGDI()->FontSize(), 14.0f);
    EXPECT_FLOAT_EQ(table.FontData()->FontGDI()->FontSize(), 128.0f);
    notches = -12;
    table.MouseScroll(notches, text);
    EXPECT_FLOAT_EQ(table.FontHeader()->FontGDI()->FontSize(), 4.0f);
    EXPECT_FLOAT_EQ(table.FontData()->FontGDI()->FontSize(), 116.0f);
}

TEST_F(GraphTablePageTest, AMoveLandsWhereTheLastMidPointPutIt)
{
    // Scale 1, so page mm and picture mm are the same.
    test::ScaledCanvas c(1.0f);
    clsGraphTable table;
    Place(table, 20.0f, 30.0f, 40.0f, 12.0f);
    float x = 50.0f, y = 40.0f, gx = 0.0f, gy = 0.0f;
    qint32 handle = 0;
    table.DragStart(x, y, gx, gy, handle);
    x = 60.0f;
    y = 45.0f;
    // The mid point moves the drag area by (60-50, 45-40) = (10, 5): left 20→30, top 30→35. The
    // page area stays put until the stop.
    table.DragMid(x, y, gx, gy);
    EXPECT_FLOAT_EQ(table.AreaPageDrag()->Left(), 30.0f);
    EXPECT_FLOAT_EQ(table.AreaPageDrag()->Top(), 35.0f);
    EXPECT_FLOAT_EQ(table.AreaPage()->Left(), 20.0f);
    table.Draw_Dragged(c.canvas);
    x = 90.0f;
    y = 90.0f;
    // The stop's own point (90, 90) is ignored. The table lands where the last mid point put it,
    // at its old size.
    table.DragStop(x, y, gx, gy);
    EXPECT_FLOAT_EQ(table.AreaPage()->Left(), 30.0f);
    EXPECT_FLOAT_EQ(table.AreaPage()->Top(), 35.0f);
    EXPECT_FLOAT_EQ(table.AreaPage()->Width(), 40.0f);
    EXPECT_FLOAT_EQ(table.AreaPage()->Height(), 12.0f);

    // A mid point after the stop moves nothing.
    x = 10.0f;
    table.DragMid(x, y, gx, gy);
    EXPECT_FLOAT_EQ(table.AreaPageDrag()->Left(), 30.0f);
}

TEST_F(GraphTablePageTest, TwoOutlinesWithoutAMoveLeaveOne)
{
    // At scale 2 the area (10, 20)-(40, 35) draws as (20, 40)-(80, 70) in picture mm. Drawing it
    // twice without a move must not leave two outlines.
    test::ScaledCanvas c(2.0f);
    clsGraphTable table;
    Place(table, 10.0f, 20.0f, 30.0f, 15.0f);
    table.Draw_Dragged(c.canvas);
    table.Draw_Dragged(c.canvas);
    const auto outlines = c.Shapes(CanvasFeedbackShape::AreaOutline);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_FLOAT_EQ(outlines[0].X1, 20.0f);
    EXPECT_FLOAT_EQ(outlines[0].Y1, 40.0f);
    EXPECT_FLOAT_EQ(outlines[0].X2, 80.0f);
    EXPECT_FLOAT_EQ(outlines[0].Y2, 70.0f);

    // Moving: the old outline goes, the moved one stays.
    float x = 15.0f, y = 25.0f, gx = 0.0f, gy = 0.0f;
    qint32 handle = 0;
    table.DragStart(x, y, gx, gy, handle);
    x = 25.0f;
    table.DragMid(x, y, gx, gy);
    // The move of 10 mm gives X1 = (10 + 10) × 2 = 40, and the outline at 20 is removed.
    table.Draw_Dragged(c.canvas);
    const auto moved = c.Shapes(CanvasFeedbackShape::AreaOutline);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0].X1, 40.0f);
}

TEST_F(GraphTablePageTest, HitsIncludeTheEdges)
{
    test::ScaledCanvas c(1.0f);
    clsGraphTable table;
    Place(table, 10.0f, 20.0f, 30.0f, 15.0f);
    struct Case {
        const char* name;
        float x, y;
        bool hit;
    };
    // The right edge is 10 + 30 = 40 and the bottom 20 + 15 = 35; both count as hits, and 0.01 mm
    // beyond misses.
    const Case cases[] = {
        {"inside", 25.0f, 25.0f, true},       {"right edge", 40.0f, 30.0f, true},
        {"bottom-left corner", 10.0f, 35.0f, true}, {"0.01 mm right", 40.01f, 30.0f, false},
        {"0.01 mm above", 25.0f, 19.99f, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        c.canvas.LastMousePage(t.x, t.y);
        qint32 type = 77, i1 = 0, i2 = 0, i3 = 0, handle = 0;
        EXPECT_EQ(table.HitVector(c.canvas, type, i1, i2, i3, handle), t.hit);
        // A miss leaves the type as the caller set it (77); a hit writes the table's object type.
        EXPECT_EQ(type, t.hit ? 4099 : 77);
    }
}

TEST_F(GraphTablePageTest, SelectionShowsEightFilledHandles)
{
    test::ScaledCanvas c(2.0f);
    clsGraphTable table;
    Place(table, 10.0f, 20.0f, 30.0f, 15.0f);
    table.Draw_Selected(c.canvas);
    const auto handles = c.Shapes(CanvasFeedbackShape::HandleFilled);
    // Each handle is 1.4 mm wide, 0.7 mm either side of its centre, at scale 2.
    ASSERT_EQ(handles.size(), 8u);
    EXPECT_TRUE(c.Shapes(CanvasFeedbackShape::HandleHollow).empty());
    // Corners, then the middles of top, bottom, left and right, in picture mm.
    const float centres[8][2] = {{20, 40}, {20, 70}, {80, 40}, {80, 70}, {50, 40}, {50, 70}, {20, 55}, {80, 55}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(handles[i].X1, centres[i][0] - 0.7f);
        EXPECT_FLOAT_EQ(handles[i].X2, centres[i][0] + 0.7f);
        EXPECT_FLOAT_EQ(handles[i].Y1, centres[i][1] - 0.7f);
        EXPECT_FLOAT_EQ(handles[i].Y2, centres[i][1] + 0.7f);
    }
    // Drawing the selection again removes the handles, leaving the canvas with no feedback shapes.
    table.Draw_Selected(c.canvas);
    EXPECT_TRUE(c.canvas.FeedbackShapes().empty());
}

TEST_F(GraphTablePageTest, ALoadedHugeShapeAllocatesNothing)
{
    pugi::xml_document doc;
    // The saved XML of a default table is edited to claim a million rows and columns.
    pugi::xml_node element = clsGraphTable().XML_Save(doc, QStringLiteral("T"));
    pugi::xml_node setup = element.child("TableConfig").child("Setup");
    setup.child("Rows").text() = "1000000";
    setup.child("Cols").text() = "1000000";
    clsGraphTable table;
    QString errors;
    // The load accepts the size and keeps it in the configuration, but builds no cells, so nothing
    // of that size is allocated.
    EXPECT_TRUE(table.XML_Load(element, QStringLiteral("T"), errors));
    EXPECT_EQ(table.TableConfig()->Rows(), 1000000);
    EXPECT_FALSE(table.ContentBuilt());
    EXPECT_FALSE(table.EnsureContent());
    EXPECT_EQ(table.CellRows(), 0);
    EXPECT_EQ(table.CellCols(), 0);
    EXPECT_EQ(table.Cell(0, 0), nullptr);
    // DebugPrint goes by the 0 × 0 cells actually built, not by the configured size.
    table.DebugPrint(); // walks the cells' own shape

    // A graph without series builds nothing either.
    clsGraph graph;
    // With a graph that has no series, adding a column still builds nothing, and the configured
    // row count is left as loaded.
    table.Init(&graph);
    table.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0f);
    EXPECT_FALSE(table.EnsureContent());
    EXPECT_EQ(table.CellRows(), 0);
    EXPECT_EQ(table.TableConfig()->Rows(), 1000000);
}
