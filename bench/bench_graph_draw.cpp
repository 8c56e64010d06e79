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
//
// Broken/1x100000 is one series of 100,000 points of a random walk, each point
// not available (its value in error, "n/a") with probability one half: the
// line breaks at every such point into some 12,500 pieces of two points or
// more, each drawn with its two round caps. Beside it, in the same run:
// Unbroken/1x100000, the same points all available (one line, reduced by
// device columns), and the baseline BrokenPieces, the very pieces drawn
// straight with QPainter onto the same image and clip, each stroked with the
// series' pen and given its two caps from a half disc made once; and
// BrokenPiecesByPen, the pieces each drawn alone as the program draws a line
// (the line pen's DrawLinesInBands per piece).
#include "BenchSmoke.h"
#include "datafile/clsEqn.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "model/clsDataPoint.h"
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
#include <array>
#include <cmath>
#include <functional>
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

// One series of a random walk whose points are each not available with
// probability one half (broken), or all available, every point worked out
// before the timing.
struct BrokenModel {
    clsGraph graph;
    QImage image = Page();
    std::shared_ptr<clsSeries> series;
    double FirstMs = 0.0;

    BrokenModel(int points, bool broken)
    {
        graph.SetGraphLocation(13.5f, 15.0f, 270.0f, 180.0f);
        series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
        series->ErrorBarsXVisible(false);
        series->ErrorBarsYVisible(false);
        graph.SeriesShowXErrorBars(false);
        graph.SeriesShowYErrorBars(false);
        graph.SetupChanged(16, false);
        graph.SetupChanged(19, false);
        Pass();
        std::mt19937 rng(11);
        std::normal_distribution<float> step(0.0f, 1.0f);
        std::bernoulli_distribution missing(0.5);
        series->PointStyle(-1);
        float y = 0.0f;
        for (int i = 0; i < points; ++i) {
            auto point = std::make_shared<clsSeriesPoint>();
            y += step(rng);
            if (missing(rng) && broken) {
                // A value in error: the point has no place on the graph.
                auto equation = std::make_shared<clsEqn>();
                equation->SetSingleVal(0.0f, QStringLiteral("Index"), QString(), QString(), nullptr);
                equation->InError(true);
                auto value = std::make_shared<clsDataPoint>();
                value->DataPointValueType(clsDataPoint::KindEquation);
                value->Equation(equation);
                series->AppendPoint(point);
                point->AddDataPoint(value);
                point->PointPlot_Available();
            } else {
                point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
                point->SetPointValuesY_Shifted(y, 0.0f);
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
    ~BrokenModel() { graph.Master_ClearSession(); }

    // The pass the timing takes (a function of its own, so that an
    // instruction count can take it alone).
    Q_NEVER_INLINE void TimedPass() { Pass(); }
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

void Broken(benchmark::State& state)
{
    BrokenModel model(bench::Size(100000, 2000), state.range(0) != 0);
    for (auto _ : state) {
        model.TimedPass();
        benchmark::DoNotOptimize(model.image.constBits());
    }
    state.counters["first_ms"] = model.FirstMs;
}
BENCHMARK(Broken)->Name("Broken/1x100000")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Broken)->Name("Unbroken/1x100000")->Arg(0)->Unit(benchmark::kMillisecond);

// One pass of the baseline over its pieces (a function of its own, so that an
// instruction count can take it alone).
Q_NEVER_INLINE void DrawPieces(QImage& image, const QRectF& clip, const QBrush& brush, const QList<QPolygonF>& pieces,
                               const std::function<void(QPainter&, const QPolygonF&)>& draw)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(kPixelsPerMm, kPixelsPerMm);
    painter.setClipRect(clip);
    // The caps' fill: the pieces are stroked with their pen given.
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    for (const QPolygonF& p : pieces)
        draw(painter, p);
}

Q_NEVER_INLINE void DrawPiecesByPen(QImage& image, const QRectF& clip, clsGDIPen& pen, const QList<QList<PointF>>& pieces)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(kPixelsPerMm, kPixelsPerMm);
    painter.setClipRect(clip);
    const DrawingContext dc(painter, 1.0f);
    for (const QList<PointF>& p : pieces)
        pen.DrawLinesInBands(dc, p, &clip);
}

// The baseline: the broken line's pieces at the graph's own page places,
// each a straight polyline stroked with the series' pen (flat ends, its join
// and miter limit) and its two round caps filled as polygons from a half disc
// made once, turned to the end segment's direction.
void BrokenPieces(benchmark::State& state)
{
    BrokenModel model(bench::Size(100000, 2000), true);
    QList<QPolygonF> pieces;
    QPolygonF piece;
    for (const auto& point : model.series->PointCollection()) {
        if (!point->PointPlot_Available()) {
            if (piece.size() >= 2)
                pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(QPointF(model.graph.GraphToPageX(point->XValue_Shifted()),
                             model.graph.GraphToPageY(point->YValue_Shifted(), true)));
    }
    if (piece.size() >= 2)
        pieces.append(piece);
    const auto area = model.graph.GraphSetup()->DataArea();
    const QRectF clip(area->Left(), area->Top(), area->Width(), area->Height());
    // The series' own line pen, as the graph makes it.
    QPen pen;
    float width = kPenOwnWidth;
    {
        QPainter painter(&model.image);
        const DrawingContext dc(painter, 1.0f);
        pen = model.series->LinePen()->CreatePen(dc, width).Pen;
    }
    // The half disc of radius one, made once.
    std::array<QPointF, 17> disc;
    for (int i = 0; i <= 16; ++i)
        disc[static_cast<size_t>(i)] = QPointF(std::cos(M_PI * i / 16.0), std::sin(M_PI * i / 16.0));
    const qreal h = width / 2.0;
    const auto cap = [&](QPainter& painter, const QPointF& e, const QPointF& from) {
        const QPointF d = e - from;
        const qreal length = std::hypot(d.x(), d.y());
        if (!(length > 0.0))
            return;
        const QPointF u = d / length;
        const QPointF n(-u.y(), u.x());
        std::array<QPointF, 17> half;
        for (size_t i = 0; i < half.size(); ++i)
            half[i] = e + (n * disc[i].x() + u * disc[i].y()) * h;
        painter.drawPolygon(half.data(), static_cast<int>(half.size()), Qt::OddEvenFill);
    };
    for (auto _ : state) {
        DrawPieces(model.image, clip, pen.brush(), pieces, [&](QPainter& painter, const QPolygonF& p) {
            QPainterPath path(p.first());
            for (qsizetype i = 1; i < p.size(); ++i)
                path.lineTo(p[i]);
            painter.strokePath(path, pen);
            cap(painter, p.first(), p[1]);
            cap(painter, p.last(), p[p.size() - 2]);
        });
        benchmark::DoNotOptimize(model.image.constBits());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BrokenPieces)->Unit(benchmark::kMillisecond);

// The same pieces, each drawn alone as the program draws one line: the
// series' line pen's DrawLinesInBands per piece, on the same image and clip.
void BrokenPiecesByPen(benchmark::State& state)
{
    BrokenModel model(bench::Size(100000, 2000), true);
    QList<QList<PointF>> pieces;
    QList<PointF> piece;
    for (const auto& point : model.series->PointCollection()) {
        if (!point->PointPlot_Available()) {
            if (piece.size() >= 2)
                pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(PointF{model.graph.GraphToPageX(point->XValue_Shifted()),
                            model.graph.GraphToPageY(point->YValue_Shifted(), true)});
    }
    if (piece.size() >= 2)
        pieces.append(piece);
    const auto area = model.graph.GraphSetup()->DataArea();
    const QRectF clip(area->Left(), area->Top(), area->Width(), area->Height());
    clsGDIPen& pen = *model.series->LinePen();
    for (auto _ : state) {
        DrawPiecesByPen(model.image, clip, pen, pieces);
        benchmark::DoNotOptimize(model.image.constBits());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BrokenPiecesByPen)->Unit(benchmark::kMillisecond);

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
