// Series point values: 1,000 points of 20 data points each, and one point of
// 100,000 and of 200,000 data points, recalculated from steps whose values are
// already kept (warm). The big point also builds its data-point tool tip. Beside
// them the floor: the same X and Y values read straight from the data points
// and averaged. "first_ms" is the first pass in the process, before any
// repetition; the 200,000 figure over the 100,000 one shows whether any step
// grows faster than the data points.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

constexpr qint32 kSteps = 200;

struct Session {
    std::shared_ptr<clsDataFile> file;
    clsGraph graph;
};

// One file of 200 steps, every step value the points read asked for once.
Session& TheSession()
{
    static Session* session = [] {
        InitLanguageStrings();
        auto* s = new Session;
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kSteps; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 40, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            ds.SampleMassKnown = -1;
            ds.SampleMass = 40.0F + float(i % 7);
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        s->file = std::make_shared<clsDataFile>();
        QString message;
        if (!s->file->IO_ImportFile(b.Build(), QStringLiteral("/data/Limestone_0017.tzb"), false, message))
            return s;
        for (const auto& ds : s->file->DSList())
            ds->ProcessDataStreams(16);
        s->graph.SetX1By(2, QString());
        s->graph.SetYBy(2, QString());
        s->graph.SetX2By(2, QString());
        s->graph.SetXOrderBy(0, QString());
        return s;
    }();
    return *session;
}

std::shared_ptr<clsDataPoint> StepPoint(qint32 n)
{
    auto point = std::make_shared<clsDataPoint>();
    point->DataSet(TheSession().file->DSList().Item(n % kSteps + 1));
    point->DataPointValueType(clsDataPoint::KindDataSet);
    return point;
}

// Points of `size` data points each, filled and calculated once so that the
// step values are warm.
void Fill(clsSeries& series, qint32 points, qint32 size)
{
    series.OwnerGraph(&TheSession().graph);
    qint32 n = 0;
    for (qint32 p = 0; p < points; ++p) {
        auto point = std::make_shared<clsSeriesPoint>();
        series.AppendPoint(point);
        for (qint32 k = 0; k < size; ++k)
            point->AddDataPoint(StepPoint(n++));
    }
    series.RecalculatePoints();
}

void Recalculate(clsSeries& series, bool toolTips, benchmark::State& state, bool& first)
{
    QElapsedTimer timer;
    timer.start();
    float sum = 0.0F;
    qint64 textLength = 0;
    for (const auto& point : series.PointCollection()) {
        point->Dirty(true);
        sum += point->YValue_Shifted() + point->XValue_Shifted();
        if (toolTips)
            textLength += point->Description_ToolTip(-1).size();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(textLength);
    if (first) {
        state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        first = false;
    }
}

void BM_Points1000x20(benchmark::State& state)
{
    clsSeries series;
    Fill(series, 1000, 20);
    bool first = true;
    for (auto _ : state)
        Recalculate(series, false, state, first);
    state.counters["data_points"] = 1000.0 * 20.0;
}
BENCHMARK(BM_Points1000x20)->Unit(benchmark::kMillisecond);

void BM_OneBigPoint(benchmark::State& state)
{
    clsSeries series;
    Fill(series, 1, static_cast<qint32>(state.range(0)));
    bool first = true;
    for (auto _ : state)
        Recalculate(series, true, state, first);
    state.counters["data_points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OneBigPoint)->Arg(bench::Size(100000, 1000))->Arg(bench::Size(200000, 2000))->Unit(benchmark::kMillisecond);

// The floor: the same values read from the data points and averaged.
void BM_DirectValues(benchmark::State& state)
{
    const qint32 count = static_cast<qint32>(state.range(0));
    QList<std::shared_ptr<clsDataPoint>> points;
    for (qint32 n = 0; n < count; ++n)
        points.append(StepPoint(n));
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<float> xs(count);
        QList<float> ys(count);
        for (qint32 n = 0; n < count; ++n) {
            float lo = -1.0F;
            float hi = -1.0F;
            xs[n] = points[n]->X1Value(2, QString(), nullptr, 0);
            ys[n] = points[n]->YValue(2, lo, hi, {}, 0);
        }
        float mean = 0.0F;
        float sd = 0.0F;
        MeanAndStdDev(xs, 0, count, mean, sd);
        MeanAndStdDev(ys, 0, count, mean, sd);
        benchmark::DoNotOptimize(mean);
        if (first) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            first = false;
        }
    }
}
BENCHMARK(BM_DirectValues)->Arg(bench::Size(20000, 200))->Arg(bench::Size(100000, 1000))->Arg(bench::Size(200000, 2000))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
