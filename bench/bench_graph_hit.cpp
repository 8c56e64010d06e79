// What lies under the mouse on a graph, and the graph's session element.
//
// FindObjectAt: the graph's hit test at 100 positions spread over the page, on
// a line graph of 20 series × 5,000 points with ten page objects (labels and
// lines) after one drawing pass; the time per call. Most positions fall in the
// plot area, where every series point and segment is asked. The fair floor
// beside it, SeriesOnly, is the series list's own point test at the same
// positions, which the graph's test adds its page objects, legend and parts to.
// XML_Save / XML_Load: a graph of 20 series × 500 points written into a new
// document and read back into a new manual graph (the load without a data group
// keeps what it reads). "first_ms" is the first pass in the process;
// "first_call_ms" the very first hit test on the freshly drawn graph, in the
// plot area away from every series (run one benchmark per process for the
// first call of a fresh process); "after_change_ms" a call right after a
// change to the points, when every series makes its kept places again.
#include "BenchSmoke.h"
#include "BenchCanvasView.h"
#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPointList.h"
#include "series/clsSeriesPoint.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace sorvala;

namespace {

using bench::BenchView;

// Random walks per series, every point already calculated, drawn once on a
// canvas pass so the layout and the points' page positions are those of the page.
struct Scene {
    Scene(int seriesCount, int points, int pageObjects)
    {
        graph = std::make_shared<clsGraph>();
        graph->SetGraphLocation(13.5f, 15.0f, 270.0f, 180.0f);
        std::mt19937 rng(5);
        std::normal_distribution<float> step(0.0f, 1.0f);
        for (int s = 0; s < seriesCount; ++s) {
            auto series = graph->SeriesList().AddSeries(QStringLiteral("S%1").arg(s), QStringLiteral("S%1").arg(s),
                                                        graph.get());
            float y = 100.0f * static_cast<float>(s);
            for (int i = 0; i < points; ++i) {
                auto point = std::make_shared<clsSeriesPoint>();
                point->SetPointValuesX_Shifted(static_cast<float>(i), 0.0f);
                point->SetPointValuesY_Shifted(y += step(rng), 0.0f);
                point->Dirty(false);
                series->AppendPoint(point);
            }
        }
        graph->SetupChanged(16, false);
        graph->SetupChanged(19, false);
        qint32 position = 0;
        for (int i = 0; i < pageObjects; ++i) {
            if (i % 2 == 0) {
                auto label = std::make_shared<clsGraphLabel>();
                label->AreaPage()->SetValues(30.0f + 20.0f * float(i), 40.0f, 15.0f, 8.0f);
                graph->VectorAdd(label, position);
            } else {
                auto line = std::make_shared<clsGraphLine>();
                line->XPageStart(30.0f + 20.0f * float(i));
                line->YPageStart(60.0f);
                line->XPageEnd(45.0f + 20.0f * float(i));
                line->YPageEnd(70.0f);
                graph->VectorAdd(line, position);
            }
        }
        canvas.SetView(&view);
        graph->GCanvas(&canvas);
        std::shared_ptr<clsGraph> shown = graph;
        canvas.LinkDataGroupObject(std::make_shared<bench::ShownGraph>(graph), shown);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        if (canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width)) {
            canvas.GDISetWorldTransforms(0, 0, 1.0f);
            graph->DrawGraph(*dc, 1.0f, false);
            canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        }
        // In the right half of the plot area (the legend stands top left), the
        // place of a coarse grid farthest from every point.
        const auto plot = graph->GraphSetup()->DataArea();
        std::vector<std::pair<float, float>> onPage;
        for (const auto& series : graph->SeriesList().SeriesCollection())
            for (const auto& point : series->PointList().PointCollection())
                onPage.emplace_back(graph->GraphToPageX(point->XValue_Shifted()),
                                    graph->GraphToPageY(point->YValue_Shifted(), true));
        float farthest = -1.0f;
        for (int gx = 0; gx < 10; ++gx) {
            for (int gy = 0; gy < 10; ++gy) {
                const float x = plot->Left() + plot->Width() * (0.5f + 0.05f * float(gx) + 0.02f);
                const float y = plot->Top() + plot->Height() * (0.1f * float(gy) + 0.05f);
                float nearest = 1e9f;
                for (const auto& [px, py] : onPage)
                    nearest = std::min(nearest, std::hypot(px - x, py - y));
                if (nearest > farthest) {
                    farthest = nearest;
                    quietX = x;
                    quietY = y;
                }
            }
        }
        // Ten rows of ten positions over the graph's rectangle.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                positions.emplace_back(15.0f + 27.0f * float(c), 17.0f + 18.0f * float(r));
    }
    ~Scene()
    {
        canvas.Master_ClearSession();
        graph->Master_ClearSession();
    }
    BenchView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> graph;
    std::vector<std::pair<float, float>> positions;
    float quietX = 0.0f;
    float quietY = 0.0f;
};

void Report(benchmark::State& state, QElapsedTimer& timer, bool& first, double calls)
{
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6 / calls;
    state.SetIterationTime(ms / 1e3);
    if (first) {
        state.counters["first_ms"] = ms;
        first = false;
    }
}

void HitAll(benchmark::State& state, bool seriesOnly)
{
    Scene scene(20, bench::Size(5000, 100), 10);
    bool first = true;
    qint64 hits = 0;
    auto call = [&](float x, float y) {
        scene.canvas.LastMousePage(x, y);
        qint32 type = 0, s1 = 0, s2 = 0, s3 = 0, handle = 0;
        if (seriesOnly)
            scene.graph->SeriesList().FindSeriesPointAt(scene.canvas, type, s1, s2, s3, handle);
        else
            scene.graph->FindObjectAt(scene.canvas, type, s1, s2, s3, handle);
        return type;
    };
    {
        // The very first call on the freshly drawn graph, in the plot area
        // away from every series, so that every series is asked.
        QElapsedTimer timer;
        timer.start();
        const qint32 type = call(scene.quietX, scene.quietY);
        state.counters["first_call_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // 1034 (the plot area) from the graph, 0 (nothing) from the series alone.
        state.counters["first_call_type"] = type;
    }
    {
        // The first call after a change to the points (the series keep their
        // points' screen places and make them again after any change), with
        // the points already reached once: the mean of five.
        hits += call(scene.quietX, scene.quietY);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i) {
            clsSeriesPoint::HitStateChanged();
            hits += call(scene.quietX, scene.quietY);
        }
        state.counters["after_change_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6 / 5.0;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const auto& [x, y] : scene.positions)
            hits += call(x, y);
        // The time per call.
        Report(state, timer, first, static_cast<double>(scene.positions.size()));
    }
    benchmark::DoNotOptimize(hits);
}

void BM_FindObjectAt(benchmark::State& state) { HitAll(state, false); }
void BM_SeriesOnly(benchmark::State& state) { HitAll(state, true); }
BENCHMARK(BM_FindObjectAt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_XmlSave(benchmark::State& state)
{
    Scene scene(20, bench::Size(500, 50), 10);
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pugi::xml_document doc;
        scene.graph->XML_Save(doc, QStringLiteral("DGO_Graph"));
        Report(state, timer, first, 1.0);
    }
}
BENCHMARK(BM_XmlSave)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_XmlLoad(benchmark::State& state)
{
    Scene scene(20, bench::Size(500, 50), 10);
    pugi::xml_document doc;
    const pugi::xml_node element = scene.graph->XML_Save(doc, QStringLiteral("DGO_Graph"));
    bool first = true;
    for (auto _ : state) {
        clsGraph graph;
        graph.GraphIsManual(true);
        QString errors;
        QElapsedTimer timer;
        timer.start();
        graph.XML_Load(element, QStringLiteral("DGO_Graph"), errors);
        Report(state, timer, first, 1.0);
        if (graph.SeriesList().count() != 20) {
            state.SkipWithError("the series did not load");
            break;
        }
        graph.Master_ClearSession();
    }
}
BENCHMARK(BM_XmlLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of a load: the same document copied into a new one.
void BM_DocumentCopy(benchmark::State& state)
{
    Scene scene(20, bench::Size(500, 50), 10);
    pugi::xml_document doc;
    const pugi::xml_node element = scene.graph->XML_Save(doc, QStringLiteral("DGO_Graph"));
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pugi::xml_document copy;
        copy.append_copy(element);
        Report(state, timer, first, 1.0);
    }
}
BENCHMARK(BM_DocumentCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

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
