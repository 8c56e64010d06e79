// What lies under the mouse on a graph, the selection, and what Delete, copy and
// the drawing-order commands do to the graph's page objects.
#include "GraphDrawTestSupport.h"
#include "PageObjectTestSupport.h"

#include "settings/modGlobals.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "support/CanvasTestSupport.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace sorvala;

namespace {

// An object of a kind the graph neither deletes nor copies (as a series is).
class OtherObject : public test::LoggingPageObject {
public:
    // Defaults to the Series type and keeps its own selection flag, so the tests can see when the
    // graph sets or clears it. It is only ever placed in the selection, never among the page
    // objects.
    explicit OtherObject(qint32 type = PageObjectType::Series) : LoggingPageObject(QString(), nullptr, type) {}
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }

private:
    bool m_Selected = false;
};

// Fitting to text is turned off and the fixed size equals the area's size, so the label covers
// left..left + width by top..top + height, 20 x 10 by default.
std::shared_ptr<clsGraphLabel> Label(float left, float top, float width = 20, float height = 10)
{
    auto label = std::make_shared<clsGraphLabel>();
    label->FitToText(false);
    label->FixedWidth(width);
    label->FixedHeight(height);
    label->AreaPage()->SetValues(left, top, width, height);
    return label;
}

std::shared_ptr<clsGraphLine> Line(float x1, float y1, float x2, float y2)
{
    auto line = std::make_shared<clsGraphLine>();
    line->XPageStart(x1);
    line->YPageStart(y1);
    line->XPageEnd(x2);
    line->YPageEnd(y2);
    return line;
}

struct Hit {
    // The -7 in every field shows which outputs FindObjectAt left unwritten.
    qint32 type = -7, sub1 = -7, sub2 = -7, sub3 = -7, handle = -7;
};

// The mouse at a page point: the canvas's last position and its last press.
Hit HitAt(clsGraph& graph, ctrlGCanvas& canvas, float x, float y)
{
    // Both the page position and the screen position of the press are set, so the lookup sees the
    // same point whichever one it reads. FindObjectAt must return true even where only the page
    // lies under the mouse.
    canvas.LastMousePage(x, y);
    float sx = 0, sy = 0;
    canvas.Convert_Page_Screen(x, y, sx, sy);
    canvas.LastMouseDownScreen(sx, sy);
    Hit h;
    EXPECT_TRUE(graph.FindObjectAt(canvas, h.type, h.sub1, h.sub2, h.sub3, h.handle));
    return h;
}

// A graph placed at (10, 10) 150 x 100 mm with a laid-out frame: an X1 tick
// strip (20..140 x 90..96) that overlaps the plot area (20..140 x 20..92).
struct PlacedGraph {
    // The legend is hidden so that it covers nothing, and each part's area is set directly in page
    // millimetres; the title strip lies at y 11..17.
    PlacedGraph()
    {
        graph = std::make_shared<clsGraph>();
        graph->GraphLocation()->SetValues(10, 10, 150, 100);
        graph->GraphLegends()->Visible(false);
        clsGraphSetup& setup = *graph->GraphSetup();
        setup.DataArea()->SetValues(20, 20, 120, 72);
        setup.X1Tick().Area.SetValues(20, 90, 120, 6);
        setup.Y1Tick().Area.SetValues(12, 20, 8, 72);
        setup.Title().Area.SetValues(20, 11, 120, 6);
    }
    std::shared_ptr<clsGraph> graph;
    test::ScaledCanvas canvas{1.0f};
};

// Raw pointers in the graph's order, so they can be compared directly with an expected vector.
std::vector<IPageObject*> Order(const clsGraph& graph)
{
    std::vector<IPageObject*> order;
    for (const auto& object : graph.PageObjects())
        order.push_back(object.get());
    return order;
}

std::vector<IPageObject*> Selection(const clsGraph& graph)
{
    std::vector<IPageObject*> order;
    for (const auto& object : graph.SelectedObjects())
        order.push_back(object.get());
    return order;
}

// Returns the position that VectorAdd writes, or -1 if it writes none.
qint32 Add(clsGraph& graph, std::shared_ptr<IPageObject> object)
{
    qint32 position = -1;
    graph.VectorAdd(std::move(object), position);
    return position;
}

} // namespace

TEST(clsGraphSelection, HitTestOrder)
{
    PlacedGraph g;
    // The lower label spans 30..50 x 30..40 and the upper one 40..60 x 35..45, so (45, 38) lies in
    // both; the third label lies beyond the graph's 10..160 x 10..110.
    auto lower = Label(30, 30, 20, 10);
    auto upper = Label(40, 35, 20, 10);
    auto outside = Label(170, 120, 20, 10); // beyond the graph's rectangle
    Add(*g.graph, lower);
    Add(*g.graph, upper);
    Add(*g.graph, outside);
    auto& canvas = g.canvas.canvas;
    // A series point whose label stands right of the plot area, inside the graph.
    auto series = g.graph->SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), g.graph.get());
    auto point = std::make_shared<clsSeriesPoint>();
    series->PointList().AppendPoint(point);
    auto pointLabel = Label(142, 60, 12, 6);
    pointLabel->LinkedSeriesPoint(point);
    point->PointLabel(pointLabel);
    point->PointLabel_Visible(true);

    struct Case {
        const char* what;
        float x, y;
        qint32 type;
        qint32 sub1; // checked when not -7
    };
    // The point (60, 91) lies in both the tick strip (y 90..96) and the plot area (y 20..92), and
    // the strip wins. x 12 is the Y1 strip's left edge and (160, 110) is the graph's far corner,
    // so edges count as inside. (150, 100) is inside the graph but right of the plot area's x 140
    // and below its y 92. The point label spans 142..154 x 60..66.
    const Case cases[] = {
        {"overlap of two labels: the later one", 45, 38, PageObjectType::Label, 1},
        {"page object outside the graph", 175, 125, PageObjectType::Label, 2},
        {"nothing at all", 5, 5, PageObjectType::Page, -7},
        {"tick strip over the plot area", 60, 91, PageObjectType::GraphX1Ticks, -7},
        {"plot area", 100, 60, PageObjectType::GraphPlotArea, -7},
        {"Y1 tick strip edge", 12, 50, PageObjectType::GraphY1Ticks, -7},
        {"title", 100, 12, PageObjectType::GraphTitle, -7},
        {"graph outside its parts", 150, 100, PageObjectType::Graph, -7},
        {"point label outside the plot area", 145, 62, PageObjectType::SeriesPointLabel, 0},
        {"graph's own edge", 160, 110, PageObjectType::Graph, -7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Hit h = HitAt(*g.graph, canvas, k.x, k.y);
        EXPECT_EQ(h.type, k.type);
        if (k.sub1 != -7) {
            EXPECT_EQ(h.sub1, k.sub1);
        }
    }

    // "Send to Back" on the upper label: the lower one now lies on top.
    g.graph->SelectedObjects_Add(upper);
    g.graph->ShuffleSelectedObjects(0);
    const Hit h = HitAt(*g.graph, canvas, 45, 38);
    EXPECT_EQ(h.type, PageObjectType::Label);
    EXPECT_EQ(g.graph->VectorObject(h.sub1).get(), lower.get());
}

TEST(clsGraphSelection, LegendHits)
{
    test::ScopedSettingsFolder settings;
    PlacedGraph g;
    auto& canvas = g.canvas.canvas;
    clsGraphLegend& legend = *g.graph->GraphLegends();
    legend.Visible(true);
    legend.GroupLegendLabels(true);
    // The legend box spans 100..130 x 30..50 and both corners count, while x 131 falls through to
    // the plot area; a grouped hit reports sub1 as -1.
    legend.AreaPage()->SetValues(100, 30, 30, 20);
    struct Case {
        float x, y;
        qint32 type, sub1;
    };
    const Case grouped[] = {
        {100, 30, PageObjectType::GraphLegendsGroup, -1},
        {130, 50, PageObjectType::GraphLegendsGroup, -1},
        {115, 40, PageObjectType::GraphLegendsGroup, -1},
        {131, 40, PageObjectType::GraphPlotArea, -7},
    };
    for (const Case& k : grouped) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        const Hit h = HitAt(*g.graph, canvas, k.x, k.y);
        EXPECT_EQ(h.type, k.type);
        EXPECT_EQ(h.sub1, k.sub1);
    }
    legend.Visible(false);
    EXPECT_EQ(HitAt(*g.graph, canvas, 115, 40).type, PageObjectType::GraphPlotArea);

    // Individual labels: three series' labels, 1 and 2 over 0; 2 hidden.
    for (const char* name : {"A", "B", "C"})
        g.graph->SeriesList().AddSeries(QString::fromLatin1(name), QString::fromLatin1(name), g.graph.get());
    legend.Visible(true);
    legend.GroupLegendLabels(false);
    {
        // Drawing the legend ungrouped gives it one label per series, which
        // LegendLabelCountUngrouped then reports; the image, painter and fixed measurer exist only
        // for this draw.
        QImage image(300, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        test::FixedTextMeasurer measurer;
        DrawingContext dc(painter, 1.0f, &measurer);
        legend.DrawLegend(dc, 1.0f, canvas, g.graph->SeriesList());
    }
    ASSERT_EQ(legend.LegendLabelCountUngrouped(), 3);
    // The labels start at x 50, 55 and 60 and are each 20 wide, so x 62 lies in all three, x 52
    // only in label 0, and x 78 only in label 2.
    for (qint32 i = 0; i < 3; ++i) {
        auto label = legend.LegendLabel(i);
        label->FitToText(false);
        label->AreaPage()->SetValues(50.0f + 5.0f * float(i), 50, 20, 10);
    }
    legend.LegendLabel(2)->IsVisible(false);
    const Hit top = HitAt(*g.graph, canvas, 62, 55); // inside all three
    EXPECT_EQ(top.type, PageObjectType::GraphLegendsLabel);
    // Label 2 is hidden, so label 1, the later of the two visible labels, is on top.
    EXPECT_EQ(top.sub1, 1);
    const Hit first = HitAt(*g.graph, canvas, 52, 55); // label 0 only
    EXPECT_EQ(first.type, PageObjectType::GraphLegendsLabel);
    EXPECT_EQ(first.sub1, 0);
    EXPECT_EQ(HitAt(*g.graph, canvas, 78, 55).type, PageObjectType::GraphPlotArea); // hidden 2 only
}

TEST(clsGraphSelection, SelectionMembers)
{
    clsGraph graph;
    auto a = Label(0, 0);
    auto b = Label(0, 0);
    auto c = Line(0, 0, 1, 1);

    // Toggle twice on an unselected object: back where it was.
    graph.SelectedObjects_Add(a);
    // Toggle returns true when it adds and false when it removes; on a selected object the pair
    // removes it and adds it back, moving it to the end.
    EXPECT_TRUE(graph.SelectedObjects_Toggle(b));
    EXPECT_FALSE(graph.SelectedObjects_Toggle(b));
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{a.get()}));
    EXPECT_FALSE(b->Selected());
    // Twice on a selected one: still selected, now last.
    graph.SelectedObjects_Add(b);
    EXPECT_FALSE(graph.SelectedObjects_Toggle(a));
    EXPECT_TRUE(graph.SelectedObjects_Toggle(a));
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{b.get(), a.get()}));
    EXPECT_TRUE(a->Selected());

    // Nothing is held twice.
    EXPECT_TRUE(graph.SelectedObjects_Add(a));
    EXPECT_EQ(graph.SelectedObjects_Count(), 2);

    // A plain click on an unselected object: Present, then Clear with it.
    EXPECT_FALSE(graph.SelectedObjects_Present(c));
    EXPECT_TRUE(c->Selected());
    graph.SelectedObjects_Clear(c);
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{c.get()}));
    EXPECT_TRUE(c->Selected());
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(b->Selected());

    // Removing by type leaves the flags as they are.
    graph.SelectedObjects_Add(a);
    graph.SelectedObjects_Add(b);
    EXPECT_EQ(graph.SelectedObjects_TypeCount(PageObjectType::Label), 2);
    // The first call removes both labels and returns true; the second finds none and returns
    // false.
    EXPECT_TRUE(graph.SelectedObjects_RemoveObjType(PageObjectType::Label));
    EXPECT_FALSE(graph.SelectedObjects_RemoveObjType(PageObjectType::Label));
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{c.get()}));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());

    // Remove clears the flag, and it returns false once the object is gone.
    EXPECT_TRUE(graph.SelectedObjects_Remove(c));
    EXPECT_FALSE(c->Selected());
    EXPECT_FALSE(graph.SelectedObjects_Remove(c));
    EXPECT_EQ(graph.SelectedObjects_Count(), 0);
}

TEST(clsGraphSelection, DeleteAsksOnceAndDeletesWhatItCounts)
{
    struct Case {
        const char* what;
        qint32 answer; // 0: no question expected
        bool editing;
        bool deleted;
    };
    // Key 46 is pressed with a table, a label and an OtherObject selected. Yes deletes the two
    // page objects and leaves the unselected line. No, or a label being edited in place, keeps
    // everything, and the edit also stops the question from being asked.
    const Case cases[] = {
        {"Yes", vbYes, false, true},
        {"No", vbNo, false, false},
        {"label edited in place", 0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::ScopedMessageBoxResponder responder;
        clsGraph graph;
        auto table = std::make_shared<test::RecordingTable>(QStringLiteral("table"), nullptr);
        auto label = Label(0, 0);
        auto line = Line(0, 0, 5, 5);
        auto series = std::make_shared<OtherObject>();
        Add(graph, table);
        Add(graph, label);
        Add(graph, line);
        graph.SelectedObjects_Add(table);
        graph.SelectedObjects_Add(label);
        graph.SelectedObjects_Add(series);
        // The responder answers only the expected text; a case with answer 0 sets no expectation
        // and must show no box.
        if (k.answer)
            responder->Expect(QStringLiteral("Are you sure you want to delete the selected items?"), k.answer);
        gLabelEditingActive = k.editing;
        EXPECT_FALSE(graph.HandleKeyDown(45, 0)); // any other key does nothing
        EXPECT_EQ(graph.HandleKeyDown(46, 0), k.deleted);
        // Reset at once, because gLabelEditingActive is global and would leak into later tests.
        gLabelEditingActive = false;
        ASSERT_EQ(responder->ShownBoxes().size(), k.answer ? 1 : 0);
        if (k.answer) {
            EXPECT_EQ(responder->ShownBoxes()[0].style, vbYesNo | vbQuestion);
            EXPECT_EQ(responder->ShownBoxes()[0].title, GetProductTitle());
        }
        if (k.deleted) {
            EXPECT_EQ(Order(graph), (std::vector<IPageObject*>{line.get()}));
            // The OtherObject was not deleted, so it stays selected with its flag set.
            EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{series.get()}));
            EXPECT_TRUE(series->Selected());
        } else {
            EXPECT_EQ(Order(graph), (std::vector<IPageObject*>{table.get(), label.get(), line.get()}));
            EXPECT_EQ(graph.SelectedObjects_Count(), 3);
        }
        qint32 count = -1;
        // With true the call only counts: 2 deletable objects while the table and the label
        // remain, and 0 after the deletion.
        graph.SelectedObjects_DeleteFromGraph(true, count);
        EXPECT_EQ(count, k.deleted ? 0 : 2);
    }
}

TEST(clsGraphSelection, DeletingPointLabelsAndLegends)
{
    test::ScopedSettingsFolder settings;
    clsGraph graph;
    auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
    auto point = std::make_shared<clsSeriesPoint>();
    series->PointList().AppendPoint(point);
    point->PointLabel_Visible(true);
    auto pointLabel = Label(0, 0);
    pointLabel->LinkedSeriesPoint(point);
    point->PointLabel(pointLabel);

    // A point label is hidden and stays with its point.
    graph.SelectedObjects_Add(pointLabel);
    qint32 count = 0;
    // Deleting a point label hides it (count 1), keeps the link in both directions and empties the
    // selection.
    graph.SelectedObjects_DeleteFromGraph(false, count);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(point->PointLabel_Visible());
    EXPECT_EQ(point->PointLabel().get(), pointLabel.get());
    EXPECT_EQ(pointLabel->LinkedSeriesPoint().get(), point.get());
    EXPECT_EQ(graph.SelectedObjects_Count(), 0);

    // A legend becomes invisible and leaves the selection; so do the labels of
    // an individual legend.
    for (bool grouped : {true, false}) {
        SCOPED_TRACE(grouped);
        const auto legend = graph.GraphLegendObject();
        legend->Visible(true);
        legend->GroupLegendLabels(grouped);
        graph.SelectedObjects_Add(legend);
        auto entry = Label(0, 0);
        if (!grouped) {
            // Once the legend is drawn ungrouped, the series' legend label becomes the legend's
            // label 0, so it can be selected alongside the legend; the count is then 2 instead of
            // 1.
            series->LegendLabel(entry);
            QImage image(100, 100, QImage::Format_ARGB32);
            QPainter painter(&image);
            test::FixedTextMeasurer measurer;
            DrawingContext dc(painter, 1.0f, &measurer);
            test::ScaledCanvas canvas(1.0f);
            legend->DrawLegend(dc, 1.0f, canvas.canvas, graph.SeriesList());
            ASSERT_EQ(legend->LegendLabel(0).get(), entry.get());
            graph.SelectedObjects_Add(entry);
        }
        graph.SelectedObjects_DeleteFromGraph(false, count);
        EXPECT_EQ(count, grouped ? 1 : 2);
        EXPECT_FALSE(legend->Visible());
        EXPECT_FALSE(legend->Selected());
        EXPECT_EQ(graph.SelectedObjects_Count(), 0);
        EXPECT_FALSE(entry->Selected());
    }
}

TEST(clsGraphSelection, CopiesLieOnTopAndBecomeTheSelection)
{
    clsGraph graph;
    auto a = Label(10, 20);
    auto b = Label(50, 60, 30, 8);
    auto line = Line(0, 0, 10, 10);
    Add(graph, a);
    Add(graph, line);
    Add(graph, b);
    auto series = std::make_shared<OtherObject>();

    // Count only: one line among other objects; nothing changes.
    graph.SelectedObjects_Add(series);
    graph.SelectedObjects_Add(line);
    // With true only the line is counted, since the OtherObject is not copied, and the graph and
    // the selection stay as they were.
    qint32 count = -1;
    graph.SelectedObjects_Clone(true, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(graph.VectorCount(), 3);
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{series.get(), line.get()}));

    graph.SelectedObjects_Clear(nullptr);
    graph.SelectedObjects_Add(a);
    graph.SelectedObjects_Add(b);
    // The copies are appended after the three originals, from the last selected to the first,
    // offset by (2, 4) page mm, and they replace the originals in the selection.
    graph.SelectedObjects_Clone(false, count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(graph.VectorCount(), 5);
    // Made from the last selected to the first: b's copy, then a's.
    const auto copyB = std::dynamic_pointer_cast<clsGraphLabel>(graph.VectorObject(3));
    const auto copyA = std::dynamic_pointer_cast<clsGraphLabel>(graph.VectorObject(4));
    ASSERT_TRUE(copyA && copyB);
    for (const auto& [copy, source] : {std::pair{copyA, a}, std::pair{copyB, b}}) {
        EXPECT_FLOAT_EQ(copy->AreaPage()->Left(), source->AreaPage()->Left() + 2.0f);
        EXPECT_FLOAT_EQ(copy->AreaPage()->Top(), source->AreaPage()->Top() + 4.0f);
        EXPECT_FLOAT_EQ(copy->FixedWidth(), source->FixedWidth());
        EXPECT_TRUE(copy->Selected());
        EXPECT_FALSE(source->Selected());
    }
    EXPECT_EQ(Selection(graph), (std::vector<IPageObject*>{copyB.get(), copyA.get()}));

    // Lines get the same offset.
    graph.SelectedObjects_Clear(line);
    graph.SelectedObjects_Clone(false, count);
    const auto copyLine = std::dynamic_pointer_cast<clsGraphLine>(graph.VectorObject(5));
    ASSERT_TRUE(copyLine);
    // The line copy starts at (0 + 2, 0 + 4) and ends at (12, 14), so the same (2, 4) offset
    // applies to both ends.
    EXPECT_FLOAT_EQ(copyLine->XPageStart(), 2.0f);
    EXPECT_FLOAT_EQ(copyLine->YPageEnd(), 14.0f);
}

TEST(clsGraphSelection, DrawingOrder)
{
    struct Case {
        qint32 mode;
        const char* expected; // the order of the objects named a..e afterwards
    };
    // b and d are selected.
    const Case cases[] = {
        {0, "bdace"}, {1, "acebd"}, {2, "badce"}, {3, "acbed"}, {7, "abcde"},
    };
    // b and d are selected. Mode 0 moves them to the back in selection order (bdace), 1 moves them
    // to the front (acebd), 2 moves each one step back (badce), and 3 moves each one step forward
    // (acbed). Mode 7 changes nothing, and the OtherObject between them in the selection does not
    // affect the order.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        clsGraph graph;
        std::vector<std::shared_ptr<clsGraphLabel>> labels;
        for (qint32 i = 0; i < 5; ++i) {
            labels.push_back(Label(0, 0));
            Add(graph, labels.back());
        }
        graph.SelectedObjects_Add(labels[1]);
        graph.SelectedObjects_Add(std::make_shared<OtherObject>());
        graph.SelectedObjects_Add(labels[3]);
        graph.ShuffleSelectedObjects(k.mode);
        QString order;
        for (const auto& object : graph.PageObjects())
            for (qint32 i = 0; i < 5; ++i)
                if (object.get() == labels[static_cast<size_t>(i)].get())
                    order += QChar(u'a' + i);
        EXPECT_EQ(order, QString::fromLatin1(k.expected));
    }
    // Only objects that are not page objects selected: nothing moves.
    clsGraph graph;
    auto a = Label(0, 0), b = Label(0, 0);
    Add(graph, a);
    Add(graph, b);
    graph.SelectedObjects_Add(std::make_shared<OtherObject>());
    // Modes 0 to 3 all leave the order alone when no selected object is a page object.
    for (qint32 mode = 0; mode < 4; ++mode) {
        graph.ShuffleSelectedObjects(mode);
        EXPECT_EQ(Order(graph), (std::vector<IPageObject*>{a.get(), b.get()}));
    }
}

TEST(clsGraphSelection, ClearKeepsSelectionAndLegend)
{
    clsGraph graph;
    test::ScaledCanvas canvas(1.0f);
    graph.GCanvas(&canvas.canvas);
    auto label = Label(0, 0);
    Add(graph, label);
    graph.SelectedObjects_Add(label);
    // Clear empties the page objects and drops the canvas and the setup, but leaves the selection
    // and the legend in place.
    graph.Clear();
    EXPECT_EQ(graph.VectorCount(), 0);
    EXPECT_EQ(graph.GCanvas(), nullptr);
    EXPECT_EQ(graph.GraphSetup(), nullptr);
    EXPECT_EQ(graph.SelectedObjects_Count(), 1);
    EXPECT_NE(graph.GraphLegends(), nullptr);
}
