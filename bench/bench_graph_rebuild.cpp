// A graph taking in its data group's points: HandleNewPoints of a line graph
// over 200 files of 70 steps (14,000 data points into 50 series, four files per
// batch), first into a new graph (every series and point made, every step value
// read for the first time) and then again into the same graph (every object
// found and kept). Beside it the floor: the X and Y value of every data point
// read straight from its step, on files of their own so that its first pass is
// as cold as the graph's. Then a shear-cell graph over 100 files consolidated at
// three stresses (300 series, each with its shear-cell analysis). "first_ms" is
// the first pass in the process, before any repetition.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace sorvala;
using test::DataFileBuilder;
using DS = DataFileBuilder::DataSet;

namespace {

class Group : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    const QString& DataGroupName() const override { return Name; }
    QString Name;
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

// Files and their data points, kept for the whole process.
struct Session {
    QList<std::shared_ptr<clsDataFile>> files;
    Group group;
};

std::shared_ptr<clsDataFile> ImportBuilt(const DataFileBuilder& b, const QString& path, qint32 analysisType)
{
    auto file = std::make_shared<clsDataFile>();
    QString message;
    if (!file->IO_ImportFile(b.Build(), path, false, message))
        return nullptr;
    file->AnalysisTypeID(analysisType);
    for (const auto& ds : file->DSList())
        ds->ProcessDataStreams(analysisType);
    return file;
}

void AddPoint(Session& s, const std::shared_ptr<clsDataSet>& step)
{
    auto point = std::make_shared<clsDataPoint>();
    point->DataSet(step);
    point->DataPointValueType(clsDataPoint::KindDataSet);
    s.group.Points->Add(point, false);
}

const qint32 kFiles = bench::Size(200, 10);
constexpr qint32 kStepsPerFile = 70;
const qint32 kBatches = bench::Size(50, 5);

// 200 files of 70 dynamic steps; file f belongs to batch f % 50.
std::unique_ptr<Session> DynamicSession()
{
    InitLanguageStrings();
    auto s = std::make_unique<Session>();
    for (qint32 f = 0; f < kFiles; ++f) {
        DataFileBuilder b(31);
        b.header().Batch = QStringLiteral("Batch ") + QString::number(f % kBatches);
        for (qint16 i = 0; i < kStepsPerFile; ++i) {
            DS ds = DS::Traverse(static_cast<qint16>(i % 2), 30, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        auto file = ImportBuilt(b, QStringLiteral("/data/Lactose_%1.tzb").arg(f, 4, 10, QLatin1Char('0')), 16);
        if (!file)
            return s;
        s->files.append(file);
        for (const auto& ds : file->DSList())
            AddPoint(*s, ds);
    }
    return s;
}

void Configure(clsGraph& graph, Group& group)
{
    graph.Init(&group, 1, nullptr, nullptr);
    graph.SetSeriesBy(9, QString());
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    graph.SetXOrderBy(0, QString());
}

void BM_LineGraphRebuild(benchmark::State& state)
{
    static std::unique_ptr<Session> session = DynamicSession();
    clsGraph graph;
    Configure(graph, session->group);
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        graph.HandleNewPoints();
        if (first) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            first = false;
        }
    }
    state.counters["data_points"] = session->group.Points->count();
    state.counters["series"] = graph.SeriesList().count();
}
BENCHMARK(BM_LineGraphRebuild)->Unit(benchmark::kMillisecond);

// The floor: every data point's X and Y read from its step, nothing kept.
void BM_FloorReadValues(benchmark::State& state)
{
    static std::unique_ptr<Session> session = DynamicSession();
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        float sum = 0.0F;
        for (const auto& point : session->group.Points->Collection()) {
            float lo = -1.0F;
            float hi = -1.0F;
            sum += point->X1Value(2, QString(), nullptr, 0) + point->YValue(2, lo, hi, {}, 0);
        }
        benchmark::DoNotOptimize(sum);
        if (first) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            first = false;
        }
    }
    state.counters["data_points"] = session->group.Points->count();
}
BENCHMARK(BM_FloorReadValues)->Unit(benchmark::kMillisecond);

// Force (N) and torque (mNm) that give these stresses (kPa) on the 48 mm head.
float ForceFor(float sigma)
{
    const double r = 24.0 / 1000.0;
    return static_cast<float>(double(sigma) * 1000.0 * r * r * double(3.1415927F));
}
float TorqueFor(float tau)
{
    const double r = 24.0 / 1000.0;
    return static_cast<float>(double(tau) * 1000.0 * double(6.2831855F) * r * r * r / 3.0 * 1000.0);
}

DS ConstantStep(qint16 type, qint16 number, float sigma, float tau)
{
    DS ds = DS::Traverse(type, 40, 40.0F, 39.0F);
    ds.DSNumber = number;
    for (auto& sample : ds.Samples) {
        sample[4] = ForceFor(sigma);
        sample[5] = TorqueFor(tau);
    }
    return ds;
}

// 100 files consolidated at 3, 6 and 9 kPa, four shear points each on a
// straight locus; the group holds the shear steps.
std::unique_ptr<Session> ShearSession()
{
    InitLanguageStrings();
    auto s = std::make_unique<Session>();
    const float consolidations[] = {3.0F, 6.0F, 9.0F};
    for (qint32 f = 0; f < bench::Size(100, 5); ++f) {
        DataFileBuilder b(31);
        b.header().OriginalProgramTypeID = 32;
        qint16 number = 1;
        for (float pre : consolidations) {
            for (qint32 k = 1; k <= 4; ++k) {
                const float sigma = pre * float(k) / 5.0F;
                DS p = ConstantStep(12, number++, pre, 0.9F + 0.55F * pre);
                p.Flags[6] = ForceFor(pre);
                b.AppendDataSet(p);
                b.AppendDataSet(ConstantStep(14, number++, sigma, 1.0F + 0.5F * sigma));
            }
        }
        b.AppendEndOfFile();
        auto file = ImportBuilt(b, QStringLiteral("/data/Cellulose_%1.tzb").arg(f, 4, 10, QLatin1Char('0')), 33);
        if (!file)
            return s;
        s->files.append(file);
        for (qint32 i = 1; i + 1 <= file->DSList().Count(); i += 2) {
            file->DSList().Item(i + 1)->SCPreShear(file->DSList().Item(i));
            AddPoint(*s, file->DSList().Item(i + 1));
        }
    }
    return s;
}

void BM_ShearCellGraphRebuild(benchmark::State& state)
{
    static std::unique_ptr<Session> session = ShearSession();
    clsGraph graph;
    graph.Init(&session->group, 1, nullptr, nullptr);
    graph.SetSeriesBy(2, QString());
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        graph.HandleNewPoints();
        if (first) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            first = false;
        }
    }
    state.counters["data_points"] = session->group.Points->count();
    state.counters["series"] = graph.SeriesList().count();
    qint32 calculated = 0;
    for (const auto& series : graph.SeriesList().SeriesCollection())
        calculated += series->SCCalcFailed() ? 0 : 1;
    state.counters["analysed"] = calculated;
}
BENCHMARK(BM_ShearCellGraphRebuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
