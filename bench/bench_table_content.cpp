// Building a value table's cells: 200 series of a graph by 20 columns (the
// series name, file variables, equations and point values), and 200 data
// files by the same columns, beside the same DFVariable_Idx and
// TableData_Value calls made bare in the same run, which is the floor: the
// table adds a label per cell and its texts. "first_ms" is the first build in
// the process, before any repetition; run one benchmark per process
// (--benchmark_filter) for the figure of a fresh start. BM_CellLabelsOnly makes
// and drops the labels alone.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "model/clsDataPoint.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// One imported file and one series per row, so each table build should give this many rows plus a
// header row, as TableTimed checks after the timed loop.
const qint32 kTableRows = bench::Size(200, 10);
// Each file has three steps, numbered 1 to 3 through DSNumber; each series gets one point per step
// and the table one point-value column per step.
constexpr qint32 kTableSteps = 3;
// Each file gets equations E0 to E5 in mJ, valued 1 + (f % 7) * e; file 9's E3, for example, is 1
// + 2 * 3 = 7.
constexpr qint32 kTableEquations = 6;
// The same analysis type is set on the graph and on every series.
constexpr qint32 kTableAnalysisType = 64;
// File-variable IDs, one ColType 0 column each; with the name column, six equations and five point
// columns they make 20 columns.
constexpr qint32 kTableVariables[] = {2, 3, 5, 15, 18, 19, 20, 22};

// Built once by the static initialiser and imported by every file of every session, so the files
// differ only in their path and equation values.
const QByteArray& TableFileBytes()
{
    static const QByteArray bytes = [] {
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kTableSteps; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F);
            // Numbers the steps 1, 2, 3 in file order.
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        return b.Build();
    }();
    return bytes;
}

// The files, a graph with one series per file (a point per step, each with
// the step's data point) and a table of 20 columns on it.
struct TableSession {
    // Held by shared_ptr because CreateTableContent takes the file list itself.
    std::shared_ptr<clsDataFileList> files = std::make_shared<clsDataFileList>();
    std::unique_ptr<clsGraph> graph = std::make_unique<clsGraph>();
    clsGraphTable table;
};

// Returns nullptr as soon as one import fails, and TableTimed turns that into a skipped benchmark;
// language strings and App() are set up before any file or graph is made.
std::unique_ptr<TableSession> MakeTableSession()
{
    InitLanguageStrings();
    App();
    auto s = std::make_unique<TableSession>();
    s->graph->TakeAnalysisTypeFromSeries(kTableAnalysisType);
    for (qint32 f = 0; f < kTableRows; ++f) {
        auto file = std::make_shared<clsDataFile>();
        QString message;
        if (!file->IO_ImportFile(TableFileBytes(), QStringLiteral("/data/run_%1.tzb").arg(f), false, message))
            return nullptr;
        for (qint32 e = 0; e < kTableEquations; ++e) {
            std::shared_ptr<clsEqn> equation;
            // The value depends on the file, so rows are not all alike; the name and units match
            // the equation columns added below.
            file->UpdateEquationValue(QStringLiteral("E%1").arg(e), 1.0F + float(f % 7) * float(e), QStringLiteral("mJ"),
                                      false, false, QString(), QStringLiteral("0.00"), true, 0, false, equation,
                                      QStringLiteral("bench"), false);
        }
        s->files->FileCollection().Add(file);
        // Series are named S0, S1, ...; for the name column BareBySeries adds the length of this
        // name.
        auto series = s->graph->SeriesList().AddSeries(QStringLiteral("S%1").arg(f), QString(), s->graph.get());
        series->AnalysisTypeID(kTableAnalysisType);
        for (qint32 step = 0; step < kTableSteps; ++step) {
            auto dataPoint = std::make_shared<clsDataPoint>();
            // Item(step + 1) is asked for step 0 to 2, and each point is marked KindDataSet.
            dataPoint->DataSet(file->DSList().Item(step + 1));
            dataPoint->DataPointValueType(clsDataPoint::KindDataSet);
            auto point = std::make_shared<clsSeriesPoint>();
            series->AppendPoint(point);
            point->AddDataPoint(dataPoint);
        }
    }
    // Column order: 1 name column, 8 variables, 6 equations as ID 28, point values with ID 1 for
    // points 0 to 2, then ID 0 for points 0 and 1: 20 in all.
    clsGraphTableConfig& config = *s->table.TableConfig();
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    for (qint32 id : kTableVariables)
        config.AddColumn(0, id, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
    for (qint32 e = 0; e < kTableEquations; ++e)
        config.AddColumn(0, 28, QStringLiteral("E%1").arg(e), QStringLiteral("mJ"), QString(), QString(), true, 0, 0,
                         -1, QString());
    for (qint32 p = 0; p < kTableSteps; ++p)
        config.AddColumn(2, 1, QString(), QString(), QString(), QString(), true, 0, 0, p, QString());
    config.AddColumn(2, 0, QString(), QString(), QString(), QString(), true, 0, 0, 0, QString());
    config.AddColumn(2, 0, QString(), QString(), QString(), QString(), true, 0, 0, 1, QString());
    // Init runs only after every column has been added.
    s->table.Init(s->graph.get());
    return s;
}

// The values the table asks of each series, asked bare.
qint64 BareBySeries(const TableSession& s)
{
    // Lengths and hit counts are summed into one number so the calls cannot be optimised away.
    qint64 sum = 0;
    const clsGraphTableConfig& config = *s.table.TableConfig();
    for (const auto& series : s.graph->SeriesList().SeriesCollection()) {
        for (const auto& column : config.Columns()) {
            // Out-parameters are made fresh per column, so no value from one call reaches the
            // next.
            qint32 kind = 0, count = 0;
            float average = 0.0F, deviation = 0.0F;
            bool grouped = false, failed = false, available = true;
            QString listing;
            if (column->ColType == 0) {
                sum += series->DFVariable_Idx(column->ID, column->EqnIDStr, kind, count, average, deviation, grouped,
                                              listing, QString(), failed)
                           .size();
            } else if (column->ColType == 2) {
                // Counts only the lookups that return true.
                if (series->TableData_Value(column->PointIndex, column->ID, average, deviation, count, available))
                    ++sum;
            } else {
                sum += series->SeriesName().size();
            }
        }
    }
    return sum;
}

// Only ColType 0 columns have a per-file call here; name and point-value columns are skipped.
qint64 BareByFile(const TableSession& s)
{
    qint64 sum = 0;
    const clsGraphTableConfig& config = *s.table.TableConfig();
    for (const auto& file : s.files->FileCollection()) {
        for (const auto& column : config.Columns()) {
            if (column->ColType != 0)
                continue;
            bool grouped = false, failed = false;
            qint32 kind = 0;
            QString text;
            file->DFVariable_Idx(column->ID, column->EqnIDStr, grouped, kind, failed, 0, text);
            sum += text.size();
        }
    }
    return sum;
}

// The session is built untimed; each iteration is timed by QElapsedTimer and reported in seconds
// because the benchmarks use manual time, so 12.5 ms becomes 0.0125.
void TableTimed(benchmark::State& state, const std::function<void(TableSession&)>& body, bool byFile,
                bool buildsTable)
{
    auto s = MakeTableSession();
    if (!s) {
        state.SkipWithError("a file did not import");
        return;
    }
    // Rows grouped by series for the series cases and not grouped for the file cases; the bare
    // bodies get the same setting.
    s->table.TableConfig()->GroupRowsByGraphSeries(!byFile);
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        body(*s);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (first) {
            state.counters["first_ms"] = ms;
            first = false;
        }
    }
    // Only builds are checked: with 200 rows the table must have 201, the header row included.
    if (buildsTable && s->table.CellRows() != kTableRows + 1)
        state.SkipWithError("the table does not have a row per series or file");
    state.counters["cells"] = static_cast<double>(kTableRows) * s->table.TableConfig()->ColumnInfoCount();
    // Clears the graph's session before the session object is destroyed.
    s->graph->Master_ClearSession();
}

void BM_TableBySeries(benchmark::State& state)
{
    TableTimed(state, [](TableSession& s) { s.table.CreateTableContent(*s.graph, s.files); }, false, true);
}
BENCHMARK(BM_TableBySeries)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareBySeries(benchmark::State& state)
{
    TableTimed(state, [](TableSession& s) { benchmark::DoNotOptimize(BareBySeries(s)); }, false, false);
}
BENCHMARK(BM_BareBySeries)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TableByFile(benchmark::State& state)
{
    TableTimed(state, [](TableSession& s) { s.table.CreateTableContent(*s.graph, s.files); }, true, true);
}
BENCHMARK(BM_TableByFile)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareByFile(benchmark::State& state)
{
    TableTimed(state, [](TableSession& s) { benchmark::DoNotOptimize(BareByFile(s)); }, true, false);
}
BENCHMARK(BM_BareByFile)->Unit(benchmark::kMillisecond)->UseManualTime();

// The part of a build no value call pays for: a new label per cell, the
// labels of the build before dropped.
void BM_CellLabelsOnly(benchmark::State& state)
{
    TableTimed(
        state,
        [](TableSession& s) {
            // Static, so each clear() drops the labels made in the iteration before inside the
            // timed part, as a rebuild drops its old cells.
            static std::vector<std::shared_ptr<clsGraphLabel>> cells;
            // One label per cell, header row included: with 200 rows and 20 column infos, 201 * 20
            // = 4020.
            const size_t n = static_cast<size_t>(kTableRows + 1) * s.table.TableConfig()->ColumnInfoCount();
            cells.clear();
            for (size_t i = 0; i < n; ++i)
                cells.push_back(std::make_shared<clsGraphLabel>());
            benchmark::DoNotOptimize(cells.data());
        },
        false, false);
}
BENCHMARK(BM_CellLabelsOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

// BENCHMARK_MAIN supplies main, with no QApplication made.
BENCHMARK_MAIN();
