// Drawing one dense channel on the raw-data plot (1600 x 900, smoothing on,
// a 1.4-px pen) of 5,000, 100,000 and 1,000,000 samples: a full-scale redraw,
// a zoom to a tenth and a pan by 10 %, each SetScales, DrawGraph, Draw_Lines
// and GDI_Close. Beside each, in the same run:
// a bare QPainter::drawPolyline of the samples shown (converted to pixels
// before timing; same pen, hints and clip) and, when built with it, another
// plotting library's default drawing of the same samples onto an image of the
// same size. "first_ms" is the first pass in the process (the stream's index
// is built inside it); "kept_per_sample_bytes" is what the plot keeps for the
// stream beside its samples. Reported only: markers on (at 5,000 and
// 1,000,000 samples), and X that does not run one way. Figures are reported,
// never asserted.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "datafile/clsDataStream.h"
#include "rawdata/IQGraphView.h"
#include "rawdata/ctrlQGraph.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#ifdef SORVALA_BENCH_PEER
#include <QApplication>
#include <qcustomplot.h>
#endif

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;

namespace {

class BenchQGraphView final : public IQGraphView {
public:
    QSize ViewSize() const override { return QSize(1600, 900); }
    double DevicePixelRatio() const override { return 1.0; }
    void RepaintView() override {}
    QPoint ViewToGlobal(const QPoint& point) const override { return point; }
};

struct Channel {
    std::unique_ptr<clsDataStream> X;
    std::unique_ptr<clsDataStream> Y;
    double MakeMs = 0.0;
};

std::unique_ptr<clsDataStream> StreamOf(std::vector<float> values)
{
    auto s = std::make_unique<clsDataStream>();
    for (qint32 t = 0; t < clsDataStream::TypeCount; ++t) {
        s->Init(nullptr, t);
        if (s->ScaleFactor() == 1.0f)
            break;
    }
    s->DataCount(static_cast<qint32>(values.size()));
    s->AdoptSamples(std::move(values));
    return s;
}

// Monotone X (or, shuffled, X that turns back), noisy Y.
const Channel& ChannelOf(int n, bool monotone)
{
    static std::map<std::pair<int, bool>, Channel> channels;
    auto it = channels.find({n, monotone});
    if (it != channels.end())
        return it->second;
    QElapsedTimer t;
    t.start();
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    std::vector<float> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
        y[static_cast<size_t>(i)] = 5.0f * std::sin(static_cast<float>(i) * 6.0e-5f) + noise(rng);
    }
    if (!monotone)
        for (int i = 0; i + 1 < n; i += 7)
            std::swap(x[static_cast<size_t>(i)], x[static_cast<size_t>(i + 1)]);
    Channel c;
    c.X = StreamOf(std::move(x));
    c.Y = StreamOf(std::move(y));
    c.MakeMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    return channels.emplace(std::make_pair(n, monotone), std::move(c)).first->second;
}

// The windows: 0 full scale, 1 a tenth, 2 that tenth panned by 10 %.
void WindowOf(int kind, float& lo, float& hi)
{
    lo = kind == 0 ? 0.0f : (kind == 1 ? 45.0f : 46.0f);
    hi = kind == 0 ? 100.0f : (kind == 1 ? 55.0f : 56.0f);
}

// A channel as a short test step gives it, drawn with and without markers.
const int kTiny = bench::Size(5000, 1000);
const int kSmall = bench::Size(100000, 5000);
const int kLarge = bench::Size(1000000, 20000);

void Plot_Redraw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const bool markers = state.range(2) != 0;
    const bool monotone = state.range(3) != 0;
    const Channel& c = ChannelOf(n, monotone);
    BenchQGraphView view;
    ctrlQGraph graph(&view);
    float lo = 0.0f;
    float hi = 0.0f;
    WindowOf(kind, lo, hi);
    FirstPass& first = FirstPassOf("Plot_Redraw", state);
    for (auto _ : state) {
        first.Start();
        graph.SetScales(lo, hi, 10.0f, -10.0f, 0.0f, 0.0f);
        graph.DrawGraph(false);
        graph.Draw_Smooth(true);
        graph.Draw_Lines(*c.X, *c.Y, 0, n - 1, true, 255, 1.4f, 0, markers);
        graph.GDI_Close();
        first.Stop(state);
        benchmark::DoNotOptimize(graph.picBox().constBits());
    }
    state.counters["samples"] = n;
    state.counters["stream_make_ms"] = c.MakeMs;
    state.counters["kept_per_sample_bytes"] = static_cast<double>(graph.KeptBytes()) / (static_cast<double>(n) * 4.0);
}

// The baseline: the samples in the window as pixels, drawn as one polyline.
void Floor_DrawPolyline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const Channel& c = ChannelOf(n, true);
    BenchQGraphView view;
    ctrlQGraph graph(&view);
    float lo = 0.0f;
    float hi = 0.0f;
    WindowOf(kind, lo, hi);
    graph.SetScales(lo, hi, 10.0f, -10.0f, 0.0f, 0.0f);
    graph.DrawGraph(true);
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        const float x = c.X->DataRaw(i);
        if (x < graph.XTick().Min || x > graph.XTick().Max)
            continue;
        double px = 0.0;
        double py = 0.0;
        graph.XYSngToXYPx(x, c.Y->DataRaw(i), px, py, true);
        points.append(QPointF(px, py));
    }
    const clsQAreaPx& plot = graph.PlotArea();
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    FirstPass& first = FirstPassOf("Floor_DrawPolyline", state);
    for (auto _ : state) {
        first.Start();
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(0.5, 0.5);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(QRectF(plot.Left(), plot.Top(), plot.Width(), plot.Height()));
        p.setPen(QPen(QColor(255, 0, 0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawPolyline(points);
        p.end();
        first.Stop(state);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(points.size());
}

#ifdef SORVALA_BENCH_PEER
// Another plotting library, its default adaptive sampling, onto an image of
// the same size with the same pen and hints.
void Peer_Redraw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const Channel& c = ChannelOf(n, true);
    float lo = 0.0f;
    float hi = 0.0f;
    WindowOf(kind, lo, hi);
    QCustomPlot plot;
    plot.resize(1600, 900);
    QVector<double> xs(n);
    QVector<double> ys(n);
    for (int i = 0; i < n; ++i) {
        xs[i] = c.X->DataRaw(i);
        ys[i] = c.Y->DataRaw(i);
    }
    QCPGraph* g = plot.addGraph();
    g->setData(xs, ys, true);
    g->setPen(QPen(QColor(255, 0, 0), 1.4));
    plot.setAntialiasedElements(QCP::aeAll);
    plot.yAxis->setRange(-10.0, 10.0);
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    FirstPass& first = FirstPassOf("Peer_Redraw", state);
    for (auto _ : state) {
        first.Start();
        plot.xAxis->setRange(lo, hi);
        image.fill(Qt::white);
        QCPPainter painter(&image);
        plot.toPainter(&painter, 1600, 900);
        painter.end();
        first.Stop(state);
        benchmark::DoNotOptimize(image.constBits());
    }
}
#endif

void Sizes(benchmark::internal::Benchmark* b, bool extras)
{
    for (int n : {kTiny, kSmall, kLarge})
        for (int kind : {0, 1, 2}) {
            if (extras)
                b->Args({n, kind, 0, 1});
            else
                b->Args({n, kind});
        }
    if (extras) {
        b->Args({kTiny, 0, 1, 1}); // markers on
        b->Args({kLarge, 0, 1, 1});
        b->Args({kLarge, 0, 0, 0}); // X that turns back
    }
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(Plot_Redraw)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })->ArgNames({"n", "window", "markers", "monotone"});
BENCHMARK(Floor_DrawPolyline)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); })->ArgNames({"n", "window"});
#ifdef SORVALA_BENCH_PEER
BENCHMARK(Peer_Redraw)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); })->ArgNames({"n", "window"});
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef SORVALA_BENCH_PEER
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
