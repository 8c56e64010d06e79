// Rebuilding a graph's series from data points: 10,000 data points of 100
// steps into 100 series of 100 points (one per step, one point per group),
// first into a new graph (every series and point made) and then again into
// the same graph (every series and point found and kept), and at 20,000 data
// points. Beside it the floor: each data point's series id read and the point
// filed under its series and group in plain hashes. The sort puts 5,000 points
// of one series in order of type and order value, beside a plain stable sort of
// the same keys. "first_ms" is the first pass in the process, before any
// repetition; run one benchmark per process (--benchmark_filter) for the
// figure of a fresh start.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <QHash>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

constexpr qint32 kSteps = 100;
constexpr qint32 kSeriesByStepNumber = 4;

std::shared_ptr<clsDataFile>& TheFile()
{
    static std::shared_ptr<clsDataFile>* file = [] {
        InitLanguageStrings();
        auto* f = new std::shared_ptr<clsDataFile>(std::make_shared<clsDataFile>());
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kSteps; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        QString message;
        (*f)->IO_ImportFile(b.Build(), QStringLiteral("/data/Limestone_0017.tzb"), false, message);
        return f;
    }();
    return *file;
}

// Data point n is of step n % 100 and belongs to group n / 100: 100 series of
// count / 100 points of one data point each.
struct Input {
    QList<std::shared_ptr<clsDataPoint>> points;
    QStringList groups;
};

Input MakeInput(qint32 count)
{
    Input input;
    for (qint32 n = 0; n < count; ++n) {
        auto point = std::make_shared<clsDataPoint>();
        point->DataSet(TheFile()->DSList().Item(n % kSteps + 1));
        point->DataPointValueType(clsDataPoint::KindDataSet);
        input.points.append(point);
        input.groups.append(QString::number(n / kSteps));
    }
    return input;
}

std::unique_ptr<clsGraph> NewGraph()
{
    auto graph = std::make_unique<clsGraph>();
    graph->SetSeriesBy(kSeriesByStepNumber, QString());
    return graph;
}

void Rebuild(clsGraph& graph, const Input& input)
{
    clsSeriesList& list = graph.SeriesList();
    list.ReCreate_Start();
    for (qsizetype i = 0; i < input.points.size(); ++i)
        list.FindOrAddSeries(input.points[i])->AddSeriesDataPoint(input.groups[i], input.points[i], 0);
    list.ReCreate_End();
    list.CreatePointGroups();
}

void Report(benchmark::State& state, QElapsedTimer& timer, bool& first)
{
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    if (first) {
        state.counters["first_ms"] = ms;
        first = false;
    }
}

// Every series and point made: a new graph per pass.
void BM_FirstRebuild(benchmark::State& state)
{
    const Input input = MakeInput(static_cast<qint32>(state.range(0)));
    bool first = true;
    qint32 seriesCount = 0;
    for (auto _ : state) {
        auto graph = NewGraph();
        QElapsedTimer timer;
        timer.start();
        Rebuild(*graph, input);
        Report(state, timer, first);
        seriesCount = graph->SeriesList().count();
    }
    state.counters["series"] = seriesCount;
    state.counters["data_points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FirstRebuild)->Arg(bench::Size(10000, 200))->Arg(bench::Size(20000, 400))->UseManualTime()->Unit(benchmark::kMillisecond);

// The same data points again into the same graph: everything is found and kept.
void BM_KeepingRebuild(benchmark::State& state)
{
    const Input input = MakeInput(static_cast<qint32>(state.range(0)));
    auto graph = NewGraph();
    Rebuild(*graph, input);
    const auto firstSeries = graph->SeriesList().Series(0);
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Rebuild(*graph, input);
        Report(state, timer, first);
    }
    if (graph->SeriesList().Series(0) != firstSeries)
        state.SkipWithError("the rebuild lost a series");
    state.counters["series"] = graph->SeriesList().count();
    state.counters["data_points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_KeepingRebuild)->Arg(bench::Size(10000, 200))->Arg(bench::Size(20000, 400))->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of a rebuild: each data point's series id read and the point filed
// under its series and group.
void BM_FilingFloor(benchmark::State& state)
{
    const Input input = MakeInput(static_cast<qint32>(state.range(0)));
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QHash<QString, QHash<QString, QList<std::shared_ptr<clsDataPoint>>>> filed;
        for (qsizetype i = 0; i < input.points.size(); ++i)
            filed[input.points[i]->SeriesID(kSeriesByStepNumber, QString())][input.groups[i]].append(input.points[i]);
        benchmark::DoNotOptimize(filed.size());
        Report(state, timer, first);
    }
    state.counters["data_points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FilingFloor)->Arg(bench::Size(10000, 200))->Arg(bench::Size(20000, 400))->UseManualTime()->Unit(benchmark::kMillisecond);

// 5,000 points of three types with random order values, in random order.
void BM_SortPoints(benchmark::State& state)
{
    const qint32 count = static_cast<qint32>(state.range(0));
    clsSeries series;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(0.0F, 1000.0F);
    for (qint32 i = 0; i < count; ++i) {
        auto point = std::make_shared<clsSeriesPoint>();
        point->SeriesPointType(static_cast<qint32>(random() % 3));
        point->GroupIDStr(QString::number(i));
        series.AppendPoint(point);
    }
    bool first = true;
    for (auto _ : state) {
        for (const auto& point : series.PointCollection())
            point->SetPointValuesXOrder(value(random), 0.0F);
        QElapsedTimer timer;
        timer.start();
        series.ReOrderPoints();
        Report(state, timer, first);
    }
    state.counters["points"] = count;
}
BENCHMARK(BM_SortPoints)->Arg(bench::Size(5000, 100))->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of the sort: the same keys in a plain vector.
void BM_SortFloor(benchmark::State& state)
{
    const qint32 count = static_cast<qint32>(state.range(0));
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(0.0F, 1000.0F);
    std::vector<std::pair<qint32, float>> keys(static_cast<size_t>(count));
    bool first = true;
    for (auto _ : state) {
        for (auto& key : keys)
            key = {static_cast<qint32>(random() % 3), value(random)};
        QElapsedTimer timer;
        timer.start();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        Report(state, timer, first);
    }
}
BENCHMARK(BM_SortFloor)->Arg(bench::Size(5000, 100))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
