// One raw-data graph over 10 steps of 1,000,000 samples each (monotone X, noisy
// Y; 1600 x 900, overview shown): a whole zoomed Redraw (main plot and
// overview) beside bare drawPolylines of the same 20 curves (10 per plot); the
// highlight of one step beside a bare polyline of that curve drawn twice; and
// the handling of one mouse move (the step under the pointer, the highlight and
// tool tip where the step changes) at 100 pointer positions on and off the
// curves, beside std::upper_bound over the same 10 X arrays. The hit test alone
// runs at 100,000 and 1,000,000 samples per curve (its growth should be a
// binary search's), and over X that turns back (reported only). "first_ms" is
// the first pass in the process, where the streams' indexes are built.
// Figures are reported, never asserted.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/KeyedCollection.h"
#include "foundation/clsStringList.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

constexpr int kSteps = 10;
// These are the stream types read as X and Y throughout this file. The model is set to plot the
// same pair.
constexpr qint32 kVarX = 2;
constexpr qint32 kVarY = 4;
const int kSmall = bench::Size(100000, 1000);
const int kLarge = bench::Size(1000000, 3000);

// A view with no real screen: positions map to themselves, the overview calls do nothing, and
// PopupMenu returns false without filling a choice.
class BenchRawDataView final : public IRawDataGraphView {
public:
    QPoint ViewToGlobal(const QPoint& point) const override { return point; }
    void OverviewVisible(bool) override {}
    void RaiseOverview() override {}
    bool PopupMenu(const RawDataMenu&, const QPoint&, RawDataMenuChoice&) override { return false; }
};

// Ten steps of n samples each in one imported file: a small file is written
// and read, then each step's header and its X and Y streams are given the
// samples in memory.
struct StepSet {
    // QTemporaryDir removes its directory when destroyed, so the written file lasts exactly as
    // long as its set.
    QTemporaryDir dir;
    std::shared_ptr<clsRawData> model;
    // One X array per step, kept for the bare upper_bound comparison in Floor_UpperBound.
    std::vector<std::vector<float>> xs;
    // The time taken to build this set, reported as steps_make_ms.
    double makeMs = 0.0;
};

StepSet& StepsOf(int n, bool monotone)
{
    // Sets are keyed by (n, monotone), so the turned-back X of the hit test gets its own set. Each
    // set is built once per process and shared by every case that asks for it.
    static std::map<std::pair<int, bool>, std::unique_ptr<StepSet>> sets;
    auto& slot = sets[{n, monotone}];
    if (slot)
        return *slot;
    slot = std::make_unique<StepSet>();
    StepSet& s = *slot;
    QElapsedTimer timer;
    timer.start();
    DataFileBuilder b(31);
    for (qint16 k = 0; k < kSteps; ++k) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 4, 90.0F, 30.0F);
        // Steps are numbered 1 to 10, for both the number and the type number.
        ds.DSNumber = static_cast<qint16>(k + 1);
        ds.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(ds);
    }
    const QString path = s.dir.filePath(QStringLiteral("graph_%1_%2.tzb").arg(n).arg(monotone));
    b.WriteTo(path);
    auto items = std::make_shared<clsStringList>();
    items->AddStr(path);
    KeyedCollection<clsDataFile> added;
    App().DataFileList()->ImportFileList(items, false, added, true);
    KeyedCollection<clsDataSet> steps;
    // Fixed seeds make every build give the same samples, so runs stay comparable.
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (const auto& file : added) {
        qint32 k = 0;
        for (const auto& ds : file->DSList()) {
            DataSetHeader h = ds->Header();
            // The header's sample count is changed to n to match the samples given to the streams
            // below.
            h.SampleCount = n;
            ds->Header(h);
            std::vector<float> x(static_cast<size_t>(n));
            std::vector<float> y(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // X climbs evenly from 0 to just under 100. With n = 1,000,000, sample 500,000 is
                // at 50, so the 45 to 55 zoom spans a tenth of each step's samples.
                x[static_cast<size_t>(i)] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
                // Step k sits around Y = k, so curves lie one unit apart, with a sine of amplitude
                // 0.3 and noise of standard deviation 0.05. For k = 0 the sine term is always 0.
                y[static_cast<size_t>(i)] = static_cast<float>(k) + 0.3f * std::sin(static_cast<float>(i) * 2.0e-5f * k)
                                            + noise(rng);
            }
            // Pairs 0–1, 7–8, 14–15 and so on are swapped, so X drops back once in every seven
            // samples. For example, x[0] becomes 0.0001 and x[1] becomes 0.
            if (!monotone)
                for (int i = 0; i + 1 < n; i += 7)
                    std::swap(x[static_cast<size_t>(i)], x[static_cast<size_t>(i + 1)]);
            // The same steps run for X and for Y. For X with n samples, the extremes are 0 and
            // 100·(n−1)/n before they are divided by the stream's ScaleFactor.
            for (auto [type, values] : {std::pair{kVarX, &x}, std::pair{kVarY, &y}}) {
                const auto stream = ds->InernalDataStream(type);
                const auto [lo, hi] = std::minmax_element(values->begin(), values->end());
                stream->DataCount(n);
                stream->MinVal(*lo / stream->ScaleFactor());
                stream->MaxVal(*hi / stream->ScaleFactor());
                stream->AdoptSamples(*values);
            }
            s.xs.push_back(std::move(x));
            steps.Add(ds, ds->UIDStr());
            ++k;
        }
    }
    s.model = std::make_shared<clsRawData>();
    // hRange is passed to AddDataSets but not read afterwards.
    qint32 hRange = 0;
    s.model->AddDataSets(steps, hRange, 0.0f, 0.0f);
    s.model->VarX(kVarX);
    s.model->VarY1(0, kVarY);
    s.makeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return s;
}

// A graph of 1600 x 900 over the steps, drawn once at full scale.
struct Graph {
    BenchRawDataView view;
    ctrlRawData graph{&view};
    explicit Graph(StepSet& s)
    {
        // Each call to the clock returns one more than the last (1, 2, 3, …), so the main plot
        // sees time that advances by exactly one per call instead of real time.
        graph.QGraphMain()->SetClock([t = 0.0]() mutable { return t += 1.0; });
        graph.Resized(QSize(1600, 900));
        graph.AssociateRanges(s.model, 0);
        s.model->UseZoom(0, false);
        graph.DataSetDataChanged();
        graph.AllowRedraw(true);
        graph.Refresh();
    }
};

void Graph_ZoomedRedraw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    Graph g(s);
    // The zoom is set once, outside the loop, so every timed Refresh redraws the same X range of
    // 45 to 55.
    g.graph.SetZoomRangeX(45.0f, 55.0f, false);
    FirstPass& first = FirstPassOf("Graph_ZoomedRedraw", state);
    for (auto _ : state) {
        first.Start();
        g.graph.Refresh();
        first.Stop(state);
        benchmark::DoNotOptimize(g.graph.picBox().constBits());
    }
    state.counters["samples"] = static_cast<double>(n) * kSteps;
    state.counters["steps_make_ms"] = s.makeMs;
    // Reports whether the overview was visible, as 1 or 0.
    state.counters["overview_shown"] = g.graph.OverviewVisible();
}

// The curves of a plot as pixels (only the samples inside its X range).
QList<QPolygonF> CurvesOf(const ctrlQGraph& plot, const StepSet& s)
{
    QList<QPolygonF> curves;
    for (const auto& ds : *s.model->CollDataSets_Selected()) {
        const auto xs = ds->DataStream(kVarX);
        const auto ys = ds->DataStream(kVarY);
        QPolygonF points;
        for (qint32 i = 0; i < xs->DataCount(); ++i) {
            const float x = xs->DataRaw(i);
            // Samples outside the plot's X tick range are left out, so each curve holds only what
            // falls inside the plot.
            if (x < plot.XTick().Min || x > plot.XTick().Max)
                continue;
            double px = 0.0, py = 0.0;
            plot.XYSngToXYPx(x, ys->DataRaw(i), px, py, true);
            points.append(QPointF(px, py));
        }
        curves.append(points);
    }
    return curves;
}

void DrawCurves(QImage& image, const ctrlQGraph& plot, const QList<QPolygonF>& curves, int times)
{
    const clsQAreaPx& area = plot.PlotArea();
    QPainter p(&image);
    // The half-pixel shift puts lines of whole-pixel width on pixel centres.
    p.translate(0.5, 0.5);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(QRectF(area.Left(), area.Top(), area.Width(), area.Height()));
    for (int k = 0; k < times; ++k) {
        // When times > 1, the first stroke is a black pen 1.76 × 1.4 = 2.464 px wide, then a red
        // 1.4 px pen draws over it. When times = 1, only the red 1.4 px pen is used.
        p.setPen(QPen(QColor(k == 0 && times > 1 ? 0 : 255, 0, 0), k == 0 && times > 1 ? 1.76 * 1.4 : 1.4,
                      Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        for (const QPolygonF& c : curves)
            p.drawPolyline(c);
    }
}

void Floor_Polylines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    Graph g(s);
    g.graph.SetZoomRangeX(45.0f, 55.0f, true);
    const ctrlQGraph& main = *g.graph.QGraphMain();
    const ctrlQGraph& overview = *g.graph.QGraphOverview();
    // Curves are turned into pixel polygons before the loop, so only filling the images and
    // drawing are timed.
    const QList<QPolygonF> mainCurves = CurvesOf(main, s);
    const QList<QPolygonF> overviewCurves = CurvesOf(overview, s);
    QImage mainImage(g.graph.MainPlotRect().size(), QImage::Format_ARGB32_Premultiplied);
    QImage overviewImage(g.graph.OverviewRect().size(), QImage::Format_ARGB32_Premultiplied);
    FirstPass& first = FirstPassOf("Floor_Polylines", state);
    for (auto _ : state) {
        first.Start();
        mainImage.fill(Qt::white);
        overviewImage.fill(Qt::white);
        DrawCurves(mainImage, main, mainCurves, 1);
        DrawCurves(overviewImage, overview, overviewCurves, 1);
        first.Stop(state);
        benchmark::DoNotOptimize(mainImage.constBits());
    }
}

void Graph_Highlight(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    Graph g(s);
    g.graph.SetZoomRangeX(45.0f, 55.0f, true);
    // The highlight alternates between two steps, so every pass moves it instead of repeating the
    // same one.
    const QString tags[] = {s.model->CollDataSets_Selected()->Item(3)->UIDStr(),
                            s.model->CollDataSets_Selected()->Item(4)->UIDStr()};
    int k = 0;
    FirstPass& first = FirstPassOf("Graph_Highlight", state);
    for (auto _ : state) {
        first.Start();
        g.graph.HighlightSeries(tags[k++ % 2], true, false);
        first.Stop(state);
        benchmark::DoNotOptimize(g.graph.picBox().constBits());
    }
}

void Floor_PolylineTwice(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    Graph g(s);
    g.graph.SetZoomRangeX(45.0f, 55.0f, true);
    const ctrlQGraph& main = *g.graph.QGraphMain();
    // Takes the fourth curve of the main plot as pixels, drawn below over a copy of the plot's
    // persistent picture. The image is not reset between passes.
    const QList<QPolygonF> curve{CurvesOf(main, s)[3]};
    QImage image = main.PersistentPicture().copy();
    for (auto _ : state) {
        DrawCurves(image, main, curve, 2);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// 100 pointer positions: every other one on a curve, the rest between curves.
std::vector<QPointF> Pointers(const ctrlQGraph& plot, const StepSet& s, int n)
{
    std::vector<QPointF> points;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int k = 0; k < 100; ++k) {
        // Steps are indexed from 1 here, so positions take steps 1 to 10 in turn, ten positions
        // each.
        const auto ds = s.model->CollDataSets_Selected()->Item(1 + k % kSteps);
        // u is below 1, so i runs from 0 to n − 2 and always names a sample.
        const qint32 i = static_cast<qint32>(u(rng) * static_cast<float>(n - 1));
        const float x = ds->DataStream(kVarX)->DataRaw(i);
        // Odd positions are raised by 0.5, halfway between step baselines that lie one unit apart,
        // so they fall between curves.
        const float y = ds->DataStream(kVarY)->DataRaw(i) + (k % 2 == 0 ? 0.0f : 0.5f);
        double px = 0.0, py = 0.0;
        plot.XYSngToXYPx(x, y, px, py, true);
        points.emplace_back(px, py);
    }
    return points;
}

void Graph_Hover(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    Graph g(s);
    ctrlQGraph& main = *g.graph.QGraphMain();
    // The host highlights what the graph reports under the mouse.
    QObject::connect(&g.graph, &ctrlRawData::SeriesHighlighted,
                     [&](QString& tag, float&, qint32&) { g.graph.HighlightSeries(tag, true, false); });
    const std::vector<QPointF> points = Pointers(main, s, n);
    FirstPass& first = FirstPassOf("Graph_Hover", state);
    double worst = 0.0;
    for (auto _ : state) {
        first.Start();
        for (const QPointF& p : points) {
            QElapsedTimer t;
            t.start();
            main.picGraph_MouseMove(0, 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
            // worst keeps the slowest single move over all passes and positions, the first pass
            // included.
            worst = std::max(worst, static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        first.Stop(state);
    }
    state.counters["moves"] = 100;
    state.counters["worst_move_ms"] = worst;
}

void Graph_HitTest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool monotone = state.range(1) != 0;
    StepSet& s = StepsOf(n, monotone);
    Graph g(s);
    const ctrlQGraph& main = *g.graph.QGraphMain();
    std::vector<std::array<float, 3>> at;
    // Pixel positions are truncated to whole pixels and turned back into data values, as a mouse
    // position would give them.
    for (const QPointF& p : Pointers(main, s, n))
        at.push_back({main.XPxToXSng(static_cast<qint32>(p.x())), main.YPxToYSng(static_cast<qint32>(p.y()), true),
                      0.0f});
    FirstPass& first = FirstPassOf("Graph_HitTest", state);
    qint32 found = 0;
    for (auto _ : state) {
        first.Start();
        found = 0;
        for (const auto& a : at) {
            std::shared_ptr<clsDataSet> ds;
            QString tag;
            // found sums the calls' results over the 100 points. Only the last pass's sum is
            // reported.
            found += g.graph.FindSeriesAtPoint(a[0], a[1], a[2], ds, tag);
        }
        first.Stop(state);
    }
    state.counters["moves"] = 100;
    state.counters["found"] = found;
}

void Floor_UpperBound(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StepSet& s = StepsOf(n, true);
    std::vector<float> at;
    std::mt19937 rng(3);
    // The draws cover the same 0 to 100 span as the generated X.
    std::uniform_real_distribution<float> u(0.0f, 100.0f);
    for (int k = 0; k < 100; ++k)
        at.push_back(u(rng));
    for (auto _ : state) {
        size_t sum = 0;
        for (float x : at)
            for (const auto& xs : s.xs)
                sum += static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["moves"] = 100;
}

} // namespace

BENCHMARK(Graph_ZoomedRedraw)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_Polylines)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Graph_Highlight)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_PolylineTwice)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Graph_Hover)->Arg(kLarge)->Unit(benchmark::kMillisecond);
// The arguments are (samples, monotone): small and large with X always rising, then large with X
// that turns back.
BENCHMARK(Graph_HitTest)->Args({kSmall, 1})->Args({kLarge, 1})->Args({kLarge, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_UpperBound)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication is enough here: no widget is shown, and drawing goes into images.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The imported session is cleared while the application object still exists, before
    // ReleaseApp.
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
