// A whole drawing pass of one graph with no change pending, on an A4 landscape
// page at 96 dpi (antialiased, as on screen), the graph 270 × 180 mm. The model
// is built once outside the timing; its first pass (which takes in the change
// flags of a new graph) also runs before the timing.
//
//   Lines/20x5000      20 line series of 5,000 points, no markers or error bars
//   Lines/1x1000000    one series of a million points
//   Tenth/1x1000000    the million points with a fixed X range showing a tenth
//   Markers/20x5000    the 20 series with a marker on every point
// each with the fast path on (/1) and off (/0); "first_ms" is the case's first
// pass with its points (its first drawing, taking in the new points). When built
// with it, Peer/... draws the same series with another plotting library (its
// default adaptive sampling, the same image, pen width, marker size and hints)
// in the same run, "first_ms" its first drawing. PlainPolylines is the baseline:
// the same 20 × 5,000 vertices drawn straight with QPainter in one polyline per
// series, no frame. FirstPass times one pass of the 20 × 5,000 graph as the first
// drawing of the process; run it alone for a cold figure:
// --benchmark_filter=FirstPass.
#include "BenchSmoke.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#ifdef SORVALA_BENCH_PEER
#include <QApplication>
#include <qcustomplot.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace sorvala;

namespace {

constexpr double kPixelsPerMm = 96.0 / 25.4;

QImage Page()
{
    return QImage(static_cast<int>(297.0 * kPixelsPerMm), static_cast<int>(210.0 * kPixelsPerMm),
                  QImage::Format_ARGB32_Premultiplied);
}

// A random walk per series, every point already calculated.
struct Model {
    clsGraph graph;
    QImage image = Page();

    Model(int seriesCount, int points, bool markers, bool tenth, bool fast)
    {
        graph.SetGraphLocation(13.5f, 15.0f, 270.0f, 180.0f);
        for (int s = 0; s < seriesCount; ++s) {
            auto series = graph.SeriesList().AddSeries(QStringLiteral("S%1").arg(s), QStringLiteral("S%1").arg(s),
                                                       &graph);
            series->ErrorBarsXVisible(false);
            series->ErrorBarsYVisible(false);
        }
        graph.SeriesShowXErrorBars(false);
        graph.SeriesShowYErrorBars(false);
        graph.GraphSetup()->FastPath(fast);
        // The points hold their values: no recalculation from data points.
        graph.SetupChanged(16, false);
        graph.SetupChanged(19, false);
        // The first pass names and styles the series; it runs before the
        // points are there (with the default markers a million points would
        // take most of a minute), and a second one takes in the new points.
        Pass();
        // The fixed X range is set after that pass: a range without data
        // gets the minimum width about 0 whatever its automatic switches.
        if (tenth) {
            graph.X1Range()->UseAutoMin(false);
            graph.X1Range()->UseAutoMax(false);
            graph.X1Range()->Min(0.0f);
            graph.X1Range()->Max(static_cast<float>(points) / 10.0f);
        }
        std::mt19937 rng(5);
        std::normal_distribution<float> step(0.0f, 1.0f);
        qint32 s = 0;
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            series->PointStyle(markers ? 1 : -1);
            float y = 100.0f * static_cast<float>(s++);
            for (int i = 0; i < points; ++i) {
                auto point = std::make_shared<clsSeriesPoint>();
                point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
                point->SetPointValuesY_Shifted(y += step(rng), 0.0f);
                point->Dirty(false);
                series->AppendPoint(point);
            }
        }
        graph.SetupChanged(16, false);
        graph.SetupChanged(19, false);
        QElapsedTimer timer;
        timer.start();
        Pass();
        FirstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    double FirstMs = 0.0;
    ~Model() { graph.Master_ClearSession(); }

    void Pass()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(kPixelsPerMm, kPixelsPerMm);
        const DrawingContext dc(painter, 1.0f);
        graph.DrawGraph(dc, 1.0f, false);
    }
};

void RunPass(benchmark::State& state, int seriesCount, int points, bool markers, bool tenth)
{
    Model model(seriesCount, points, markers, tenth, state.range(0) != 0);
    for (auto _ : state) {
        model.Pass();
        benchmark::DoNotOptimize(model.image.constBits());
    }
    state.counters["first_ms"] = model.FirstMs;
}

void Lines20(benchmark::State& state) { RunPass(state, 20, bench::Size(5000, 100), false, false); }
void Million(benchmark::State& state) { RunPass(state, 1, bench::Size(1000000, 2000), false, false); }
void Tenth(benchmark::State& state) { RunPass(state, 1, bench::Size(1000000, 2000), false, true); }
void Markers20(benchmark::State& state) { RunPass(state, 20, bench::Size(5000, 100), true, false); }
BENCHMARK(Lines20)->Name("Lines/20x5000")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Million)->Name("Lines/1x1000000")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Tenth)->Name("Tenth/1x1000000")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Markers20)->Name("Markers/20x5000")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FirstPass(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>(20, bench::Size(5000, 100), false, false, true);
        state.ResumeTiming();
        model->Pass();
        benchmark::DoNotOptimize(model->image.constBits());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPass)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef SORVALA_BENCH_PEER
// The same random walks, axis ranges, image, pen width and marker size drawn
// by the other library onto the page image, antialiased.
void RunPeer(benchmark::State& state, int seriesCount, int points, bool markers, bool tenth)
{
    // Our graph's look of the same series: its axis ranges, line width and
    // marker size, converted to the page's pixels.
    Model ours(seriesCount, std::min(points, 2000), markers, tenth, true);
    std::shared_ptr<clsSeries> first = ours.graph.SeriesList().SeriesCollection().value(0);
    const double penPx = first && first->LinePen() ? first->LinePen()->PenWidth() * kPixelsPerMm : 1.0;
    const double markerPx = first ? first->PointSize() * kPixelsPerMm : 7.0;
    QImage image = Page();
    QCustomPlot plot;
    plot.resize(image.size());
    plot.setAntialiasedElements(QCP::aeAll);
    std::mt19937 rng(5);
    std::normal_distribution<float> step(0.0f, 1.0f);
    double yLo = 0.0;
    double yHi = 0.0;
    for (int s = 0; s < seriesCount; ++s) {
        QVector<double> xs(points);
        QVector<double> ys(points);
        float y = 100.0f * static_cast<float>(s);
        for (int i = 0; i < points; ++i) {
            xs[i] = i;
            ys[i] = y += step(rng);
            yLo = std::min(yLo, ys[i]);
            yHi = std::max(yHi, ys[i]);
        }
        QCPGraph* g = plot.addGraph();
        g->setData(xs, ys, true);
        g->setPen(QPen(QColor::fromHsv((s * 37) % 360, 200, 200), penPx));
        if (markers)
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, markerPx));
    }
    plot.xAxis->setRange(0.0, tenth ? points / 10.0 : points);
    plot.yAxis->setRange(yLo, yHi);
    const auto draw = [&]() {
        image.fill(Qt::white);
        QCPPainter painter(&image);
        plot.toPainter(&painter, image.width(), image.height());
    };
    QElapsedTimer timer;
    timer.start();
    draw();
    const double firstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["first_ms"] = firstMs;
}

void PeerLines20(benchmark::State& state) { RunPeer(state, 20, bench::Size(5000, 100), false, false); }
void PeerMillion(benchmark::State& state) { RunPeer(state, 1, bench::Size(1000000, 2000), false, false); }
void PeerTenth(benchmark::State& state) { RunPeer(state, 1, bench::Size(1000000, 2000), false, true); }
void PeerMarkers20(benchmark::State& state) { RunPeer(state, 20, bench::Size(5000, 100), true, false); }
BENCHMARK(PeerLines20)->Name("Peer/Lines/20x5000")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerMillion)->Name("Peer/Lines/1x1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerTenth)->Name("Peer/Tenth/1x1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerMarkers20)->Name("Peer/Markers/20x5000")->Unit(benchmark::kMillisecond);
#endif

void PlainPolylines(benchmark::State& state)
{
    // The same walks mapped to the same plot size, drawn without the graph.
    std::mt19937 rng(5);
    std::normal_distribution<float> step(0.0f, 1.0f);
    QList<QPolygonF> lines;
    for (int s = 0; s < 20; ++s) {
        QPolygonF line;
        float y = 100.0f * static_cast<float>(s);
        const int points = bench::Size(5000, 100);
        for (int i = 0; i < points; ++i)
            line.append(QPointF(30.0 + 240.0 * i / double(points), 190.0 - 160.0 * ((y += step(rng)) + 100.0) / 2200.0));
        lines.append(line);
    }
    QImage image = Page();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(kPixelsPerMm, kPixelsPerMm);
        painter.setClipRect(QRectF(30, 30, 240, 160));
        QPen pen(Qt::black, 0.6);
        for (const QPolygonF& line : lines) {
            painter.setPen(pen);
            painter.drawPolyline(line);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PlainPolylines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef SORVALA_BENCH_PEER
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
