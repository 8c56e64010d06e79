// Hit-testing and the data extent of a line graph of 20 series x 500 points
// with 3 values each, every point linked to the one before it.
//
// FindSeriesPointAtMiss: the series list's hit test at a position that hits
// nothing, so every point and every segment of every series is tested, as on
// each mouse move over the plot area. Beside it the floor: the same number of
// points taken from the graph to the screen and measured against the mouse
// with plain arithmetic over a prepared array.
// MinMaxXY: the graph's data extent over the same series, each refitting an
// order-6 trend line. Beside it the floor: the smallest and largest shifted
// value of every point read from a plain array.
// "first_ms" is the first pass in the process, before any repetition; run one
// benchmark per process (--benchmark_filter) for the figure of a fresh start.
#include "BenchSmoke.h"
#include "BenchCanvasView.h"
#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <vector>

using namespace sorvala;

namespace {

const int kSeries = bench::Size(20, 4);
const int kPoints = bench::Size(500, 50);
constexpr int kValues = 3;

using bench::BenchView;

std::shared_ptr<clsGraphRange> Range(float min, float max)
{
    auto range = std::make_shared<clsGraphRange>();
    range->Min(min);
    range->Max(max);
    return range;
}

// The graph on a canvas after one screen pass at scale 1; series s rises
// from Y = s in steps of 0.01 per point over X 0..499, each point of three
// user values spread by 0.1 around it.
struct Scene {
    Scene()
    {
        graph = std::make_shared<clsGraph>();
        graph->AveragingMethod(1);
        graph->GraphSetup()->DataArea()->SetValues(20.0F, 15.0F, 240.0F, 160.0F);
        graph->GraphSetup()->SetScales(Range(0, kPoints), Range(0, kSeries + 10), Range(0, 0));
        for (int s = 0; s < kSeries; ++s) {
            auto series = graph->SeriesList().AddSeries(QString::number(s), QString(), graph.get());
            series->TrendLineShow(true);
            series->TrendLineOrder(6);
            for (int p = 0; p < kPoints; ++p) {
                auto point = std::make_shared<clsSeriesPoint>();
                series->AppendPoint(point);
                for (int v = 0; v < kValues; ++v) {
                    auto d = std::make_shared<clsDataPoint>();
                    d->SetZZValues(float(p), float(s) + 0.01F * float(p) + 0.1F * float(v - 1), QStringLiteral("u"));
                    point->AddDataPoint(d);
                }
                point->YValue_Shifted();
            }
        }
        canvas.SetView(&view);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width);
        canvas.GDISetWorldTransforms(0, 0, 1.0F);
        canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        std::shared_ptr<clsGraph> linked = graph;
        canvas.LinkDataGroupObject(std::make_shared<bench::ShownGraph>(graph), linked);
        // Above every series, inside the plot area: nothing there.
        canvas.LastMousePage(140.0F, 20.0F);
    }
    ~Scene()
    {
        canvas.Master_ClearSession();
        graph->Master_ClearSession();
    }

    BenchView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> graph;
};

void Report(benchmark::State& state, QElapsedTimer& timer, bool& first)
{
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    if (first) {
        state.counters["first_ms"] = ms;
        first = false;
    }
}

void BM_FindSeriesPointAtMiss(benchmark::State& state)
{
    Scene scene;
    bool first = true;
    for (auto _ : state) {
        qint32 type = 0, s1 = 0, s2 = 0, s3 = 0, handle = 0;
        QElapsedTimer timer;
        timer.start();
        const bool found = scene.graph->SeriesList().FindSeriesPointAt(scene.canvas, type, s1, s2, s3, handle);
        Report(state, timer, first);
        if (found) {
            state.SkipWithError("the position is meant to hit nothing");
            break;
        }
    }
    state.counters["points"] = kSeries * kPoints;
}
BENCHMARK(BM_FindSeriesPointAtMiss)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: every point's graph position to the screen through the same
// conversions and its distance to the mouse, once as a marker and once as a
// segment end, over a prepared array.
void BM_HitFloor(benchmark::State& state)
{
    Scene scene;
    std::vector<std::pair<float, float>> values;
    for (const auto& series : scene.graph->SeriesList().SeriesCollection())
        for (const auto& point : series->PointCollection())
            values.emplace_back(point->XValue_Shifted(), point->YValue_Shifted());
    const clsGraphSetup& setup = *scene.graph->GraphSetup();
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        float mx = 0, my = 0;
        scene.canvas.Convert_Page_Screen(140.0F, 20.0F, mx, my);
        float nearest = 1e30F;
        float px = 0, py = 0;
        for (const auto& [x, y] : values) {
            float sx = 0, sy = 0;
            scene.canvas.Convert_Page_Screen(setup.GraphXToPage(x), setup.GraphYToPage(y, true), sx, sy);
            float nx = 0, ny = 0;
            nearest = std::min(nearest, PointToSegmentDistance(mx, my, sx, sy, sx, sy, nx, ny));
            nearest = std::min(nearest, PointToSegmentDistance(mx, my, px, py, sx, sy, nx, ny));
            px = sx;
            py = sy;
        }
        benchmark::DoNotOptimize(nearest);
        Report(state, timer, first);
    }
}
BENCHMARK(BM_HitFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MinMaxXY(benchmark::State& state)
{
    Scene scene;
    clsGraphRange x, y1, y2;
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        scene.graph->SeriesList().MinMaxXY(x, y1, y2, nullptr, nullptr, nullptr, nullptr);
        Report(state, timer, first);
    }
    if (x.DataMax() != float(kPoints - 1))
        state.SkipWithError("unexpected extent");
    state.counters["points"] = kSeries * kPoints;
}
BENCHMARK(BM_MinMaxXY)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the extent of the same means from a plain array.
void BM_ExtentFloor(benchmark::State& state)
{
    Scene scene;
    std::vector<std::pair<float, float>> values;
    for (const auto& series : scene.graph->SeriesList().SeriesCollection())
        for (const auto& point : series->PointCollection())
            values.emplace_back(point->XValue_Shifted(), point->YValue_Shifted());
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        float lo = 1e30F, hi = -1e30F;
        for (const auto& [x, y] : values) {
            lo = std::min({lo, x, y});
            hi = std::max({hi, x, y});
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        Report(state, timer, first);
    }
}
BENCHMARK(BM_ExtentFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitLanguageStrings();
    App();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
