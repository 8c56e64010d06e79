// The record of a series' points that the drawing pass and the extent read in
// place of the point objects: it follows every change to the points, and the
// page rectangles a pass leaves unwritten are the ones the full walk writes.
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace sorvala;

namespace {

using RecordPointPtr = std::shared_ptr<clsSeriesPoint>;

// Sets the shifted X and Y with their error half-lengths, clears Dirty so the point counts as
// calculated, and appends it to the series.
RecordPointPtr AddRecordPoint(clsSeries& series, float x, float y, float xStd, float yStd)
{
    auto point = std::make_shared<clsSeriesPoint>();
    point->SetPointValuesX_Shifted(x, xStd);
    point->SetPointValuesY_Shifted(y, yStd);
    point->Dirty(false);
    series.AppendPoint(point);
    return point;
}

// A graph of fixed ranges with two series; the first holds 40 points.
struct RecordGraph {
    clsGraph graph;
    std::shared_ptr<clsSeries> series;
    std::shared_ptr<clsSeries> other;
    std::vector<RecordPointPtr> points;

    explicit RecordGraph(int count = 40, float step = 1.0f)
    {
        // Automatic min, max and tick are turned off on both axes, so the scale does not follow
        // the data and changes show as changes to the points alone.
        for (clsGraphRange* range : {graph.X1Range().get(), graph.Y1Range().get()}) {
            range->UseAutoMin(false);
            range->UseAutoMax(false);
            range->UseAutoTick(false);
            range->Tick(10.0f);
        }
        graph.X1Range()->Min(-5.0f);
        graph.X1Range()->Max(60.0f);
        graph.Y1Range()->Min(-40.0f);
        graph.Y1Range()->Max(40.0f);
        // Two series: A gets the test points, and B is there to take a point from A in one case.
        series = graph.SeriesList().AddSeries(QStringLiteral("A"), QStringLiteral("A"), &graph);
        other = graph.SeriesList().AddSeries(QStringLiteral("B"), QStringLiteral("B"), &graph);
        for (auto* s : {series.get(), other.get()}) {
            // Style -1 draws lines, as the "a window, lines" case below uses it; both error-bar
            // directions are shown.
            s->PointStyle(-1);
            s->ErrorBarsXVisible(true);
            s->ErrorBarsYVisible(true);
        }
        // Point i sits at x = i·step and y = 20·sin(0.4·i), within ±20 of the Y range. It has an X
        // half-length of 0.8 on every 7th index and a Y half-length of 3 on every 5th, so i = 35
        // has both.
        for (int i = 0; i < count; ++i)
            points.push_back(AddRecordPoint(*series, static_cast<float>(i) * step, 20.0f * std::sin(i * 0.4f),
                                            i % 7 == 0 ? 0.8f : 0.0f, i % 5 == 0 ? 3.0f : 0.0f));
        AddRecordPoint(*other, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    // Clearing the session releases the graph's series and points.
    ~RecordGraph() { graph.Master_ClearSession(); }

    // One series drawn on the line layout; fast: through the record.
    QImage Draw(bool fast, bool antialiased = false)
    {
        // A 400×300 white image drawn at a 1.5 painter scale, so page units and pixels differ.
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.scale(1.5, 1.5);
        const DrawingContext dc(painter, 1.0f);
        clsGraphSetup& setup = *graph.GraphSetup();
        // The frame is drawn and scaled first; then FastPath chooses whether the series is drawn
        // through the record or by walking the points.
        setup.SetLayout(1, 0);
        setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
        setup.DrawGraph(dc, 5.0f, 5.0f, 250.0f, 180.0f, false);
        setup.FastPath(fast);
        // Reducing dense runs and stamping markers are switched off for both paths.
        setup.ReduceDenseRuns(false);
        setup.StampMarkers(false);
        setup.DrawSeries_Line(dc, 1.0f, *series, 2);
        painter.end();
        return image;
    }
};

// The extent as the points themselves give it.
void ExpectedExtent(clsSeries& series, float& minX, float& maxX, float& minY, float& maxY)
{
    bool startedX = false;
    bool startedY = false;
    minX = maxX = minY = maxY = 0.0f;
    const auto offer = [](bool& started, float& lo, float& hi, float v) {
        if (!std::isfinite(v))
            return;
        // The first value taken on an axis sets both ends; later values widen them.
        lo = started ? std::min(lo, v) : v;
        hi = started ? std::max(hi, v) : v;
        started = true;
    };
    for (const auto& point : series.PointCollection()) {
        if (!point->PointPlot_Visible())
            continue;
        const float x = point->XValue_Shifted();
        offer(startedX, minX, maxX, x);
        if (point->PointPlot_ShowErrorBarX()) {
            offer(startedX, minX, maxX, x - point->XValueStd_Shifted());
            offer(startedX, minX, maxX, x + point->XValueStd_Shifted());
        }
        const float y = point->YValue_Shifted();
        offer(startedY, minY, maxY, y);
        if (point->PointPlot_ShowErrorBarY()) {
            offer(startedY, minY, maxY, y - point->YValueStd_Shifted());
            offer(startedY, minY, maxY, y + point->YValueStd_Shifted());
        }
    }
}

} // namespace

TEST(SeriesPlotRecord, FollowsEveryChangeToThePoints)
{
    struct Case {
        const char* Name;
        std::function<void(RecordGraph&)> Change;
        // Remade says whether the change must make the series build its record again.
        bool Remade;
    };
    const std::vector<Case> cases = {
        {"nothing", [](RecordGraph&) {}, false},
        {"points appended", [](RecordGraph& g) {
             AddRecordPoint(*g.series, 45.0f, -30.0f, 0.0f, 2.0f);
             AddRecordPoint(*g.series, 46.0f, 35.0f, 1.0f, 0.0f);
         }, false},
        {"a value", [](RecordGraph& g) { g.points[10]->SetPointValuesY_Shifted(33.0f, 4.0f); }, true},
        {"an error half-length", [](RecordGraph& g) { g.points[3]->SetPointValuesX_Shifted(3.0f, 6.0f); }, true},
        {"a point hidden", [](RecordGraph& g) { g.points[39]->Visible(false); }, true},
        {"a link broken", [](RecordGraph& g) { g.points[20]->LinkedToPrevious(false); }, true},
        {"a pre-shear point", [](RecordGraph& g) {
             g.points[0]->SeriesPointType(clsSeriesPoint::TypePreShear);
             g.series->SCShowPreShear(false);
         }, true},
        {"points reordered", [](RecordGraph& g) {
             for (int i = 0; i < 40; ++i)
                 g.points[static_cast<size_t>(i)]->SetPointValuesXOrder(static_cast<float>(-i), 0.0f);
             g.series->ReOrderPoints();
         }, true},
        {"a point taken by another series", [](RecordGraph& g) { g.other->AppendPoint(g.points[15]); }, true},
        {"a value waiting for its calculation", [](RecordGraph& g) { g.points[8]->Dirty(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordGraph g;
        // A pass makes nothing anew: the appends kept the record.
        g.Draw(true);
        // The count of records made is still 0 after the constructor's appends and one fast draw,
        // so appending kept the existing record.
        const quint64 made = g.series->PlotRecordsMade();
        EXPECT_EQ(made, 0u);
        c.Change(g);
        float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
        // MaxMinXY works from the record; the check against the points' own extent then shows the
        // record follows the change.
        ASSERT_TRUE(g.series->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(g.series->PlotRecordsMade() > made, c.Remade);
        float eMinX = 0.0f, eMaxX = 0.0f, eMinY = 0.0f, eMaxY = 0.0f;
        ExpectedExtent(*g.series, eMinX, eMaxX, eMinY, eMaxY);
        // Exact equality holds because both sides take the same float values through min and max.
        EXPECT_EQ(minX, eMinX);
        EXPECT_EQ(maxX, eMaxX);
        EXPECT_EQ(minY, eMinY);
        EXPECT_EQ(maxY, eMaxY);
        // The walk over the points and the one over the record draw alike.
        const QImage full = g.Draw(false);
        // Drawing by the point walk and through the record must give pixel-identical images.
        const QImage fromRecord = g.Draw(true);
        EXPECT_TRUE(full == fromRecord);
    }
}

TEST(SeriesPlotRecord, PointRectanglesAreThoseOfTheFullWalk)
{
    RecordGraph g;
    // Point 4 is hidden, and point 6 becomes pre-shear while pre-shear is hidden, so neither is
    // placed on the page.
    g.points[4]->Visible(false);
    g.points[6]->SeriesPointType(clsSeriesPoint::TypePreShear);
    g.series->SCShowPreShear(false);
    // The full walk writes each point's rectangle, which is copied as the reference.
    g.Draw(false);
    std::vector<clsAreaSg> written;
    for (const auto& point : g.points)
        written.push_back(*point->AreaPageObject());
    // The pass through the record leaves the rectangles to be written when
    // one is asked for; until then they stand as they were.
    for (const auto& point : g.points)
        point->AreaPageObject()->SetValues(-1.0f, -1.0f, 0.0f, 0.0f);
    // A pass at another scale, then one at the first: the last one counts.
    g.graph.X1Range()->Max(30.0f);
    g.Draw(true);
    g.graph.X1Range()->Max(60.0f);
    g.Draw(true);
    // The fast passes wrote nothing: the sentinel -1 is still in place.
    EXPECT_EQ(g.points[0]->AreaPageObject()->Left(), -1.0f);
    for (size_t i = 0; i < g.points.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(i));
        // AreaPage writes the rectangle when asked, so it must equal the full walk's at the X max
        // of 60; the two unplaced points keep the sentinel.
        const auto area = g.points[i]->AreaPage();
        const bool placed = i != 4 && i != 6;
        EXPECT_EQ(area->Left(), placed ? written[i].Left() : -1.0f);
        EXPECT_EQ(area->Top(), placed ? written[i].Top() : -1.0f);
        EXPECT_EQ(area->Width(), placed ? written[i].Width() : 0.0f);
        EXPECT_EQ(area->Height(), placed ? written[i].Height() : 0.0f);
    }
}

TEST(SeriesPlotRecord, PointsLeavingTheListAreNotHeldByUnwrittenRectangles)
{
    const std::vector<std::function<void(RecordGraph&)>> removals = {
        [](RecordGraph& g) { g.series->ClearPoints(); },
        [](RecordGraph& g) { g.series->PointList().RemoveSpecialPoints(clsSeriesPoint::TypeNormal); },
    };
    for (size_t r = 0; r < removals.size(); ++r) {
        SCOPED_TRACE(static_cast<int>(r));
        RecordGraph g;
        g.Draw(true);
        // The weak pointer watches point 12 without keeping it alive.
        const std::weak_ptr<clsSeriesPoint> kept = g.points[12];
        // The test's own references are dropped, so only the series and any rectangle left
        // unwritten could still hold the point.
        g.points.clear();
        // The first removal clears all points; the second removes points by type, given
        // TypeNormal.
        removals[r](g);
        // An expired pointer means no pending rectangle kept the removed point.
        EXPECT_TRUE(kept.expired());
    }
}

// Points beyond the plot's left and right edges are left out of the walk; what
// shows is the full walk's drawing: runs crossing an edge, breaks and hidden
// points beside it, markers and error bars reaching in.
TEST(SeriesPlotRecord, PointsBeyondTheEdgesLeftOutAlike)
{
    struct Case {
        const char* Name;
        float XMin, XMax;
        qint32 Style;
        std::function<void(RecordGraph&)> Change;
    };
    // 2,000 points 0.02 apart: the plot's edges at 10.5 and 29.5 fall on
    // points 525 and 1475.
    const auto breaks = [](RecordGraph& g) {
        // Breaks and hidden points sit on both sides of each edge point, and also well inside and
        // outside the window.
        for (int i : {100, 500, 524, 527, 1474, 1477, 1800})
            g.points[static_cast<size_t>(i)]->LinkedToPrevious(false);
        for (int i : {450, 523, 526, 1475, 1478, 1850})
            g.points[static_cast<size_t>(i)]->Visible(false);
    };
    const std::vector<Case> cases = {
        {"a window, lines", 10.5f, 29.5f, -1, [](RecordGraph&) {}},
        {"a window, markers", 10.5f, 29.5f, 1, [](RecordGraph&) {}},
        {"breaks and hidden points at the edges", 10.5f, 29.5f, 0, breaks},
        {"only the left edge", 20.0f, 60.0f, 2, breaks},
        {"breaks just beyond the edges", 10.52f, 29.48f, 1, breaks},
        {"only the right edge", -5.0f, 9.5f, 3, [](RecordGraph&) {}},
        {"nothing inside", 100.0f, 120.0f, 1, [](RecordGraph&) {}},
        {"steps of equal X", 10.5f, 29.5f, 1, [](RecordGraph& g) {
             // Each even point takes its odd neighbour's X: point 10 moves to 0.22, the X of point
             // 11, so points come in pairs of equal X.
             for (int i = 0; i < 2000; i += 2)
                 g.points[static_cast<size_t>(i)]->SetPointValuesX_Shifted(static_cast<float>(i + 1) * 0.02f, 0.0f);
         }},
        {"X error bars drawn (no window)", 10.5f, 29.5f, 1, [](RecordGraph& g) {
             g.series->ErrorBarsXVisible(true);
             // Point 500 moves to x = 5 with an X half-length of 9, so its bar reaches 14, across
             // the left edge at 10.5.
             g.points[500]->SetPointValuesX_Shifted(5.0f, 9.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // 2,000 points at step 0.02 run from x = 0 to 39.98.
        RecordGraph g(2000, 0.02f);
        g.graph.X1Range()->Min(c.XMin);
        g.graph.X1Range()->Max(c.XMax);
        g.series->PointStyle(c.Style);
        g.series->PointSize(3.0f);
        // X error bars are off for every case except the one whose change turns them back on.
        g.series->ErrorBarsXVisible(false);
        c.Change(g);
        // Both paths must match with and without antialiasing.
        for (const bool antialiased : {false, true}) {
            const QImage full = g.Draw(false, antialiased);
            const QImage fromRecord = g.Draw(true, antialiased);
            EXPECT_TRUE(full == fromRecord) << antialiased;
        }
        // The rectangles of the points left out are written all the same.
        RecordGraph h(2000, 0.02f);
        h.graph.X1Range()->Min(c.XMin);
        h.graph.X1Range()->Max(c.XMax);
        h.series->PointSize(3.0f);
        h.series->ErrorBarsXVisible(false);
        c.Change(h);
        // After a fast pass, AreaPage writes the first and last points' rectangles on demand. In
        // most cases both points lie outside the window, and these must equal what the full walk
        // then writes.
        h.Draw(true);
        const clsAreaSg first = *h.points[0]->AreaPage();
        const clsAreaSg last = *h.points[1999]->AreaPage();
        h.Draw(false);
        EXPECT_EQ(first.Left(), h.points[0]->AreaPageObject()->Left());
        EXPECT_EQ(first.Top(), h.points[0]->AreaPageObject()->Top());
        EXPECT_EQ(last.Left(), h.points[1999]->AreaPageObject()->Left());
        EXPECT_EQ(last.Width(), h.points[1999]->AreaPageObject()->Width());
    }
}
