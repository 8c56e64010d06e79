// The page canvas on an A4 landscape picture of 1600 x 1131 logical pixels, at
// device-pixel ratio 1 and 2 (the argument is the ratio).
//
// DragFrame: one feedback change as a drag makes it (a label outline and eight
// handles taken off, then drawn 1 mm further on), followed by the paint routine
// the widget calls for the region that changed; the page holds 12 graphs. The
// page is never drawn again.
// EmptyPass: StartPrint(0) ... EndPrint(0) drawing nothing: the canvas's own share
// of a redraw (back buffer, clearing, hand-over as the page image).
// PageThroughPrimitives: the full redraw of 12 graphs x 20 series x 500 points,
// each graph a frame and a plot-area fill, each series a 0.6 mm polyline through
// the pen, each point a 2 mm circle filled through the brush and outlined by a
// 0.3 mm pen, all inside a canvas pass. PageBareQPainter draws the same shapes
// with bare QPainter calls onto an image of the same size: the baseline.
// A page takes seconds, so one iteration is timed: run one form alone for the
// first drawing of a fresh process, e.g. --benchmark_filter=PageThroughPrimitives/dpr:2.
// HoverPointHitAndText: over a line graph of 20 series x 500 points, the hover
// over a point: the series' hit test at the point's place, then the point's
// tool-tip text. HoverMove: the canvas's whole handling of a mouse move
// between two points (the graph's hit test, the information label, the pointer
// and the tool tip). "first_ms" is the first hover in the process.
#include "BenchSmoke.h"
#include "BenchCanvasView.h"
#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#ifdef SORVALA_BENCH_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

using namespace sorvala;

namespace {

const int kGraphs = bench::Size(12, 2);
const int kSeries = bench::Size(20, 12);
const int kPoints = bench::Size(500, 260);

using bench::BenchView;

struct Graph {
    QRectF frame;
    QRectF plot;
    std::vector<QList<PointF>> series;
};

// Four across, three down on the 297 x 210 mm page.
const std::vector<Graph>& Page()
{
    static const std::vector<Graph> graphs = [] {
        std::vector<Graph> result;
        for (int g = 0; g < kGraphs; ++g) {
            Graph graph;
            const double left = 4 + (g % 4) * 73.0;
            const double top = 4 + (g / 4) * 68.0;
            graph.frame = QRectF(left, top, 70, 65);
            graph.plot = graph.frame.adjusted(10, 6, -3, -10);
            for (int s = 0; s < kSeries; ++s) {
                QList<PointF> points;
                points.reserve(kPoints);
                for (int i = 0; i < kPoints; ++i) {
                    const double t = static_cast<double>(i) / (kPoints - 1);
                    const double v = 0.5 + 0.4 * std::sin(6.28 * t * (1 + s % 5) + s) * (0.3 + 0.7 * s / kSeries);
                    points.append(PointF{static_cast<float>(graph.plot.left() + t * graph.plot.width()),
                                         static_cast<float>(graph.plot.bottom() - v * graph.plot.height())});
                }
                graph.series.push_back(std::move(points));
            }
            result.push_back(std::move(graph));
        }
        return result;
    }();
    return graphs;
}

struct Drawing {
    clsGDIPen frame, line, outline;
    clsGDIBrush plotFill, pointFill;
    Drawing()
    {
        frame.PenWidth(0.3f);
        line.PenWidth(0.6f);
        outline.PenWidth(0.3f);
        plotFill.BrushMode(0);
        plotFill.ColourIndex(0, 47);
        pointFill.BrushMode(0);
    }
};

void DrawThroughPrimitives(const DrawingContext& dc, Drawing& d)
{
    for (const Graph& g : Page()) {
        d.plotFill.DrawRectangle(dc, clsAreaSg(g.plot.left(), g.plot.top(), g.plot.width(), g.plot.height()));
        d.frame.DrawRectangle(dc, clsAreaSg(g.frame.left(), g.frame.top(), g.frame.width(), g.frame.height()));
        for (int s = 0; s < kSeries; ++s) {
            const QList<PointF>& points = g.series[s];
            d.line.ColourIndex(s);
            d.line.DrawLines(dc, points, 0, kPoints, false);
            d.pointFill.ColourIndex(0, s);
            d.pointFill.ColourIndex(1, s);
            d.outline.ColourIndex(s);
            for (const PointF& p : points) {
                const clsAreaSg marker(p.X - 1.0f, p.Y - 1.0f, 2.0f, 2.0f);
                d.pointFill.DrawEllipse(dc, marker);
                d.outline.DrawEllipse(dc, marker);
            }
        }
    }
}

QColor SeriesColour(int s)
{
    return QColor::fromHsv((s * 37) % 360, 200, 200);
}

void DrawBare(QPainter& p)
{
    for (const Graph& g : Page()) {
        p.fillRect(g.plot, Qt::white);
        p.setPen(QPen(Qt::black, 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(g.frame);
        for (int s = 0; s < kSeries; ++s) {
            const QList<PointF>& points = g.series[s];
            QPolygonF line;
            line.reserve(kPoints);
            for (const PointF& pt : points)
                line.append(pt.ToQPointF());
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(SeriesColour(s), 0.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawPolyline(line);
            p.setPen(QPen(SeriesColour(s), 0.3));
            p.setBrush(SeriesColour(s));
            for (const PointF& pt : points) {
                const QRectF marker(pt.X - 1.0, pt.Y - 1.0, 2.0, 2.0);
                QPainterPath fill;
                fill.addEllipse(marker);
                p.fillPath(fill, SeriesColour(s));
                p.drawEllipse(marker);
            }
        }
    }
}

struct Fixture {
    explicit Fixture(double dpr) : view(dpr)
    {
        canvas.SetView(&view);
        canvas.ForceAspect(false);
    }
    template <typename Body>
    void Pass(Body body)
    {
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 0;
        canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width);
        canvas.GDISetWorldTransforms(0, 0, page.Width() / 297.0f);
        body(*dc);
        canvas.EndPrint(ctrlGCanvas::kTargetScreen);
    }
    BenchView view;
    ctrlGCanvas canvas;
};

void DrawPage(Fixture& f)
{
    Drawing d;
    f.Pass([&d](DrawingContext& dc) { DrawThroughPrimitives(dc, d); });
}

void BarePage(double dpr)
{
    QImage image(static_cast<int>(1600 * dpr), static_cast<int>(1131 * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double perMM = 96.0 / 25.4;
    const double scale = 1600.0 / perMM / 297.0;
    p.setWorldTransform(QTransform::fromScale(scale * perMM, scale * perMM));
    DrawBare(p);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
}

// The label's outline and its eight handles, as a label draws them while dragged.
void LabelFeedback(ctrlGCanvas& canvas, float dx)
{
    const clsAreaSg label(60 + dx, 40, 50, 20);
    canvas.DrawAreaEx(label, 1, true, false);
    clsAreaSg s;
    s.SetScreenFromPage(label, canvas);
    for (float x : {s.Left(), s.MiddleX(), s.Right()})
        for (float y : {s.Top(), s.MiddleY(), s.Bottom()})
            if (x != s.MiddleX() || y != s.MiddleY())
                canvas.DrawHandle(x, y, true, 0.6f);
}

void DragFrame(benchmark::State& state)
{
    const double dpr = static_cast<double>(state.range(0));
    Fixture f(dpr);
    DrawPage(f);
    QImage window(static_cast<int>(1600 * dpr), static_cast<int>(1131 * dpr), QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(dpr);
    float dx = 0;
    LabelFeedback(f.canvas, dx);
    for (auto _ : state) {
        f.view.Dirty = QRect();
        LabelFeedback(f.canvas, dx); // off again
        dx = dx >= 100 ? 0 : dx + 1;
        LabelFeedback(f.canvas, dx);
        QPainter painter(&window);
        f.canvas.PaintPicture(painter, f.view.Dirty);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["shapes"] = static_cast<double>(f.canvas.FeedbackShapes().size());
}
BENCHMARK(DragFrame)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void EmptyPass(benchmark::State& state)
{
    Fixture f(static_cast<double>(state.range(0)));
    for (auto _ : state)
        f.Pass([](DrawingContext&) {});
}
BENCHMARK(EmptyPass)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void PageThroughPrimitives(benchmark::State& state)
{
    Fixture f(static_cast<double>(state.range(0)));
    for (auto _ : state)
        DrawPage(f);
    state.counters["markers"] = kGraphs * kSeries * kPoints;
}
BENCHMARK(PageThroughPrimitives)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void PageBareQPainter(benchmark::State& state)
{
    const double dpr = static_cast<double>(state.range(0));
    for (auto _ : state)
        BarePage(dpr);
    state.counters["markers"] = kGraphs * kSeries * kPoints;
}
BENCHMARK(PageBareQPainter)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// --- hovering over a point of a graph

std::shared_ptr<clsGraphRange> HoverRange(float min, float max)
{
    auto range = std::make_shared<clsGraphRange>();
    range->Min(min);
    range->Max(max);
    return range;
}

// Series s runs from Y = s up by 0.01 per point over X 0..499, on a canvas
// after one screen pass.
struct HoverScene {
    HoverScene() : view(1.0)
    {
        graph->Init(nullptr, 1, nullptr, &canvas);
        graph->SetGraphLocation(0, 0, 297, 210);
        graph->GraphSetup()->DataArea()->SetValues(20.0F, 15.0F, 240.0F, 160.0F);
        graph->GraphSetup()->SetScales(HoverRange(0, kPoints), HoverRange(0, kSeries + 10), HoverRange(0, 0));
        for (int s = 0; s < kSeries; ++s) {
            auto series = graph->SeriesList().AddSeries(QString::number(s), QString(), graph.get());
            for (int p = 0; p < kPoints; ++p) {
                auto point = std::make_shared<clsSeriesPoint>();
                series->AppendPoint(point);
                point->SetPointValuesX_Shifted(float(p), 0.0F);
                point->SetPointValuesY_Shifted(float(s) + 0.01F * float(p), 0.1F);
                point->Dirty(false);
            }
        }
        canvas.SetView(&view);
        canvas.Resize();
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width);
        canvas.GDISetWorldTransforms(0, 0, page.Width() / 297.0F);
        canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        std::shared_ptr<clsGraph> linked = graph;
        canvas.LinkDataGroupObject(std::make_shared<bench::ShownGraph>(graph), linked);
    }
    ~HoverScene()
    {
        canvas.Master_ClearSession();
        graph->Master_ClearSession();
    }
    // Where point p of series s is, in page and in picture millimetres.
    QPointF PagePoint(int s, int p) const
    {
        const clsGraphSetup& setup = *graph->GraphSetup();
        return {setup.GraphXToPage(float(p)), setup.GraphYToPage(float(s) + 0.01F * float(p), true)};
    }
    QPointF PicturePoint(int s, int p) const
    {
        const QPointF page = PagePoint(s, p);
        float x = 0, y = 0;
        canvas.Convert_Page_Screen(float(page.x()), float(page.y()), x, y);
        return {x, y};
    }

    BenchView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> graph = std::make_shared<clsGraph>();
};

void HoverPointHitAndText(benchmark::State& state)
{
    HoverScene scene;
    const QPointF at = scene.PagePoint(10, 250);
    scene.canvas.LastMousePage(float(at.x()), float(at.y()));
    bool first = true;
    qint32 length = 0;
    qint32 pointFound = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint32 type = 0, s1 = 0, s2 = 0, s3 = 0, handle = 0;
        if (!scene.graph->SeriesList().FindSeriesPointAt(scene.canvas, type, s1, s2, s3, handle)) {
            state.SkipWithError("the position is meant to hit a point");
            break;
        }
        pointFound = s1 * 1000 + s2;
        QPointF position;
        bool screen = false;
        const QString text = scene.canvas.SeriesPointToolTipText(s1, s2, s3, position, screen);
        length = static_cast<qint32>(text.size());
        benchmark::DoNotOptimize(text.constData());
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (first) {
            state.counters["first_ms"] = ms;
            first = false;
        }
    }
    state.counters["text_chars"] = length;
    state.counters["point"] = pointFound;
}
BENCHMARK(HoverPointHitAndText)->UseManualTime()->Unit(benchmark::kMillisecond);

void HoverMove(benchmark::State& state)
{
    HoverScene scene;
    const QPointF a = scene.PicturePoint(10, 250);
    const QPointF b = scene.PicturePoint(11, 251);
    bool toA = true;
    bool first = true;
    for (auto _ : state) {
        const QPointF at = toA ? a : b;
        toA = !toA;
        QElapsedTimer timer;
        timer.start();
        scene.canvas.picDraw_MouseMove(0, 0, float(at.x()), float(at.y()));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (first) {
            state.counters["first_ms"] = ms;
            first = false;
        }
    }
    state.counters["hover_type"] = scene.canvas.HoverObjectType();
}
BENCHMARK(HoverMove)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef SORVALA_BENCH_WIDGETS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    App();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
