// Series and points as page objects: hit tests through a real canvas model
// (a picture at screen scale 2 over a graph whose plot area is known), the
// selection marks the canvas's overlay records, drags and pass-throughs.
#include "SeriesTestSupport.h"

#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/GraphDrawTestSupport.h"
#include "graph/PageObjectTestSupport.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPointList.h"
#include "support/RecordingPaintDevice.h"

#include <cmath>
#include <functional>
#include <map>
#include <random>

using namespace sorvala;

namespace {

class GraphObject : public ICanvasDataGroupObject {
public:
    explicit GraphObject(std::shared_ptr<clsGraph> graph) : m_Graph(std::move(graph)) {}
    bool UpdateScreen() override { return true; }
    qint32 ObjectType() const override { return ctrlGCanvas::kObjectGraph; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }

private:
    std::shared_ptr<clsGraph> m_Graph;
};

std::shared_ptr<clsGraphRange> HitRange(float min, float max)
{
    auto range = std::make_shared<clsGraphRange>();
    range->Min(min);
    range->Max(max);
    return range;
}

// Plot area 10, 10, 100 x 50 mm with X 0..10 and Y1 0..5: 10 mm per unit, so
// graph (x, y) lies at page (10 + 10x, 60 - 10y), and screen units are page
// millimetres times 2.
float HitPageX(float x) { return 10.0F + 10.0F * x; }
float HitPageY(float y) { return 60.0F - 10.0F * y; }

class SeriesHitTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        // A picture of 256 x 256 mm: page to screen is then exact in floats.
        view.Size = QSizeF(256.0, 256.0);
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width));
        canvas.GDISetWorldTransforms(0, 0, 2.0F);
        canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        lineGraph = MakeGraph(1);
        std::shared_ptr<clsGraph> linked = lineGraph;
        canvas.LinkDataGroupObject(std::make_shared<GraphObject>(lineGraph), linked);
        // The conversions of this model are exact, so distances are too.
        ASSERT_EQ(canvas.PictureWidthMM(), 256.0F) << canvas.PictureHeightMM();
        ASSERT_EQ(canvas.PictureHeightMM(), 256.0F);
        float sx = 0, sy = 0;
        canvas.Convert_Page_Screen(60.75F, 35.0F, sx, sy);
        ASSERT_EQ(sx, 121.5F);
        ASSERT_EQ(sy, 70.0F);
    }
    void TearDown() override
    {
        canvas.Master_ClearSession();
        lineGraph->Master_ClearSession();
        SeriesSessionTest::TearDown();
    }

    static std::shared_ptr<clsGraph> MakeGraph(qint32 drawType)
    {
        auto g = std::make_shared<clsGraph>();
        if (drawType != 1)
            g->GraphDrawType(drawType);
        g->GraphSetup()->DataArea()->SetValues(10.0F, 10.0F, 100.0F, 50.0F);
        g->GraphSetup()->SetScales(HitRange(0, 10), HitRange(0, 5), HitRange(0, 0));
        return g;
    }

    // A series of the line graph with one point per (x, y), each of one user value.
    std::shared_ptr<clsSeries> LineSeries(const QList<QPointF>& values)
    {
        auto series = lineGraph->SeriesList().AddSeries(QStringLiteral("S"), QString(), lineGraph.get());
        for (const QPointF& v : values)
            Point(*series, {v});
        return series;
    }
    std::shared_ptr<clsSeriesPoint> Point(clsSeries& series, const QList<QPointF>& values)
    {
        QList<std::shared_ptr<clsDataPoint>> users;
        for (const QPointF& v : values) {
            users.append(std::make_shared<clsDataPoint>());
            users.back()->SetZZValues(float(v.x()), float(v.y()), QStringLiteral("u"));
        }
        auto point = AddPoint(series, clsSeriesPoint::TypeNormal, users);
        point->YValue_Shifted();
        return point;
    }

    struct Hit {
        bool found = false;
        qint32 type = -7, point = -7, sub = -7;
    };
    Hit At(clsSeries& series, float xPage, float yPage)
    {
        Hit h;
        h.found = series.FindSeriesPointAt(canvas, xPage, yPage, h.point, h.sub, h.type);
        return h;
    }

    test::PageObjectFakeView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> lineGraph;
};

TEST_F(SeriesHitTest, PointsAndSubPointsOnALineGraph)
{
    // Averaged (method 1): each point is hit by its marker within 1.5 screen units.
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{5, 2.5}, {7, 1}});
    // Markers only here: the segments have their own test.
    series->Point(1)->LinkedToPrevious(false);
    struct Case {
        const char* name;
        float dxPage, dyPage;
        bool found;
    };
    const Case cases[] = {
        {"on the point", 0, 0, true},
        {"1.49 screen units right", 0.745F, 0, true},
        {"1.5 screen units right", 0.75F, 0, false},
        {"1.49 screen units up", 0, -0.745F, true},
        {"1.5 screen units down", 0, 0.75F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit h = At(*series, HitPageX(5) + c.dxPage, HitPageY(2.5F) + c.dyPage);
        EXPECT_EQ(h.found, c.found);
        if (c.found) {
            EXPECT_EQ(h.type, 2050);
            EXPECT_EQ(h.point, 0);
            EXPECT_EQ(h.sub, -1);
        } else {
            EXPECT_EQ(h.type, -7);
            EXPECT_EQ(h.point, -7);
            EXPECT_EQ(h.sub, -7);
        }
    }
    // Of two points in one place the later one wins; a hidden one is skipped.
    auto later = Point(*series, {{5, 2.5}});
    later->LinkedToPrevious(false);
    Hit h = At(*series, HitPageX(5), HitPageY(2.5F));
    EXPECT_EQ(h.point, 2);
    later->Visible(false);
    h = At(*series, HitPageX(5), HitPageY(2.5F));
    EXPECT_EQ(h.point, 0);

    // Not averaged (method 0): the values are drawn and hit, never the mean.
    lineGraph->AveragingMethod(0);
    auto spread = LineSeries({});
    Point(*spread, {{4, 2}, {5, 2}, {6, 2}});
    spread->RecalculatePoints();
    ASSERT_TRUE(spread->Point(0)->PointPlot_SubPoints());
    const struct {
        float x;
        qint32 sub;
    } values[] = {{4, 0}, {5, 1}, {6, 2}};
    for (const auto& v : values) {
        SCOPED_TRACE(v.x);
        h = At(*spread, HitPageX(v.x) + 0.7F, HitPageY(2));
        ASSERT_TRUE(h.found);
        EXPECT_EQ(h.type, 2051);
        EXPECT_EQ(h.point, 0);
        EXPECT_EQ(h.sub, v.sub);
    }
    EXPECT_FALSE(At(*spread, HitPageX(4.5F), HitPageY(2)).found);
}

TEST_F(SeriesHitTest, SegmentsBetweenLinkedPoints)
{
    lineGraph->AveragingMethod(1);
    // Points at X 2, 8 and 9, all at Y 1 (page Y 50).
    auto series = LineSeries({{2, 1}, {8, 1}, {9, 3}});
    struct Case {
        const char* name;
        float xPage, yPage;
        bool found;
        qint32 point;
    };
    const Case cases[] = {
        {"0.99 screen units below the first segment", HitPageX(5), HitPageY(1) + 0.495F, true, 0},
        {"1.0 below it", HitPageX(5), HitPageY(1) + 0.5F, false, -7},
        {"0.99 above", HitPageX(5), HitPageY(1) - 0.495F, true, 0},
        {"beside the second segment", HitPageX(8.5F) - 0.4F, HitPageY(2), true, 1},
        {"far away", HitPageX(5), HitPageY(4), false, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit h = At(*series, c.xPage, c.yPage);
        EXPECT_EQ(h.found, c.found);
        EXPECT_EQ(h.point, c.point);
        EXPECT_EQ(h.sub, -7); // a segment leaves the sub-index alone
        EXPECT_EQ(h.type, c.found ? 2049 : -7);
    }
    // A point not linked to the one before: that segment never hits, shown
    // or hidden points alike.
    series->Point(1)->LinkedToPrevious(false);
    EXPECT_FALSE(At(*series, HitPageX(5), HitPageY(1) + 0.2F).found);
    EXPECT_TRUE(At(*series, HitPageX(8.5F) - 0.4F, HitPageY(2)).found);
    series->Point(1)->LinkedToPrevious(true);
    series->Point(0)->Visible(false);
    series->Point(1)->Visible(false);
    EXPECT_EQ(At(*series, HitPageX(5), HitPageY(1) + 0.2F).type, 2049);
}

TEST_F(SeriesHitTest, BarsAndOtherDrawTypes)
{
    auto bars = MakeGraph(2);
    auto series = bars->SeriesList().AddSeries(QStringLiteral("B"), QString(), bars.get());
    auto first = Point(*series, {{1, 1}});
    auto second = Point(*series, {{2, 2}});
    first->AreaPage()->SetValues(20, 30, 10, 20);
    second->AreaPage()->SetValues(28, 40, 10, 20);
    second->Visible(false);
    struct Case {
        const char* name;
        float x, y;
        bool found;
        qint32 point;
    };
    const Case cases[] = {
        {"inside the first", 22, 35, true, 0},
        {"on the first's right edge", 30, 35, true, 0},
        {"on its bottom-left corner", 20, 50, true, 0},
        {"where both overlap: the first, the later being hidden (drawn nowhere)", 29, 45, true, 0},
        {"where only the hidden one stood", 35, 55, false, -7},
        {"just outside", 19.99F, 35, false, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hit h;
        h.found = series->FindSeriesPointAt(canvas, c.x, c.y, h.point, h.sub, h.type);
        EXPECT_EQ(h.found, c.found);
        EXPECT_EQ(h.point, c.point);
        EXPECT_EQ(h.sub, c.found ? 0 : -7);
        EXPECT_EQ(h.type, c.found ? 2050 : -7);
    }
    bars->Master_ClearSession();

    // Any other draw type, or a series without a graph, finds nothing.
    clsSeries orphan;
    Point(orphan, {{5, 2.5}});
    EXPECT_FALSE(At(orphan, HitPageX(5), HitPageY(2.5F)).found);
    auto other = MakeGraph(1);
    other->GraphDrawType(3);
    auto odd = other->SeriesList().AddSeries(QStringLiteral("O"), QString(), other.get());
    Point(*odd, {{5, 2.5}});
    EXPECT_FALSE(At(*odd, HitPageX(5), HitPageY(2.5F)).found);
    other->Master_ClearSession();
}

// A point whose values nobody worked out has no place on the graph: its
// marker, its single values, the segments to and from it, its bar and its
// selection mark are nowhere to be found, over the kept record and over the
// points alike.
TEST_F(SeriesHitTest, NothingIsFoundOfAPointWithoutValues)
{
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{2, 1}});
    auto missing = AddPoint(*series, clsSeriesPoint::TypeNormal, {test::MissingValue()});
    Point(*series, {{6, 1}});
    ASSERT_FALSE(missing->PointPlot_Available());
    float sx = 0, sy = 0;
    missing->PointValue_XYOnScreen(canvas, sx, sy);
    float mx = 0, my = 0;
    canvas.Convert_Screen_Page(sx, sy, mx, my);
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the kept record" : "the walk over the points");
        // A dirty point makes the record stand aside for the walk.
        if (!kept)
            series->Point(0)->Dirty(true);
        EXPECT_FALSE(At(*series, mx, my).found);
        // No line joins the points on either side of it, nor runs to it.
        EXPECT_FALSE(At(*series, HitPageX(4), HitPageY(1)).found);
        EXPECT_FALSE(At(*series, (HitPageX(2) + mx) / 2, (HitPageY(1) + my) / 2).found);
        EXPECT_TRUE(At(*series, HitPageX(6), HitPageY(1)).found);
    }
    // Its value among a point's single values (not averaged): the others are found.
    lineGraph->AveragingMethod(0);
    auto spread = LineSeries({});
    auto values = Point(*spread, {{4, 2}});
    values->AddDataPoint(test::MissingValue());
    auto last = std::make_shared<clsDataPoint>();
    last->SetZZValues(6.0F, 2.0F, QStringLiteral("u"));
    values->AddDataPoint(last);
    spread->RecalculatePoints();
    ASSERT_TRUE(values->PointPlot_SubPoints());
    ASSERT_FALSE(values->ValAvailable(1));
    values->PointVal_XYOnScreen(canvas, 1, sx, sy);
    canvas.Convert_Screen_Page(sx, sy, mx, my);
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "values, the kept record" : "values, the walk over the points");
        if (!kept)
            values->Dirty(true);
        EXPECT_FALSE(At(*spread, mx, my).found);
        const Hit h = At(*spread, HitPageX(6), HitPageY(2));
        EXPECT_TRUE(h.found);
        EXPECT_EQ(h.sub, 2);
    }
    // Selecting the series marks the points that have a place.
    canvas.ClearFeedback();
    series->Draw_Selected(canvas);
    qint32 circles = 0;
    for (const CanvasFeedbackShape& shape : canvas.FeedbackShapes())
        circles += shape.ShapeKind == CanvasFeedbackShape::Circle ? 1 : 0;
    EXPECT_EQ(circles, 2);

    // A bar left from before its value was lost is not found either.
    auto bars = MakeGraph(2);
    auto barSeries = bars->SeriesList().AddSeries(QStringLiteral("B"), QString(), bars.get());
    auto bar = AddPoint(*barSeries, clsSeriesPoint::TypeNormal, {test::MissingValue()});
    bar->AreaPage()->SetValues(20, 30, 10, 20);
    Hit h;
    h.found = barSeries->FindSeriesPointAt(canvas, 22, 35, h.point, h.sub, h.type);
    EXPECT_FALSE(h.found);
    bars->Master_ClearSession();
}

// A pre-shear point its series does not show (Manage Graph's switch off) is
// drawn nowhere: nothing finds it, over the kept record and over the points
// alike, and selecting the series marks it nowhere. Shown again, it is found
// again: the kept record follows the switch.
TEST_F(SeriesHitTest, NothingIsFoundOfAPreShearPointItsSeriesDoesNotShow)
{
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{2, 1}, {4, 2}});
    auto preShear = std::make_shared<clsSeriesPoint>();
    preShear->SeriesPointType(clsSeriesPoint::TypePreShear);
    preShear->SetPointValuesX_Shifted(8.0F, 0.0F);
    preShear->SetPointValuesY_Shifted(4.0F, 0.0F);
    preShear->Dirty(false);
    series->AppendPoint(preShear);
    preShear->LinkedToPrevious(false);
    for (const bool shown : {true, false, true}) {
        lineGraph->SC_ShowPreShear(shown);
        ASSERT_EQ(series->SCShowPreShear(), shown);
        // The record kept from before the switch (nothing else changed), the
        // walk over the points, then a record made afresh.
        for (const char* route : {"the kept record", "the walk over the points", "a record made afresh"}) {
            SCOPED_TRACE(testing::Message() << (shown ? "shown, " : "not shown, ") << route);
            // A dirty point makes the record stand aside for the walk.
            const bool walk = route[4] == 'w';
            if (walk)
                series->Point(0)->Dirty(true);
            const Hit h = At(*series, HitPageX(8), HitPageY(4));
            EXPECT_EQ(h.found, shown);
            EXPECT_EQ(h.point, shown ? 2 : -7);
            EXPECT_EQ(h.type, shown ? 2050 : -7);
            EXPECT_TRUE(At(*series, HitPageX(4), HitPageY(2)).found);
            if (walk)
                series->Point(0)->YValue_Shifted();
        }
        canvas.ClearFeedback();
        series->Draw_Selected(canvas);
        qint32 circles = 0;
        for (const CanvasFeedbackShape& shape : canvas.FeedbackShapes())
            circles += shape.ShapeKind == CanvasFeedbackShape::Circle ? 1 : 0;
        EXPECT_EQ(circles, shown ? 3 : 2);
    }
}

TEST_F(SeriesHitTest, PointLabelsAndTheLastSeriesWins)
{
    lineGraph->AveragingMethod(1);
    auto a = LineSeries({{2, 2}, {5, 2.5}});
    auto b = LineSeries({{5, 2.5}});
    clsSeriesList& list = lineGraph->SeriesList();
    ASSERT_EQ(list.count(), 2);

    canvas.LastMousePage(HitPageX(5), HitPageY(2.5F));
    qint32 type = -7, s1 = -7, s2 = -7, s3 = -7, handle = -7;
    ASSERT_TRUE(list.FindSeriesPointAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(type, 2050);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(handle, -7);
    canvas.LastMousePage(HitPageX(2), HitPageY(2));
    ASSERT_TRUE(list.FindSeriesPointAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    type = s1 = s2 = s3 = -7;
    canvas.LastMousePage(HitPageX(9), HitPageY(4.5F));
    EXPECT_FALSE(list.FindSeriesPointAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(type + s1 + s2 + s3, -28);

    // A shown label of the second point of series a, at page 70, 20.
    std::shared_ptr<clsGraphLabel> label;
    a->Point(1)->CreatePointLabel(label);
    label->AreaPage()->SetValues(70, 20, 20, 8);
    canvas.LastMousePage(70, 20);
    canvas.LastMouseDownScreen(140, 40);
    qint32 expectedType = 0, i1 = 0, i2 = 0, i3 = 0, expectedHandle = -7;
    ASSERT_TRUE(label->HitVector(canvas, expectedType, i1, i2, i3, expectedHandle));
    type = s1 = s2 = s3 = handle = -7;
    ASSERT_TRUE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(type, 2052);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 1);
    EXPECT_EQ(s3, -7);
    EXPECT_EQ(handle, expectedHandle);

    // A hidden label is not tested; nor are labels on a bar graph.
    a->Point(1)->PointLabel_Visible(false);
    EXPECT_FALSE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
    a->Point(1)->PointLabel_Visible(true);
    lineGraph->GraphDrawType(2);
    EXPECT_FALSE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
}

TEST_F(SeriesHitTest, SelectionMarksOfAPoint)
{
    struct Case {
        const char* name;
        qint32 method;
        bool clusters;
        qint32 centreCircles, valueCircles;
    };
    const Case cases[] = {
        {"averaged, no clusters", 1, false, 1, 0},
        {"averaged with clusters", 1, true, 1, 3},
        {"not averaged: sub-points", 0, true, 0, 3},
        {"translated only: sub-points", 2, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineGraph->AveragingMethod(c.method);
        lineGraph->SeriesShowDataClusters(c.clusters);
        auto series = LineSeries({});
        series->PointSize(3.0F);
        series->PrimaryAxis(false); // the values are placed on the primary axis all the same
        auto point = Point(*series, {{4, 1}, {5, 2}, {6, 4}});
        point->AreaPage()->SetValues(40, 30, 4, 4);
        canvas.ClearFeedback();
        point->Draw_Selected_SeriesPoint(canvas);
        const float size = 1.5F + 0.2F;
        std::vector<std::pair<float, float>> centres;
        for (const CanvasFeedbackShape& s : canvas.FeedbackShapes()) {
            ASSERT_EQ(s.ShapeKind, CanvasFeedbackShape::Circle);
            EXPECT_NEAR(s.X2 - s.X1, 2 * size, 1e-4);
            centres.emplace_back((s.X1 + s.X2) / 2, (s.Y1 + s.Y2) / 2);
        }
        ASSERT_EQ(centres.size(), size_t(c.centreCircles + c.valueCircles));
        size_t k = 0;
        if (c.centreCircles) {
            EXPECT_FLOAT_EQ(centres[k].first, 84.0F);
            EXPECT_FLOAT_EQ(centres[k].second, 64.0F);
            ++k;
        }
        for (int i = 0; i < c.valueCircles; ++i, ++k) {
            EXPECT_FLOAT_EQ(centres[k].first, 2 * HitPageX(point->XVal_Shifted(i)));
            EXPECT_FLOAT_EQ(centres[k].second, 2 * HitPageY(point->YVal_Shifted(i)));
        }

        // Linked: a hollow square on the rectangle's centre.
        canvas.ClearFeedback();
        point->Draw_Linked_SeriesPoint(canvas);
        ASSERT_EQ(canvas.FeedbackShapes().size(), 1u);
        const CanvasFeedbackShape& square = canvas.FeedbackShapes().front();
        EXPECT_EQ(square.ShapeKind, CanvasFeedbackShape::HandleHollow);
        EXPECT_FLOAT_EQ(square.X1, 84.0F - size);
        EXPECT_FLOAT_EQ(square.Y2, 64.0F + size);
        // Dragged: the square moves along X only.
        canvas.ClearFeedback();
        point->Draw_Dragged_SeriesPoint(canvas, 5.0F);
        ASSERT_EQ(canvas.FeedbackShapes().size(), 1u);
        EXPECT_FLOAT_EQ(canvas.FeedbackShapes().front().X1, 2 * 47.0F - size);
        EXPECT_FLOAT_EQ(canvas.FeedbackShapes().front().Y1, 64.0F - size);
    }
}

TEST_F(SeriesHitTest, SeriesSelectionMarksWithItsLegendLabel)
{
    lineGraph->AveragingMethod(1);
    struct Case {
        const char* name;
        bool legendVisible, grouped, labelVisible;
        bool handles;
    };
    const Case cases[] = {
        {"legend shown, ungrouped, label shown", true, false, true, true},
        {"legend hidden", false, false, true, false},
        {"labels grouped", true, true, true, false},
        {"label hidden", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto series = LineSeries({{2, 2}, {5, 2.5}, {7, 1}});
        series->Point(1)->Visible(false);
        auto label = std::make_shared<clsGraphLabel>();
        label->AreaPage()->SetValues(80, 12, 20, 6);
        label->IsVisible(c.labelVisible);
        series->LegendLabel(label);
        lineGraph->GraphLegends()->Visible(c.legendVisible);
        lineGraph->GraphLegends()->GroupLegendLabels(c.grouped);
        canvas.ClearFeedback();
        series->Draw_Selected(canvas);
        qint32 circles = 0, handles = 0;
        for (const CanvasFeedbackShape& s : canvas.FeedbackShapes()) {
            if (s.ShapeKind == CanvasFeedbackShape::Circle)
                ++circles;
            else
                ++handles;
        }
        EXPECT_EQ(circles, 2); // the hidden point is not marked
        EXPECT_EQ(handles, c.handles ? 8 : 0);
    }
}

TEST_F(SeriesHitTest, ALegendEntryStandsForItsSeries)
{
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{2, 2}, {5, 2.5}, {7, 1}});
    series->Point(1)->Visible(false);
    const float lefts[] = {20, 40, 60};
    for (int i = 0; i < 3; ++i)
        series->Point(i)->AreaPage()->SetValues(lefts[i], 30, 2, 2);
    {
        test::RecordingCanvas recording;
        lineGraph->GraphLegends()->DrawLegendIndividual(recording.dc(), 1.0F, canvas, lineGraph->SeriesList());
    }
    const auto label = series->LegendLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->LinkObject().get(), static_cast<IPageObject*>(series.get()));

    // Selecting the entry marks every point of its series, hidden or not.
    canvas.ClearFeedback();
    label->Draw_Selected(canvas);
    std::vector<float> squares;
    for (const CanvasFeedbackShape& s : canvas.FeedbackShapes())
        if (s.ShapeKind == CanvasFeedbackShape::HandleHollow)
            squares.push_back((s.X1 + s.X2) / 2);
    ASSERT_EQ(squares.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(squares[i], 2 * (lefts[i] + 1));
}

TEST_F(SeriesHitTest, DragRecordAndPassThroughs)
{
    auto series = LineSeries({{2, 2}});
    auto point = series->Point(0);
    IPageObject& asObject = *point;
    EXPECT_EQ(asObject.ObjectType(), 2050);
    EXPECT_EQ(static_cast<IPageObject&>(*series).ObjectType(), 2048);
    EXPECT_EQ(asObject.OwnerSeries(), series.get());
    EXPECT_EQ(asObject.AreaPage(), point->AreaPage());
    for (IPageObject* o : {static_cast<IPageObject*>(series.get()), &asObject}) {
        EXPECT_TRUE(o->CanBeSelected());
        EXPECT_FALSE(o->CanBeDragged());
        EXPECT_FALSE(o->CanBeResized());
        EXPECT_FALSE(o->CanBeAligned());
    }
    asObject.Selected(true);
    EXPECT_TRUE(series->Selected());

    // The point's drag goes to the series; DragMid keeps the whole part.
    struct Case {
        float startX, midX;
        float delta;
    };
    const Case cases[] = {{3.2F, 7.9F, 4.0F}, {3.2F, 1.0F, -3.0F}, {0.0F, 0.99F, 0.0F}, {2.5F, 4.5F, 2.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.midX);
        float xp = 50, yp = 60, xg = c.startX, yg = 1.5F;
        qint32 handle = 0;
        asObject.DragStart(xp, yp, xg, yg, handle);
        EXPECT_EQ(series->DragStartX(), c.startX);
        EXPECT_EQ(series->DragLastX(), c.startX);
        EXPECT_EQ(series->DragStartY(), 1.5F);
        float mx = c.midX, my = 99, mgx = 99, mgy = 99;
        asObject.DragMid(mx, my, mgx, mgy);
        EXPECT_EQ(series->DragDeltaX(), c.delta);

        // Draw_Dragged clears the overlay and draws one line.
        canvas.DrawHandle(5, 5, true, 1);
        asObject.Draw_Dragged(canvas);
        ASSERT_EQ(canvas.FeedbackShapes().size(), 1u);
        const CanvasFeedbackShape& line = canvas.FeedbackShapes().front();
        EXPECT_EQ(line.ShapeKind, CanvasFeedbackShape::ArrowLine);
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        canvas.Convert_Page_Screen(c.startX, 1.5F, x1, y1);
        canvas.Convert_Page_Screen(c.startX + c.delta, 1.5F, x2, y2);
        EXPECT_FLOAT_EQ(line.X1, x1);
        EXPECT_FLOAT_EQ(line.X2, x2);
        EXPECT_FLOAT_EQ(line.Y2, y1);
        asObject.DragStop(mx, my, mgx, mgy);
        EXPECT_EQ(series->DragDeltaX(), 0.0F);
    }

    // The point's selection marks are its series'; its wheel is the series' too.
    canvas.ClearFeedback();
    asObject.Draw_Selected(canvas);
    EXPECT_EQ(canvas.FeedbackShapes().size(), 1u);
    qint32 notches = 4;
    QString text;
    series->PointSize(2.0F);
    EXPECT_TRUE(asObject.MouseScroll(notches, text));
    EXPECT_EQ(series->PointSize(), 3.0F);
}

TEST_F(SeriesHitTest, DebugPrintPointsBringsDirtyPointsUpToDate)
{
    auto series = LineSeries({{2, 2}, {3, 4}});
    auto extra = std::make_shared<clsDataPoint>();
    extra->SetZZValues(6, 8, QStringLiteral("u"));
    series->Point(1)->AddDataPoint(extra);
    ASSERT_TRUE(series->Point(1)->Dirty());
    const quint64 before = series->Point(1)->CalculationCount();
    series->DebugPrintPoints();
    EXPECT_FALSE(series->Point(1)->Dirty());
    EXPECT_EQ(series->Point(1)->CalculationCount(), before + 1);
}

// The kept record against the walk over the points. A point left Dirty makes
// the series walk its points (its recalculation on the way gives the same
// values, as they come from user values); calculated again, the same position
// goes over the record. Both must give the same answer everywhere: near every
// marker, value and segment and on a grid over the plot area, under every
// averaging, on both axes, and with the canvas showing another graph.
TEST_F(SeriesHitTest, TheKeptRecordFindsWhatTheWalkOverThePointsFinds)
{
    struct Case {
        const char* name;
        qint32 method;
        bool clusters, primary, otherGraphShown;
    };
    const Case cases[] = {
        {"averaged", 1, false, true, false},
        {"averaged with clusters", 1, true, true, false},
        {"values drawn (not averaged)", 0, false, true, false},
        {"secondary axis, clusters", 1, true, false, false},
        {"the canvas shows another graph", 1, true, true, true},
    };
    auto shownElsewhere = MakeGraph(1);
    shownElsewhere->GraphSetup()->DataArea()->SetValues(20.0F, 5.0F, 80.0F, 70.0F);
    shownElsewhere->GraphSetup()->SetScales(HitRange(-1, 11), HitRange(0, 6), HitRange(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineGraph->GraphSetup()->SetScales(HitRange(0, 10), HitRange(0, 5), HitRange(-2, 8));
        lineGraph->AveragingMethod(c.method);
        lineGraph->SeriesShowDataClusters(c.clusters);
        std::shared_ptr<clsGraph> linked = c.otherGraphShown ? shownElsewhere : lineGraph;
        canvas.LinkDataGroupObject(std::make_shared<GraphObject>(linked), linked);

        auto series = LineSeries({});
        series->PrimaryAxis(c.primary);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0.5F, 9.5F), y(0.5F, 4.5F), spread(-0.3F, 0.3F);
        for (int i = 0; i < 40; ++i) {
            QList<QPointF> values;
            const float px = x(rng), py = y(rng);
            for (int k = 0; k <= i % 3; ++k)
                values.append(QPointF(px + spread(rng), py + spread(rng)));
            // Now and then a value nobody worked out, or a point of nothing else.
            auto point = i % 11 == 6 ? AddPoint(*series, clsSeriesPoint::TypeNormal, {test::MissingValue()})
                                     : Point(*series, values);
            if (i % 4 == 1)
                point->AddDataPoint(test::MissingValue());
            point->Visible(i % 7 != 3);
            point->LinkedToPrevious(i % 5 != 2);
        }
        series->RecalculatePoints();
        auto probe = series->Point(0);

        // Page positions around every marker, value and segment, and a grid.
        std::vector<QPointF> positions;
        const float rings[] = {0.0F, 0.7F, 0.76F, 1.2F};
        auto around = [&](float sx, float sy) {
            float px = 0, py = 0;
            canvas.Convert_Screen_Page(sx, sy, px, py);
            for (float r : rings)
                for (int d = 0; d < 8; ++d)
                    positions.emplace_back(px + r * std::cos(d * 0.785398F), py + r * std::sin(d * 0.785398F));
        };
        for (qint32 i = 0; i < series->PointList().count(); ++i) {
            const auto& point = *series->Point(i);
            float sx = 0, sy = 0;
            point.PointValue_XYOnScreen(canvas, sx, sy);
            around(sx, sy);
            for (qint32 k = 0; k < point.ValCount(); ++k) {
                point.PointVal_XYOnScreen(canvas, k, sx, sy);
                around(sx, sy);
            }
            if (i > 0) {
                float ax = 0, ay = 0;
                series->Point(i - 1)->PointValue_XYOnScreen(canvas, ax, ay);
                point.PointValue_XYOnScreen(canvas, sx, sy);
                around((ax + sx) / 2, (ay + sy) / 2);
            }
        }
        for (float gx = 5; gx < 120; gx += 1.3F)
            for (float gy = 2; gy < 80; gy += 1.1F)
                positions.emplace_back(gx, gy);

        std::map<qint32, int> found;
        for (const QPointF& p : positions) {
            probe->Dirty(true);
            const Hit walked = At(*series, float(p.x()), float(p.y()));
            probe->YValue_Shifted();
            ASSERT_FALSE(probe->Dirty());
            const Hit kept = At(*series, float(p.x()), float(p.y()));
            ASSERT_EQ(kept.found, walked.found) << p.x() << ", " << p.y();
            ASSERT_EQ(kept.type, walked.type) << p.x() << ", " << p.y();
            ASSERT_EQ(kept.point, walked.point) << p.x() << ", " << p.y();
            ASSERT_EQ(kept.sub, walked.sub) << p.x() << ", " << p.y();
            ++found[walked.type];
        }
        // The positions reach every kind of answer the case has.
        EXPECT_GT(found[-7], 0);
        EXPECT_GT(found[2049], 0);
        EXPECT_GT(found[c.method == 0 ? 2051 : 2050], 0);
        if (c.clusters) {
            EXPECT_GT(found[2051], 0);
        }
        lineGraph->SeriesList().Clear();
    }
    canvas.LinkDataGroupObject(std::make_shared<GraphObject>(lineGraph), lineGraph);
    shownElsewhere->Master_ClearSession();
}

// The record is made once and kept while nothing changes; every change that
// moves, hides, links or labels a point, rebuilds the points, or changes the
// scale, the plot area or the canvas's zoom is seen at the next test.
TEST_F(SeriesHitTest, TheKeptRecordIsNeverStale)
{
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{2, 1}, {4, 1}, {6, 3}});
    series->Point(1)->LinkedToPrevious(false);
    series->Point(2)->LinkedToPrevious(false);
    auto pointAt = [&](float x, float y) { return At(*series, HitPageX(x), HitPageY(y)); };
    ASSERT_EQ(pointAt(4, 1).point, 1);
    const quint64 builds = series->HitRecordBuildCount();
    EXPECT_EQ(pointAt(4, 1).point, 1);
    EXPECT_FALSE(pointAt(3, 1).found);
    EXPECT_EQ(series->HitRecordBuildCount(), builds) << "kept while nothing changes";

    struct Step {
        const char* name;
        std::function<void()> change;
        float x, y;          // graph position asked after the change
        qint32 type, point;  // -7: nothing there
    };
    const Step steps[] = {
        {"a value moves the point", [&] { series->Point(1)->SetPointValuesY_Shifted(2.0F, 0.0F); }, 4, 2, 2050, 1},
        {"nothing left where it was", [] {}, 4, 1, -7, -7},
        {"a hidden point", [&] { series->Point(1)->Visible(false); }, 4, 2, -7, -7},
        {"shown again", [&] { series->Point(1)->Visible(true); }, 4, 2, 2050, 1},
        {"linked: the segment to it", [&] { series->Point(1)->LinkedToPrevious(true); }, 3, 1.5F, 2049, 0},
        {"a data point added and calculated",
         [&] {
             auto extra = std::make_shared<clsDataPoint>();
             extra->SetZZValues(4, 4, QStringLiteral("u"));
             series->Point(1)->AddDataPoint(extra);
             series->Point(1)->YValue_Shifted(); // the mean of 1 and 4
         },
         4, 2.5F, 2050, 1},
        {"the X range doubled", [&] { lineGraph->GraphSetup()->XRange()->Max(20); }, 2, 2.5F, 2050, 1},
        {"the X range back", [&] { lineGraph->GraphSetup()->XRange()->Max(10); }, 4, 2.5F, 2050, 1},
        {"the plot area moved down 10 mm",
         [&] { lineGraph->GraphSetup()->DataArea()->SetValues(10.0F, 20.0F, 100.0F, 50.0F); }, 4, 1.5F, 2050, 1},
        {"moved back", [&] { lineGraph->GraphSetup()->DataArea()->SetValues(10.0F, 10.0F, 100.0F, 50.0F); }, 4,
         2.5F, 2050, 1},
        {"the points put in order", [&] { series->PointList().ReOrderPoints(); }, 6, 3, 2050, 2},
        {"a point appended in the same place", [&] { Point(*series, {{6, 3}})->LinkedToPrevious(false); }, 6, 3,
         2050, 3},
        {"rebuilt from other data: the old points are gone",
         [&] {
             auto moved = std::make_shared<clsDataPoint>();
             moved->SetZZValues(3, 4, QStringLiteral("u"));
             series->ReCreate_Start();
             series->AddSeriesDataPoint(QStringLiteral("g"), moved, 0);
             series->ReCreate_End();
             series->RecalculatePoints();
         },
         6, 3, -7, -7},
        {"and the new one is found", [] {}, 3, 4, 2050, 0},
        {"the series' points cleared", [&] { series->PointList().Clear(); }, 3, 4, -7, -7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const quint64 before = series->HitRecordBuildCount();
        step.change();
        const Hit h = pointAt(step.x, step.y);
        EXPECT_EQ(h.type, step.type);
        EXPECT_EQ(h.point, step.point);
        EXPECT_LE(series->HitRecordBuildCount(), before + 1);
    }

    // The canvas's zoom: the same page position is as near on the screen,
    // so twice the zoom makes a point 0.5 mm away (1.0 units at zoom 2, 2.0
    // at zoom 4) too far.
    auto again = LineSeries({{5, 2.5}});
    EXPECT_TRUE(At(*again, HitPageX(5) + 0.5F, HitPageY(2.5F)).found);
    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name;
    qint32 width = 1000;
    ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width));
    canvas.GDISetWorldTransforms(0, 0, 4.0F);
    canvas.EndPrint(ctrlGCanvas::kTargetScreen);
    EXPECT_FALSE(At(*again, HitPageX(5) + 0.5F, HitPageY(2.5F)).found);
    EXPECT_TRUE(At(*again, HitPageX(5) + 0.3F, HitPageY(2.5F)).found);
}

TEST_F(SeriesHitTest, TheKeptLabelListFollowsTheLabels)
{
    lineGraph->AveragingMethod(1);
    auto series = LineSeries({{2, 2}, {5, 2.5}, {8, 1}});
    clsSeriesList& list = lineGraph->SeriesList();
    canvas.LastMousePage(70, 20);
    canvas.LastMouseDownScreen(140, 40);
    qint32 type = -7, s1 = -7, s2 = -7, s3 = -7, handle = -7;
    EXPECT_FALSE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));

    // A label made after the first test is found; hidden it is not; a label
    // handed to another point moves the answer there.
    std::shared_ptr<clsGraphLabel> label;
    series->Point(1)->CreatePointLabel(label);
    label->AreaPage()->SetValues(70, 20, 20, 8);
    ASSERT_TRUE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(type, 2052);
    EXPECT_EQ(s2, 1);
    series->Point(1)->PointLabel_Visible(false);
    type = s2 = -7;
    EXPECT_FALSE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
    series->Point(1)->PointLabel(nullptr);
    series->Point(2)->PointLabel(label);
    series->Point(2)->PointLabel_Visible(true);
    ASSERT_TRUE(list.FindSeriesPointLabelAt(canvas, type, s1, s2, s3, handle));
    EXPECT_EQ(s2, 2);
}

} // namespace
