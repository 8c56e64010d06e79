// Line and bar series on the recording device: runs, drawing order, the
// reference fan, overlays, clips, bar slots, error bars and the axis lines.
#include "graph/clsGraphSetup.h"

#include "app/clsApplication.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/modCanvas.h"
#include "graph/clsGraphLabel.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "datafile/clsEqn.h"
#include "model/clsDataPoint.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "support/RecordingPaintDevice.h"

#include "GraphDrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sorvala;
using test::AddValuePoint;
using test::RecordedEvent;
using test::RecordingCanvas;

namespace {

constexpr double kSeriesDrawTol = 1e-3;

// Pens of their own colours, so the recording names them.
constexpr qint32 kLineRGB = 0x0000C8;   // red 200
constexpr qint32 kMarkerRGB = 0x00C800; // green 200
constexpr qint32 kErrorRGB = 0xC80000;  // blue 200
constexpr qint32 kFitRGB = 0x00C8C8;    // yellow

void FixSeriesDrawRange(clsGraphRange& range, float min, float max)
{
    range.Min(min);
    range.Max(max);
    range.UseAutoMin(false);
    range.UseAutoMax(false);
}

std::shared_ptr<clsGDIPen> Pen(qint32 rgb, float width = 0.3f)
{
    auto pen = std::make_shared<clsGDIPen>();
    pen->ColourRGB(rgb);
    pen->PenWidth(width);
    return pen;
}

// A pen of a palette colour: only palette colours take the pen's alpha, and the
// series' own pens are of palette colours.
std::shared_ptr<clsGDIPen> PalettePen(qint32 colourIndex)
{
    auto pen = std::make_shared<clsGDIPen>();
    pen->ColourIndex(colourIndex);
    pen->PenWidth(0.3f);
    return pen;
}

// A point holding one user value per (x, y), in this data order.
std::shared_ptr<clsSeriesPoint> AddValuesPoint(clsSeries& series, const QList<QPointF>& values)
{
    auto point = std::make_shared<clsSeriesPoint>();
    point->SeriesPointType(clsSeriesPoint::TypeNormal);
    series.AppendPoint(point);
    for (const QPointF& v : values) {
        auto value = std::make_shared<clsDataPoint>();
        value->SetZZValues(static_cast<float>(v.x()), static_cast<float>(v.y()), QStringLiteral("u"));
        point->AddDataPoint(value);
    }
    return point;
}

// A graph whose setup has a fixed plot area of 100 × 100 mm at (20, 10)
// inside a graph rectangle (10, 5, 130, 120), X 0..10 and Y 0..100.
struct SeriesStage {
    clsGraph graph;
    RecordingCanvas canvas{10.0};
    clsGraphSetup& setup = *graph.GraphSetup();

    explicit SeriesStage(qint32 drawType = 1)
    {
        FixSeriesDrawRange(*graph.X1Range(), 0.0f, 10.0f);
        FixSeriesDrawRange(*graph.Y1Range(), 0.0f, 100.0f);
        setup.SetLayout(drawType, 0);
        setup.SetScales(graph.X1Range(), graph.Y1Range(), graph.Y2Range());
        *setup.DataArea() = clsAreaSg(20.0f, 10.0f, 100.0f, 100.0f);
        *setup.AreaPage() = clsAreaSg(10.0f, 5.0f, 130.0f, 120.0f);
    }
    std::shared_ptr<clsSeries> AddSeries(const QString& name, qint32 pointStyle = -1)
    {
        auto series = graph.SeriesList().AddSeries(name, name, &graph);
        series->LinePen(Pen(kLineRGB));
        series->PointPen(Pen(kMarkerRGB));
        series->ErrorBarsPen(Pen(kErrorRGB));
        series->FitLinePen(Pen(kFitRGB, 0.5f));
        series->LinkPensToLinePen(false);
        series->PointStyle(pointStyle);
        series->PointSize(2.0f);
        return series;
    }
    QList<RecordedEvent> Strokes(qint32 rgb)
    {
        const QColor c(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
        QList<RecordedEvent> found;
        for (const RecordedEvent& e : canvas.Events())
            if (e.EventKind == RecordedEvent::Stroke && e.Colour.rgb() == c.rgb())
                found.append(e);
        return found;
    }
    // The graph's own bar groups (the points find their brushes there).
    std::shared_ptr<clsSeriesGroupList> Groups()
    {
        return std::shared_ptr<clsSeriesGroupList>(std::shared_ptr<void>(), &graph.SeriesList().SeriesGroupList());
    }
    QList<RecordedEvent> Clips()
    {
        return canvas.EventsOf(RecordedEvent::Clip);
    }
};

// Page point of a graph point in the stage.
QPointF Page(float x, float y)
{
    return QPointF(20.0 + 10.0 * x, 110.0 - y);
}

void ExpectPoints(const QList<QPointF>& actual, const QList<QPointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), kSeriesDrawTol) << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), kSeriesDrawTol) << i;
    }
}

} // namespace

TEST(LineSeriesDrawing, RunsFollowVisibilityAndLinks)
{
    struct P {
        float X, Y;
        bool Visible = true;
        bool Linked = true;
    };
    struct Case {
        const char* Name;
        QList<P> Points;
        QList<QList<int>> Polylines;
    };
    const Case cases[] = {
        {"one point draws no line", {{1, 10}}, {}},
        {"a hidden point neither adds nor breaks", {{1, 10}, {2, 20, false}, {3, 30}}, {{0, 2}}},
        {"an unlinked point ends the line before it", {{1, 10}, {2, 20}, {3, 30, true, false}, {4, 40}},
         {{0, 1}, {2, 3}}},
        {"an unlinked first point changes nothing", {{1, 10, true, false}, {2, 20}, {3, 30}}, {{0, 1, 2}}},
        {"an unlinked last point stands alone", {{1, 10}, {2, 20}, {3, 30, true, false}}, {{0, 1}}},
        {"a lone point between breaks", {{1, 10}, {2, 20, true, false}, {3, 30, true, false}, {4, 40}}, {{2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SeriesStage stage;
        auto series = stage.AddSeries("S");
        for (const P& p : c.Points) {
            auto point = AddValuePoint(*series, p.X, p.Y);
            point->Visible(p.Visible);
            point->LinkedToPrevious(p.Linked);
        }
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        const QList<RecordedEvent> lines = stage.Strokes(kLineRGB);
        ASSERT_EQ(lines.size(), c.Polylines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QList<QPointF> expected;
            for (int k : c.Polylines[i])
                expected.append(Page(c.Points[k].X, c.Points[k].Y));
            ExpectPoints(lines[i].Points, expected);
        }
        // Every plotted point knows its square on the page.
        for (qint32 i = 0; i < series->PointCount(); ++i) {
            if (!c.Points[i].Visible)
                continue;
            const QPointF p = Page(c.Points[i].X, c.Points[i].Y);
            const clsAreaSg& a = *series->Point(i)->AreaPage();
            EXPECT_NEAR(a.Left(), p.x() - 1.0, kSeriesDrawTol);
            EXPECT_NEAR(a.Top(), p.y() - 1.0, kSeriesDrawTol);
            EXPECT_NEAR(a.Width(), 2.0, kSeriesDrawTol);
        }
    }
}

// A point whose values nobody worked out ("n/a" in a table) is drawn
// nowhere: no marker, error bar or label, no square to find it by, and the
// line breaks where it stands, as it would at a missing value. Both walks,
// over the points and over the series' record, draw the same, and the
// series' extent leaves such a point out.
TEST(LineSeriesDrawing, PointsWithoutValuesAreDrawnNowhereAndBreakTheLine)
{
    struct P {
        float X, Y;
        bool Missing = false;
        bool Visible = true;
        bool Linked = true;
    };
    struct Case {
        const char* Name;
        QList<P> Points;
        QList<QList<int>> Polylines;
    };
    const Case cases[] = {
        {"a missing point breaks the line", {{1, 10}, {2, 0, true}, {3, 30}, {4, 40}}, {{2, 3}}},
        {"a missing first point", {{1, 0, true}, {2, 20}, {3, 30}}, {{1, 2}}},
        {"a missing last point", {{1, 10}, {2, 20}, {3, 0, true}}, {{0, 1}}},
        {"a hidden missing point neither adds nor breaks", {{1, 10}, {2, 0, true, false}, {3, 30}}, {{0, 2}}},
        {"a break carries over a hidden point",
         {{1, 10}, {2, 20}, {3, 0, true}, {4, 40, false, false}, {5, 50}, {6, 60}},
         {{0, 1}, {4, 5}}},
        {"missing points only", {{1, 0, true}, {2, 0, true}}, {}},
    };
    for (const Case& c : cases) {
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (fast ? ", the record" : ", the points"));
            SeriesStage stage;
            stage.setup.FastPath(fast);
            auto series = stage.AddSeries("S", 3);
            series->ErrorBarsYVisible(true);
            for (const P& p : c.Points) {
                auto point = p.Missing ? test::AddMissingPoint(*series) : AddValuePoint(*series, p.X, p.Y, 0.0f, 5.0f);
                point->Visible(p.Visible);
                point->LinkedToPrevious(p.Linked);
                point->PointLabel_Visible(true);
            }
            EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
            const QList<RecordedEvent> lines = stage.Strokes(kLineRGB);
            ASSERT_EQ(lines.size(), c.Polylines.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QList<QPointF> expected;
                for (int k : c.Polylines[i])
                    expected.append(Page(c.Points[k].X, c.Points[k].Y));
                ExpectPoints(lines[i].Points, expected);
            }
            // One marker, one error bar and one label per point that has a place.
            QList<QPointF> placed;
            QStringList labels;
            for (qsizetype i = 0; i < c.Points.size(); ++i) {
                const P& p = c.Points[i];
                EXPECT_EQ(series->Point(static_cast<qint32>(i))->PointPlot_Available(), !p.Missing) << i;
                if (!p.Missing)
                    labels.append(FormatAutoDecimals(p.Y));
                if (!p.Missing && p.Visible)
                    placed.append(Page(p.X, p.Y));
            }
            const QList<RecordedEvent> markers = stage.Strokes(kMarkerRGB);
            ASSERT_EQ(markers.size(), placed.size());
            for (qsizetype m = 0; m < markers.size(); ++m) {
                EXPECT_NEAR(markers[m].Bounds.center().x(), placed[m].x(), kSeriesDrawTol) << m;
                EXPECT_NEAR(markers[m].Bounds.center().y(), placed[m].y(), kSeriesDrawTol) << m;
            }
            // An error bar is three strokes: the bar and its two caps.
            EXPECT_EQ(stage.Strokes(kErrorRGB).size(), 3 * placed.size());
            QStringList texts;
            for (const RecordedEvent& e : stage.canvas.EventsOf(RecordedEvent::Text))
                texts.append(e.TextString);
            labels.sort();
            texts.sort();
            EXPECT_EQ(texts, labels);
            for (qsizetype i = 0; i < c.Points.size(); ++i) {
                if (!c.Points[i].Missing)
                    continue;
                const clsAreaSg& a = *series->Point(static_cast<qint32>(i))->AreaPage();
                EXPECT_EQ(a.Width(), 0.0f) << i;
                EXPECT_EQ(a.Height(), 0.0f) << i;
            }
            // The extent, from the record and from a walk that also collects
            // the axis titles: the shown points' values and their bars alone.
            for (const bool titles : {false, true}) {
                SCOPED_TRACE(titles ? "with titles" : "from the record");
                clsStringList titleList;
                float minX = -1.0f, maxX = -1.0f, minY = -1.0f, maxY = -1.0f;
                const bool extent =
                    series->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, titles ? &titleList : nullptr, nullptr);
                if (placed.isEmpty()) {
                    EXPECT_FALSE(extent);
                    continue;
                }
                EXPECT_TRUE(extent);
                float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
                for (const P& p : c.Points) {
                    if (p.Missing || !p.Visible)
                        continue;
                    lowX = std::min(lowX, p.X);
                    highX = std::max(highX, p.X);
                    lowY = std::min(lowY, p.Y - 5.0f);
                    highY = std::max(highY, p.Y + 5.0f);
                }
                EXPECT_EQ(minX, lowX);
                EXPECT_EQ(maxX, highX);
                EXPECT_EQ(minY, lowY);
                EXPECT_EQ(maxY, highY);
            }
        }
    }
}

// The single values of a point, drawn when they are not averaged: one nobody
// worked out gets no marker, and the faint line breaks there.
TEST(LineSeriesDrawing, SubPointsBreakAtAValueNobodyWorkedOut)
{
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        SeriesStage stage;
        stage.setup.FastPath(fast);
        stage.graph.AveragingMethod(0);
        auto series = stage.AddSeries("S", 3);
        series->LinePen(PalettePen(32));
        series->PointPen(PalettePen(16));
        auto point = AddValuesPoint(*series, {{1, 10}});
        point->AddDataPoint(test::MissingValue());
        for (const QPointF& v : {QPointF(3, 30), QPointF(4, 40)}) {
            auto value = std::make_shared<clsDataPoint>();
            value->SetZZValues(static_cast<float>(v.x()), static_cast<float>(v.y()), QStringLiteral("u"));
            point->AddDataPoint(value);
        }
        ASSERT_TRUE(point->PointPlot_SubPoints());
        ASSERT_TRUE(point->PointPlot_Available());
        ASSERT_FALSE(point->ValAvailable(1));
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        const QColor line(0, 0, 255);
        const QColor marker(0, 255, 0);
        QList<RecordedEvent> lines, markers;
        for (const RecordedEvent& e : stage.canvas.EventsOf(RecordedEvent::Stroke)) {
            if (e.Colour.rgb() == line.rgb())
                lines.append(e);
            else if (e.Colour.rgb() == marker.rgb())
                markers.append(e);
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].Colour.alpha(), 60);
        ExpectPoints(lines[0].Points, {Page(3, 30), Page(4, 40)});
        ASSERT_EQ(markers.size(), 3);
        const QPointF at[] = {Page(1, 10), Page(3, 30), Page(4, 40)};
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(markers[m].Bounds.center().x(), at[m].x(), kSeriesDrawTol) << m;
            EXPECT_NEAR(markers[m].Bounds.center().y(), at[m].y(), kSeriesDrawTol) << m;
        }
    }
}

// A point's values drawn as a cluster around their mean: a value nobody
// worked out gets no cluster marker.
TEST(LineSeriesDrawing, ClusterMarkersLeaveOutAValueNobodyWorkedOut)
{
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        SeriesStage stage;
        stage.setup.FastPath(fast);
        stage.graph.AveragingMethod(1);
        stage.graph.SeriesShowDataClusters(true);
        auto series = stage.AddSeries("S", 3);
        series->PointPen(PalettePen(16));
        auto point = AddValuesPoint(*series, {{1, 10}});
        point->AddDataPoint(test::MissingValue());
        auto value = std::make_shared<clsDataPoint>();
        value->SetZZValues(3.0f, 30.0f, QStringLiteral("u"));
        point->AddDataPoint(value);
        ASSERT_TRUE(point->PointPlot_Available());
        ASSERT_TRUE(point->PointPlot_ShowDataClusters());
        ASSERT_FALSE(point->ValAvailable(1));
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        QList<RecordedEvent> clusters;
        for (const RecordedEvent& e : stage.canvas.EventsOf(RecordedEvent::Stroke))
            if (e.Colour.rgb() == QColor(0, 255, 0).rgb() && e.Colour.alpha() == 48)
                clusters.append(e);
        ASSERT_EQ(clusters.size(), 2);
        const QPointF at[] = {Page(1, 10), Page(3, 30)};
        for (int m = 0; m < 2; ++m) {
            EXPECT_NEAR(clusters[m].Bounds.center().x(), at[m].x(), kSeriesDrawTol) << m;
            EXPECT_NEAR(clusters[m].Bounds.center().y(), at[m].y(), kSeriesDrawTol) << m;
        }
    }
}

// A point drawn with its values, then made again without any (as a rebuild
// does when an option now reads them where no step has them): its square on
// the page goes with them, whichever walk drew it.
TEST(LineSeriesDrawing, APointThatLosesItsValuesLosesItsSquare)
{
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "the record" : "the points");
        SeriesStage stage;
        stage.setup.FastPath(fast);
        auto series = stage.AddSeries("S", 3);
        AddValuePoint(*series, 1, 10);
        auto point = AddValuesPoint(*series, {{2, 20}});
        AddValuePoint(*series, 3, 30);
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        ASSERT_GT(point->AreaPage()->Width(), 0.0f);
        EXPECT_NEAR(point->AreaPage()->MiddleX(), Page(2, 20).x(), kSeriesDrawTol);

        point->ReCreate_Start();
        point->AddDataPoint(test::MissingValue());
        ASSERT_FALSE(point->PointPlot_Available());
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        const clsAreaSg& area = *point->AreaPage();
        EXPECT_EQ(area.Width(), 0.0f);
        EXPECT_EQ(area.Height(), 0.0f);
        EXPECT_FALSE(area.PointInArea(static_cast<float>(Page(2, 20).x()), static_cast<float>(Page(2, 20).y())));
    }
}

TEST(LineSeriesDrawing, MarkersLastErrorBarsWithoutMarkerAndClips)
{
    for (qint32 style : {1, -1}) {
        SCOPED_TRACE(style);
        SeriesStage stage;
        auto series = stage.AddSeries("S", style);
        series->ErrorBarsYVisible(true);
        AddValuePoint(*series, 2, 20, 0.0f, 5.0f);
        AddValuePoint(*series, 4, 40, 0.0f, 5.0f);
        AddValuePoint(*series, 30, 50); // off the plot to the right
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        const QList<RecordedEvent> events = stage.canvas.Events();
        qsizetype lastLine = -1, firstMarker = events.size(), firstError = events.size();
        const QColor line(200, 0, 0), marker(0, 200, 0), error(0, 0, 200);
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].EventKind != RecordedEvent::Stroke)
                continue;
            if (events[i].Colour.rgb() == line.rgb())
                lastLine = i;
            if (events[i].Colour.rgb() == marker.rgb())
                firstMarker = std::min(firstMarker, i);
            if (events[i].Colour.rgb() == error.rgb())
                firstError = std::min(firstError, i);
        }
        ASSERT_GE(lastLine, 0);
        EXPECT_GT(firstError, lastLine);
        EXPECT_EQ(stage.Strokes(kErrorRGB).size(), 6); // two bars with two caps each
        if (style == 1)
            EXPECT_GT(firstMarker, lastLine);
        else
            EXPECT_EQ(stage.Strokes(kMarkerRGB).size(), 0);
        // The line towards the off-scale point is drawn to it; the clip cuts it.
        const RecordedEvent polyline = stage.Strokes(kLineRGB).last();
        EXPECT_NEAR(polyline.Points.last().x(), Page(30, 50).x(), kSeriesDrawTol);
        // Clip: the data area, then the graph rectangle, left in force.
        const QList<RecordedEvent> clips = stage.Clips();
        ASSERT_EQ(clips.size(), 2);
        EXPECT_EQ(clips[0].ClipRect, QRectF(20, 10, 100, 100));
        EXPECT_EQ(clips[1].ClipRect, QRectF(10, 5, 130, 120));
    }
    SeriesStage empty;
    auto none = empty.AddSeries("none", 1);
    EXPECT_FALSE(empty.setup.DrawSeries_Line(empty.canvas.dc(), 1.0f, *none, 1));
    EXPECT_TRUE(empty.Clips().isEmpty());
}

// Not averaged, each point's values are joined by a faint line in data order
// and each value gets a marker over the lines; a point of one value leaves its
// run open for the next point's values.
TEST(LineSeriesDrawing, SubPointRunsAreFaintInDataOrder)
{
    struct P {
        QList<QPointF> Values;
        bool Visible = true;
    };
    struct Case {
        const char* Name;
        QList<P> Points;
        QList<QList<QPointF>> Runs;
    };
    const Case cases[] = {
        {"each point's values in data order",
         {{{{3, 30}, {1, 10}, {2, 20}}}, {{{6, 60}, {5, 50}}}},
         {{{3, 30}, {1, 10}, {2, 20}}, {{6, 60}, {5, 50}}}},
        {"a one-value point joins the next point's values",
         {{{{1, 10}}}, {{{4, 40}, {5, 50}}}},
         {{{1, 10}, {4, 40}, {5, 50}}}},
        {"a one-value last point draws no line", {{{{1, 10}, {2, 20}}}, {{{7, 70}}}}, {{{1, 10}, {2, 20}}}},
        {"a hidden point neither joins nor breaks",
         {{{{1, 10}}}, {{{9, 90}, {8, 80}}, false}, {{{4, 40}, {5, 50}}}},
         {{{1, 10}, {4, 40}, {5, 50}}}},
    };
    const QColor line(0, 0, 255);   // palette 32
    const QColor marker(0, 255, 0); // palette 16
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SeriesStage stage;
        stage.graph.AveragingMethod(0);
        auto series = stage.AddSeries("S", 3);
        series->LinePen(PalettePen(32));
        series->PointPen(PalettePen(16));
        QList<QPointF> shown;
        for (const P& p : c.Points) {
            AddValuesPoint(*series, p.Values)->Visible(p.Visible);
            if (p.Visible)
                shown.append(p.Values);
        }
        ASSERT_TRUE(series->Point(0)->PointPlot_SubPoints());
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));

        QList<RecordedEvent> lines, markers;
        qsizetype lastLine = -1, firstMarker = -1;
        const QList<RecordedEvent> events = stage.canvas.Events();
        for (qsizetype i = 0; i < events.size(); ++i) {
            const RecordedEvent& e = events[i];
            if (e.EventKind != RecordedEvent::Stroke)
                continue;
            if (e.Colour.rgb() == line.rgb()) {
                lines.append(e);
                lastLine = i;
            } else if (e.Colour.rgb() == marker.rgb()) {
                markers.append(e);
                if (firstMarker < 0)
                    firstMarker = i;
            }
        }
        ASSERT_EQ(lines.size(), c.Runs.size());
        for (qsizetype r = 0; r < lines.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(lines[r].Colour.alpha(), 60);
            QList<QPointF> expected;
            for (const QPointF& v : c.Runs[r])
                expected.append(Page(static_cast<float>(v.x()), static_cast<float>(v.y())));
            ExpectPoints(lines[r].Points, expected);
        }
        // One opaque marker per shown value, in data order, over every line.
        ASSERT_EQ(markers.size(), shown.size());
        EXPECT_GT(firstMarker, lastLine);
        for (qsizetype m = 0; m < markers.size(); ++m) {
            SCOPED_TRACE(m);
            EXPECT_EQ(markers[m].Colour.alpha(), 255);
            const QPointF at = Page(static_cast<float>(shown[m].x()), static_cast<float>(shown[m].y()));
            EXPECT_NEAR(markers[m].Bounds.center().x(), at.x(), kSeriesDrawTol);
            EXPECT_NEAR(markers[m].Bounds.center().y(), at.y(), kSeriesDrawTol);
        }
        EXPECT_EQ(series->LinePen()->Alpha(), 255);
        // A point's square stands on its means, which get no marker of their own.
        const auto first = series->Point(0);
        const QPointF mean = Page(first->XValue_Shifted(), first->YValue_Shifted());
        EXPECT_NEAR(first->AreaPage()->MiddleX(), mean.x(), kSeriesDrawTol);
        EXPECT_NEAR(first->AreaPage()->MiddleY(), mean.y(), kSeriesDrawTol);
    }
}

// Averaged with clusters shown: every value of a point is a faint marker,
// drawn before the line through the means; the means' markers come last.
TEST(LineSeriesDrawing, ClusterMarkersBeforeTheLineAndTheMarkersLast)
{
    SeriesStage stage;
    stage.graph.AveragingMethod(1);
    stage.graph.SeriesShowDataClusters(true);
    auto series = stage.AddSeries("S", 3);
    series->LinePen(PalettePen(32));
    series->PointPen(PalettePen(16));
    const QList<QList<QPointF>> values = {{{1, 10}, {3, 30}}, {{4, 40}, {6, 60}, {5, 50}}};
    for (const auto& v : values)
        AddValuesPoint(*series, v)->YValue_Shifted(); // worked out, as a pass finds its points
    ASSERT_TRUE(series->Point(0)->PointPlot_ShowDataClusters());
    EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));

    // Kinds in drawing order: C a cluster marker, L the line, M a mean's marker.
    QString order;
    QList<RecordedEvent> clusters, means;
    for (const RecordedEvent& e : stage.canvas.Events()) {
        if (e.EventKind != RecordedEvent::Stroke)
            continue;
        if (e.Colour.rgb() == QColor(0, 0, 255).rgb()) {
            order += QLatin1Char('L');
            EXPECT_EQ(e.Colour.alpha(), 255);
            ExpectPoints(e.Points, {Page(2, 20), Page(5, 50)});
        } else if (e.Colour.rgb() == QColor(0, 255, 0).rgb()) {
            const bool faint = e.Colour.alpha() == 48;
            EXPECT_TRUE(faint || e.Colour.alpha() == 255) << e.Colour.alpha();
            order += faint ? QLatin1Char('C') : QLatin1Char('M');
            (faint ? clusters : means).append(e);
        }
    }
    EXPECT_EQ(order, QStringLiteral("CCCCCLMM"));
    QList<QPointF> expected;
    for (const auto& v : values)
        expected.append(v);
    ASSERT_EQ(clusters.size(), expected.size());
    for (qsizetype i = 0; i < clusters.size(); ++i) {
        SCOPED_TRACE(i);
        const QPointF at = Page(static_cast<float>(expected[i].x()), static_cast<float>(expected[i].y()));
        EXPECT_NEAR(clusters[i].Bounds.center().x(), at.x(), kSeriesDrawTol);
        EXPECT_NEAR(clusters[i].Bounds.center().y(), at.y(), kSeriesDrawTol);
    }
    ASSERT_EQ(means.size(), 2);
    EXPECT_NEAR(means[1].Bounds.center().x(), Page(5, 50).x(), kSeriesDrawTol);
    EXPECT_EQ(series->PointPen()->Alpha(), 255);
}

TEST(LineSeriesDrawing, ManualGraphFanIsDrawnBySeriesInTheirColours)
{
    SeriesStage stage;
    stage.graph.GraphIsManual(true);
    const qint32 colours[] = {0x0000C8, 0x00C800, 0xC80000};
    std::vector<std::shared_ptr<clsSeries>> series;
    for (int i = 0; i < 3; ++i) {
        series.push_back(stage.AddSeries(QStringLiteral("S%1").arg(i)));
        series.back()->LinePen(Pen(colours[i]));
        AddValuePoint(*series.back(), 1, 1);
    }
    for (const auto& s : series)
        stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *s, 3);
    QList<RecordedEvent> fan;
    for (const RecordedEvent& e : stage.canvas.Events())
        if (e.EventKind == RecordedEvent::Stroke && std::fabs(e.Width - 0.1) < 1e-6)
            fan.append(e);
    ASSERT_EQ(fan.size(), 30);
    // The last ten are the third series' colour; each starts at the origin and
    // ends at (10, 10 i) or (10, 10 / i).
    for (int k = 20; k < 30; ++k)
        EXPECT_EQ(fan[k].Colour.rgb(), QColor(0, 0, 200).rgb());
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        ExpectPoints(fan[2 * (i - 1)].Points, {Page(0, 0), Page(10, 10.0f * i)});
        ExpectPoints(fan[2 * (i - 1) + 1].Points, {Page(0, 0), Page(10, 10.0f / i)});
    }
}

TEST(LineSeriesDrawing, TrendLineOnlyForOrdinaryTypesAtSixTenthsOfTheFitPen)
{
    for (qint32 type : {16, 33, 34, 35}) {
        SCOPED_TRACE(type);
        SeriesStage stage;
        auto series = stage.AddSeries("S");
        series->TrendLineShow(true);
        series->TrendLineOrder(2);
        series->AnalysisTypeID(type);
        QList<QPointF> values;
        for (int i = 1; i <= 5; ++i) {
            AddValuePoint(*series, static_cast<float>(i), 10.0f * i + (i % 2));
            values.append(QPointF(i, 10.0 * i + (i % 2)));
        }
        // The series' own fit, as the extent step of a pass leaves it.
        auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
        ASSERT_TRUE(fit->CalculateTrendLine(values, 5, 2));
        series->Trendline(fit);
        series->SeriesRangeX()->Min(1.0f);
        series->SeriesRangeX()->Max(5.0f);
        stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1);
        QList<RecordedEvent> trend;
        for (const RecordedEvent& e : stage.Strokes(kFitRGB))
            if (std::fabs(e.Width - 0.3) < 1e-6)
                trend.append(e);
        EXPECT_EQ(trend.isEmpty(), type != 16);
    }
}

TEST(LineSeriesDrawing, ShearCellCirclesBeforeLociWallFrictionLocusOnly)
{
    constexpr qint32 kMohrRGB = 0xC800C8;
    for (qint32 type : {33, 34, 35}) {
        SCOPED_TRACE(type);
        SeriesStage stage;
        auto series = stage.AddSeries("S");
        series->SCMohrPen(Pen(kMohrRGB));
        series->AnalysisTypeID(type);
        series->SCShowMohr1(true);
        series->SCShowMohr2(true);
        series->SCShowYieldLoci(true);
        series->SetMohrCircles(true, 3.0f, 2.0f, true, 5.0f, 4.0f);
        QList<QPointF> values;
        for (int i = 1; i <= 4; ++i) {
            AddValuePoint(*series, static_cast<float>(i), 10.0f * i + (i % 2));
            values.append(QPointF(i, 10.0 * i + (i % 2)));
        }
        auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
        ASSERT_TRUE(fit->CalculateTrendLine(values, 4, 2));
        series->Trendline(fit);
        series->SeriesRangeX()->Min(1.0f);
        series->SeriesRangeX()->Max(4.0f);
        stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1);
        const QColor mohr(200, 0, 200), locus(200, 200, 0);
        qsizetype lastCircle = -1, firstLocus = -1, circles = 0;
        const QList<RecordedEvent> events = stage.canvas.Events();
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].EventKind != RecordedEvent::Stroke)
                continue;
            if (events[i].Colour.rgb() == mohr.rgb()) {
                lastCircle = i;
                ++circles;
            }
            if (events[i].Colour.rgb() == locus.rgb() && firstLocus < 0)
                firstLocus = i;
        }
        // Type 35 has no fitted lines of its own to draw.
        EXPECT_EQ(firstLocus >= 0, type != 35);
        if (type == 34) {
            EXPECT_EQ(circles, 0);
        } else {
            EXPECT_EQ(circles, 2);
            if (type == 33) {
                EXPECT_LT(lastCircle, firstLocus);
            }
        }
    }
}

TEST(BarSeriesDrawing, SlotsCentringHiddenPointsAndNegativeBars)
{
    SeriesStage stage(2);
    FixSeriesDrawRange(*stage.graph.Y1Range(), -50.0f, 50.0f);
    auto groups = stage.Groups();
    auto a = stage.AddSeries("A");
    auto b = stage.AddSeries("B");
    const char* ids[] = {"G0", "G1", "G2", "G3"};
    // A has a bar in every group; B in groups 0, 1 and 3, its group 1 bar hidden.
    for (int g = 0; g < 4; ++g) {
        auto p = AddValuePoint(*a, 0, g == 2 ? -20.0f : 10.0f * (g + 1), 0.0f, g == 0 ? 4.0f : 0.0f);
        p->GroupIDStr(QString::fromLatin1(ids[g]));
        groups->AddSeriesPoint(p);
    }
    for (int g : {0, 1, 3}) {
        auto p = AddValuePoint(*b, 0, 5.0f);
        p->GroupIDStr(QString::fromLatin1(ids[g]));
        p->Visible(g != 1);
        groups->AddSeriesPoint(p);
    }
    a->ErrorBarsYVisible(true);
    stage.setup.SetBarValues(groups);
    groups->ClearPlotCounts();
    EXPECT_TRUE(stage.setup.DrawSeries_Bar(stage.canvas.dc(), 1.0f, *a, 2));
    EXPECT_TRUE(stage.setup.DrawSeries_Bar(stage.canvas.dc(), 1.0f, *b, 2));
    auto bar = [&](const std::shared_ptr<clsSeries>& s, int i) { return *s->Point(i)->AreaPage(); };
    // 25 mm slots, a 20 mm block 2.5 mm in, 10 mm bar slots, 8 mm bars.
    EXPECT_NEAR(bar(a, 0).Left(), 20.0 + 3.5, kSeriesDrawTol);
    EXPECT_NEAR(bar(a, 0).Width(), 8.0, kSeriesDrawTol);
    EXPECT_NEAR(bar(b, 0).Left(), 20.0 + 13.5, kSeriesDrawTol);
    // Group 2 has A's bar only: centred in its slot (50..75 mm).
    EXPECT_NEAR(bar(a, 2).Left() + bar(a, 2).Width() / 2.0, 20.0 + 62.5, kSeriesDrawTol);
    // B's hidden bar took no slot: group 1's counts show one bar placed.
    EXPECT_EQ(groups->BarGroupPlotCount(1), 1);
    // The negative bar hangs from the zero line (page y 60) down 20 mm.
    EXPECT_NEAR(bar(a, 2).Top(), 60.0, kSeriesDrawTol);
    EXPECT_NEAR(bar(a, 2).Height(), 20.0, kSeriesDrawTol);
    // Y error bar on the value end (y 50), caps two thirds of the bar's width.
    const QList<RecordedEvent> err = stage.Strokes(kErrorRGB);
    ASSERT_EQ(err.size(), 3);
    ExpectPoints(err[0].Points, {QPointF(27.5, 54.0), QPointF(27.5, 46.0)});
    EXPECT_NEAR(err[1].Points[1].x() - err[1].Points[0].x(), 8.0 * 2.0 / 3.0, kSeriesDrawTol);
    // Without points or groups nothing is drawn.
    SeriesStage empty(2);
    auto c = empty.AddSeries("C");
    EXPECT_FALSE(empty.setup.DrawSeries_Bar(empty.canvas.dc(), 1.0f, *c, 1));
    EXPECT_TRUE(empty.canvas.Events().isEmpty());
}

// A value that is not available (an equation in error, "n/a" in a table) draws
// no bar, not a bar at 0 nor at a value left over; it keeps its slot, so the
// bars around it and those of the next series stand where they would.
TEST(BarSeriesDrawing, UnavailableValuesDrawNoBar)
{
    SeriesStage stage(2);
    auto groups = stage.Groups();
    auto a = stage.AddSeries("A");
    auto b = stage.AddSeries("B");
    constexpr qint32 kSeriesUID = 77;
    // An index of a file: a value of its own, or one per series (a shear-cell
    // result), in error or not.
    const auto indexPoint = [](float value, bool inError, bool perSeries) {
        auto equation = std::make_shared<clsEqn>();
        equation->SetSingleVal(value, QStringLiteral("Index"), QString(), QString(), nullptr);
        if (perSeries) {
            std::shared_ptr<clsEqn> seriesEquation;
            equation->AddSeriesEqn(value, inError, QString(), kSeriesUID, seriesEquation);
            equation->Grouped(true);
        } else {
            equation->InError(inError);
        }
        auto dataPoint = std::make_shared<clsDataPoint>();
        dataPoint->DataPointValueType(clsDataPoint::KindEquation);
        dataPoint->Equation(equation);
        return dataPoint;
    };
    struct Bar {
        float value;
        bool inError;
        bool perSeries;
    };
    // Group 1 holds a value left over from before the equation failed; group 3
    // a series' result written as unavailable (0, in error).
    const Bar bars[] = {{10.0F, false, false}, {30.0F, true, false}, {20.0F, false, true}, {0.0F, true, true}};
    const char* ids[] = {"G0", "G1", "G2", "G3"};
    const QList<qint32> seriesIds{kSeriesUID};
    for (int g = 0; g < 4; ++g) {
        auto p = std::make_shared<clsSeriesPoint>();
        p->SeriesPointType(clsSeriesPoint::TypeNormal);
        a->AppendPoint(p);
        p->AddDataPoint(indexPoint(bars[g].value, bars[g].inError, bars[g].perSeries));
        qint32 averaging = 0;
        p->CalculateSeriesPointValue(averaging, true, &seriesIds);
        p->GroupIDStr(QString::fromLatin1(ids[g]));
        groups->AddSeriesPoint(p);
        auto q = AddValuePoint(*b, 0, 5.0f);
        q->GroupIDStr(QString::fromLatin1(ids[g]));
        groups->AddSeriesPoint(q);
    }
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(a->Point(g)->YValueAvailable(), !bars[g].inError) << g;
    stage.setup.SetBarValues(groups);
    groups->ClearPlotCounts();
    EXPECT_TRUE(stage.setup.DrawSeries_Bar(stage.canvas.dc(), 1.0f, *a, 2));
    EXPECT_TRUE(stage.setup.DrawSeries_Bar(stage.canvas.dc(), 1.0f, *b, 2));

    // Bars filled and outlined: A's two and B's four, none in A's slots of
    // groups 1 and 3.
    QList<double> fillLefts;
    for (const RecordedEvent& e : stage.canvas.EventsOf(RecordedEvent::Fill))
        fillLefts.append(e.Bounds.left());
    QList<double> outlineLefts;
    for (const RecordedEvent& e : stage.Strokes(kLineRGB))
        outlineLefts.append(e.Bounds.left());
    std::sort(fillLefts.begin(), fillLefts.end());
    std::sort(outlineLefts.begin(), outlineLefts.end());
    const QList<double> expected{23.5, 33.5, 58.5, 73.5, 83.5, 108.5};
    for (const QList<double>* lefts : {&fillLefts, &outlineLefts}) {
        ASSERT_EQ(lefts->size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(lefts->at(i), expected[i], kSeriesDrawTol) << i;
    }
    auto bar = [&](const std::shared_ptr<clsSeries>& s, int i) { return *s->Point(i)->AreaPage(); };
    // A's bars of 10 and 20 as ever; its unavailable points have no area to find.
    EXPECT_NEAR(bar(a, 0).Height(), 10.0, kSeriesDrawTol);
    EXPECT_NEAR(bar(a, 2).Left(), 20.0 + 53.5, kSeriesDrawTol);
    EXPECT_NEAR(bar(a, 2).Height(), 20.0, kSeriesDrawTol);
    for (int g : {1, 3}) {
        EXPECT_EQ(bar(a, g).Width(), 0.0f) << g;
        EXPECT_EQ(bar(a, g).Height(), 0.0f) << g;
    }
    // B's bars in the second slot of every group.
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(bar(b, g).Left(), 20.0 + 25.0 * g + 13.5, kSeriesDrawTol) << g;
}

TEST(BarSeriesDrawing, ColoursFromGroupOrSeriesAndAxisLinesAfterEachSeries)
{
    for (qint32 from : {0, 1}) {
        SCOPED_TRACE(from);
        SeriesStage stage(2);
        stage.graph.BarGraphColoursFrom(from);
        auto groups = stage.Groups();
        auto s = stage.AddSeries("S");
        s->PointFillBrush()->ColourIndex(0, 3);
        s->PointFillBrush()->ColourIndex(1, 4);
        s->PointFillBrush()->BrushMode(0);
        auto p = AddValuePoint(*s, 0, 10.0f);
        p->GroupIDStr(QStringLiteral("G"));
        groups->AddSeriesPoint(p);
        auto groupBrush = std::make_shared<clsGDIBrush>();
        groupBrush->ColourIndex(0, 7);
        groupBrush->ColourIndex(1, 8);
        groupBrush->BrushMode(0);
        groups->Group(0)->GroupBrush(groupBrush);
        stage.setup.SetBarValues(groups);
        groups->ClearPlotCounts();
        stage.graph.XAxisPen()->ColourRGB(0x000010);
        stage.setup.X1Tick().Area = clsAreaSg(20.0f, 110.0f, 100.0f, 8.0f);
        EXPECT_TRUE(stage.setup.DrawSeries_Bar(stage.canvas.dc(), 1.0f, *s, 1));
        // 0: the group's colour in the series' (solid) style; 1: the series'
        // colour in the group's (solid) style.
        qint32 index = from == 0 ? 7 : 3;
        const QColor expected = QColorFromColour(App().Colour(index));
        QList<RecordedEvent> fills = stage.canvas.EventsOf(RecordedEvent::Fill);
        ASSERT_FALSE(fills.isEmpty());
        EXPECT_EQ(fills.first().Colour.rgb(), expected.rgb());
        // The X axis line comes after the bar.
        const QList<RecordedEvent> events = stage.canvas.Events();
        qsizetype axis = -1, lastFill = -1;
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].EventKind == RecordedEvent::Fill)
                lastFill = i;
            if (events[i].EventKind == RecordedEvent::Stroke && events[i].Colour.rgb() == QColor(16, 0, 0).rgb())
                axis = i;
        }
        EXPECT_GT(axis, lastFill);
    }
}

TEST(LineSeriesDrawing, PointLabelsOfShownLabelsWithTheOwnerGroupsCanvas)
{
    struct Case {
        const char* Name;
        bool Owner;
        bool GroupCanvas;
        bool GraphCanvas;
        bool Fitted;
    };
    const Case cases[] = {
        {"owner group's canvas", true, true, false, true},
        {"owner without a canvas", true, false, true, false},
        {"graph's own canvas", false, false, true, true},
        {"no canvas at all", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SeriesStage stage;
        ctrlGCanvas groupCanvas, graphCanvas;
        test::DrawTestGroup group;
        group.Canvas = c.GroupCanvas ? &groupCanvas : nullptr;
        test::DrawTestOwner owner;
        owner.Group = &group;
        stage.graph.OwnerDataGroupObject(c.Owner ? &owner : nullptr);
        stage.graph.GCanvas(c.GraphCanvas ? &graphCanvas : nullptr);
        auto series = stage.AddSeries("S");
        for (int i = 1; i <= 3; ++i) {
            auto p = AddValuePoint(*series, static_cast<float>(i), 10.0f * i);
            p->PointLabel_Visible(true);
            p->Visible(i != 2);
        }
        series->Point(0)->PointLabel_Visible(false);
        EXPECT_TRUE(stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1));
        // The label of the first point is not shown; the hidden second point's is.
        EXPECT_EQ(series->Point(0)->PointLabel(), nullptr);
        for (int i : {1, 2}) {
            const auto label = series->Point(i)->PointLabel();
            ASSERT_NE(label, nullptr) << i;
            label->AutoFitToPage(true);
        }
        stage.setup.DrawSeries_Line(stage.canvas.dc(), 1.0f, *series, 1);
        for (int i : {1, 2})
            EXPECT_EQ(series->Point(i)->PointLabel()->AutoFitToPage(), !c.Fitted) << i;
        EXPECT_EQ(group.CanvasRequests > 0, c.Owner);
        QStringList texts;
        for (const RecordedEvent& e : stage.canvas.EventsOf(RecordedEvent::Text))
            texts.append(e.TextString);
        // Each shown label drew its value in both passes.
        EXPECT_EQ(texts.count(FormatAutoDecimals(20.0f)), 2);
        EXPECT_EQ(texts.count(FormatAutoDecimals(30.0f)), 2);
        EXPECT_EQ(texts.count(FormatAutoDecimals(10.0f)), 0);
        stage.graph.OwnerDataGroupObject(nullptr);
        stage.graph.GCanvas(nullptr);
    }
}
