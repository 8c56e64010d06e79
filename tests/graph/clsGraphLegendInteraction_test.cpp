// The legend on the page: dragging the grouped box, its feedback, the wheel,
// where a corner box returns, and the legend's session element.
#include "PageObjectTestSupport.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modXML.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace sorvala;

namespace {

// A graph with a plot area of (20, 30)-(120, 110), two series and a grouped legend.
struct Legend {
    // Data area (20, 30, 100, 80) puts the plot area at (20, 30)-(120, 110). Series "AB" and
    // "ABCD" are added, and grouping is switched on so the legend acts as one box, which
    // WheelSelectionMarksAndFlags reads as a GraphLegendsGroup.
    Legend()
    {
        graph = std::make_shared<clsGraph>();
        *graph->GraphSetup()->DataArea() = clsAreaSg(20, 30, 100, 80);
        for (const char* name : {"AB", "ABCD"})
            graph->SeriesList().AddSeries(QString::fromLatin1(name), QString::fromLatin1(name), graph.get());
        legend().GroupLegendLabels(true);
    }
    clsGraphLegend& legend() { return *graph->GraphLegends(); }
    // Draws into a throwaway image with a fixed text measurer, so the layout does not depend on
    // the fonts installed.
    void Draw()
    {
        QImage image(300, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        test::FixedTextMeasurer measurer;
        DrawingContext dc(painter, 1.0f, &measurer);
        legend().DrawLegend(dc, 1.0f, canvas.canvas, graph->SeriesList());
    }
    // The drag helpers only pass the pointer position. The grab point and handle sent back are
    // thrown away, and the tests read the legend's own state instead.
    void Start(float x, float y)
    {
        float gx = 0, gy = 0;
        qint32 handle = 0;
        legend().DragStart(x, y, gx, gy, handle);
    }
    void Mid(float x, float y)
    {
        float gx = 0, gy = 0;
        legend().DragMid(x, y, gx, gy);
    }
    void Stop(float x, float y)
    {
        float gx = 0, gy = 0;
        legend().DragStop(x, y, gx, gy);
    }
    std::shared_ptr<clsGraph> graph;
    // Scale 2: two picture units a millimetre, so a box at Left 50 shows its outline at X1 100.
    test::ScaledCanvas canvas{2.0f};
};

} // namespace

TEST(clsGraphLegendInteraction, DraggingTheGroupedBox)
{
    test::ScopedSettingsFolder settings;
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> moves;
        float left, top;
    };
    // The grab is at (55, 45) on a box at (50, 40), an offset of (5, 5). After moves to (65, 70)
    // and then (75, 82), the box ends at (70, 77). With no moves it stays at (50, 40).
    const Case cases[] = {
        {"moved twice", {{65, 70}, {75, 82}}, 70, 77},
        {"stopped at once", {}, 50, 40},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Legend g;
        // Starting from corner location 2 shows that a drag turns a corner box into a floating one
        // (location 0).
        g.legend().LegendLocation(2);
        g.legend().AreaPage()->SetValues(50, 40, 30, 20);
        g.Start(55, 45);
        // State 1 while dragging; after the stop it goes back to 0 and the feedback area is
        // released.
        EXPECT_EQ(g.legend().DragState(), 1);
        for (const auto& [x, y] : k.moves)
            g.Mid(x, y);
        g.Stop(300, 300); // the stop's own position is not applied
        EXPECT_EQ(g.legend().LegendLocation(), 0);
        EXPECT_EQ(g.legend().DragState(), 0);
        EXPECT_EQ(g.legend().AreaDragFeedback(), nullptr);
        EXPECT_EQ(*g.legend().AreaPage(), clsAreaSg(k.left, k.top, 30, 20));
    }
}

TEST(clsGraphLegendInteraction, FeedbackFollowsTheMouse)
{
    test::ScopedSettingsFolder settings;
    Legend g;
    // A 30 × 20 box at (50, 40), grabbed 5 mm in from its top left corner.
    g.legend().AreaPage()->SetValues(50, 40, 30, 20);
    auto outlines = [&g] { return g.canvas.Shapes(CanvasFeedbackShape::AreaOutline); };
    g.Start(55, 45);
    g.legend().Draw_Dragged(g.canvas.canvas);
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_FLOAT_EQ(outlines()[0].X1, 100.0f); // 2 picture units a millimetre
    for (const auto& [x, y] : {std::pair{65.0f, 50.0f}, std::pair{70.0f, 60.0f}}) {
        g.Mid(x, y);
        g.legend().Draw_Dragged(g.canvas.canvas);
        const auto shown = outlines();
        ASSERT_EQ(shown.size(), 1u); // the old rectangle was drawn again, so erased
        // The outline keeps the 5 mm grab offset: at (65, 50) the corner is at 2 × 60 = 120 across
        // and 2 × 45 = 90 down; its width stays 2 × 30 = 60.
        EXPECT_FLOAT_EQ(shown[0].X1, 2.0f * (x - 5.0f));
        EXPECT_FLOAT_EQ(shown[0].Y1, 2.0f * (y - 5.0f));
        EXPECT_FLOAT_EQ(shown[0].X2 - shown[0].X1, 60.0f);
    }
    g.Stop(0, 0);
    // The last move, to (70, 60), leaves Left at 65; the stop at (0, 0) is ignored.
    EXPECT_EQ(g.legend().AreaPage()->Left(), 65.0f);
}

TEST(clsGraphLegendInteraction, WheelSelectionMarksAndFlags)
{
    test::ScopedSettingsFolder settings;
    Legend g;
    QString text;
    // Starting from 12 points, the table expects one point per notch: +3 gives 15, -3 gives 12,
    // and -20 stops at 4 rather than going below. Each scroll reports itself handled.
    for (const auto& [notches, size] : {std::pair{3, 15.0f}, std::pair{-3, 12.0f}, std::pair{-20, 4.0f}}) {
        qint32 n = notches;
        EXPECT_TRUE(g.legend().MouseScroll(n, text));
        EXPECT_FLOAT_EQ(g.legend().LegendText()->FontGDI()->FontSize(), size);
    }
    EXPECT_EQ(g.legend().ObjectType(), PageObjectType::GraphLegendsGroup);
    EXPECT_TRUE(g.legend().CanBeSelected() && g.legend().CanBeDragged() && g.legend().CanBeAligned());
    // The box sizes itself to its entries, so it can be selected, dragged and aligned but not
    // resized.
    EXPECT_FALSE(g.legend().CanBeResized());
    g.legend().GroupLegendLabels(false);
    // The object type follows the grouping mode: ungrouped, the legend reports itself as a label.
    EXPECT_EQ(g.legend().ObjectType(), PageObjectType::GraphLegendsLabel);

    // At scale 2 the 30 × 20 box at (50, 40) spans 100-160 across and 80-120 down; the edge
    // middles fall at 130 and 100.
    g.legend().AreaPage()->SetValues(50, 40, 30, 20);
    g.legend().Draw_Selected(g.canvas.canvas);
    const auto handles = g.canvas.Shapes(CanvasFeedbackShape::HandleFilled);
    // Eight handles are drawn even though resizing is off.
    ASSERT_EQ(handles.size(), 8u);
    // Corners first, then the middles of the left, right, top and bottom edges.
    const float expected[8][2] = {{100, 80}, {100, 120}, {160, 80}, {160, 120},
                                  {100, 100}, {160, 100}, {130, 80}, {130, 120}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ((handles[i].X1 + handles[i].X2) / 2.0f, expected[i][0]);
        EXPECT_FLOAT_EQ((handles[i].Y1 + handles[i].Y2) / 2.0f, expected[i][1]);
    }

    // Unselecting takes the legend out of the graph's selection; selecting does not.
    g.graph->SelectedObjects_Add(g.graph->GraphLegendObject());
    EXPECT_TRUE(g.legend().Selected());
    // Selecting an already selected legend again adds no second entry to the graph's selection.
    g.legend().Selected(true);
    EXPECT_EQ(g.graph->SelectedObjects_Count(), 1);
    g.legend().Selected(false);
    EXPECT_EQ(g.graph->SelectedObjects_Count(), 0);
}

TEST(clsGraphLegendInteraction, CornerBoxReturnsFloatingBoxStays)
{
    test::ScopedSettingsFolder settings;
    // Corner location 2 and floating location 0, with the same moves applied to each.
    for (qint32 location : {2, 0}) {
        SCOPED_TRACE(location);
        Legend g;
        g.legend().LegendLocation(location);
        // Zero width and height, so the draw below has to size the box itself.
        g.legend().AreaPage()->SetValues(60, 60, 0, 0);
        g.Draw();
        const clsAreaSg placed = *g.legend().AreaPage();
        // Aligned with another object: Left and Top written directly.
        g.legend().AreaPage()->Left(placed.Left() - 7);
        g.legend().AreaPage()->Top(placed.Top() + 3);
        // After a redraw, the corner box goes back to its corner; the floating box keeps the new
        // Left and Top.
        g.Draw();
        if (location == 0) {
            EXPECT_FLOAT_EQ(g.legend().AreaPage()->Left(), placed.Left() - 7);
            EXPECT_FLOAT_EQ(g.legend().AreaPage()->Top(), placed.Top() + 3);
        } else {
            EXPECT_EQ(*g.legend().AreaPage(), placed);
        }
    }
}

TEST(clsGraphLegendInteraction, SessionElement)
{
    test::ScopedSettingsFolder settings;
    test::ScopedLocale c(QLocale::c());
    Legend g;
    std::vector<std::shared_ptr<clsGraphLabel>> entries;
    // Adding "C" gives three series: "AB", "ABCD" and "C".
    for (const char* name : {"C"})
        g.graph->SeriesList().AddSeries(QString::fromLatin1(name), QString::fromLatin1(name), g.graph.get());
    g.legend().GroupLegendLabels(false);
    g.Draw();
    // Labels for individual entries exist only after a draw in ungrouped mode.
    ASSERT_EQ(g.legend().LegendLabelCountUngrouped(), 3);
    // Each value here is set apart from its default, so the reload below shows it really was saved
    // and read back.
    g.legend().LegendLabel(1)->AreaPage()->Left(77);
    g.legend().LegendLocation(3);
    g.legend().AreaPage()->SetValues(11, 22, 30, 40);
    g.legend().BorderPen()->PenWidth(0.6f);

    pugi::xml_document doc;
    const pugi::xml_node element = g.legend().XML_Save(doc, QStringLiteral("GraphLegends"));
    EXPECT_STREQ(element.attribute("Type").value(), "GraphLegend");
    std::vector<std::string> children;
    for (pugi::xml_node child : element.children())
        children.emplace_back(child.name());
    // The saved element has exactly these children, in this order; the box is stored only as
    // GroupTop and GroupLeft.
    EXPECT_EQ(children, (std::vector<std::string>{"Visible", "GroupLegendLabels", "LegendLocation", "GroupTop",
                                                  "GroupLeft", "Text", "BorderPen", "BackBrush", "LegendLabels"}));
    const pugi::xml_node labels = element.child("LegendLabels");
    EXPECT_STREQ(labels.first_attribute().name(), "Count");
    EXPECT_STREQ(labels.attribute("Count").value(), "3");
    std::vector<std::string> names;
    for (pugi::xml_node child : labels.children())
        names.emplace_back(child.name());
    // One child per label, named LL_ with a six-digit zero-padded index.
    EXPECT_EQ(names, (std::vector<std::string>{"LL_000000", "LL_000001", "LL_000002"}));

    struct Case {
        const char* what;
        const char* removed;
        bool ok;
        qint32 location;
    };
    // A missing LegendLocation still loads and falls back to the default 1. A missing LegendLabels
    // or Text makes the load report failure, yet the other values are still read.
    const Case cases[] = {
        {"whole", nullptr, true, 3},
        {"without LegendLocation", "LegendLocation", true, 1},
        {"without LegendLabels", "LegendLabels", false, 3},
        {"without Text", "Text", false, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pugi::xml_document copy;
        pugi::xml_node e = copy.append_copy(element);
        if (k.removed)
            e.remove_child(k.removed);
        Legend target;
        QString errors;
        EXPECT_EQ(target.legend().XML_Load(e, QString(), errors), k.ok);
        EXPECT_EQ(target.legend().LegendLocation(), k.location);
        // Grouping comes from the file, overriding the grouped target built by the Legend fixture.
        EXPECT_FALSE(target.legend().GroupLegendLabels());
        // Only the position is restored; width and height stay 0 until the next draw sizes the
        // box.
        EXPECT_EQ(*target.legend().AreaPage(), clsAreaSg(11, 22, 0, 0));
        EXPECT_FLOAT_EQ(target.legend().BorderPen()->PenWidth(), 0.6f);
        // Every case keeps the labels except the one that removed LegendLabels, where the target
        // has none.
        const bool withLabels = !k.removed || std::string(k.removed) != "LegendLabels";
        ASSERT_EQ(target.legend().LegendLabelCountUngrouped(), withLabels ? 3 : 0);
        if (withLabels) {
            EXPECT_FLOAT_EQ(target.legend().LegendLabel(1)->AreaPage()->Left(), 77.0f);
        }
    }
}
