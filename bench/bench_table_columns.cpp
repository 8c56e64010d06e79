// The table options' column list over 500 data files of 20 equations each
// (the same names in every file, as a session of one test program has them),
// beside a floor that only reads each equation's name and units and inserts
// the same keys into a QHash in the same run. "first_ms" is the first build
// in the process; run one benchmark per process (--benchmark_filter) for the
// figure of a fresh start.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "dialogs/TableColumnEntryList.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "output/clsGraphTableConfig.h"
#include "series/clsSeriesList.h"
#include "support/DataFileBuilder.h"

#include <QElapsedTimer>
#include <QHash>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

const qint32 kColumnFiles = bench::Size(500, 20);
constexpr qint32 kColumnEquations = 20;

struct ColumnSession {
    std::shared_ptr<clsDataFileList> files = std::make_shared<clsDataFileList>();
    std::unique_ptr<clsGraph> graph = std::make_unique<clsGraph>();
    clsGraphTableConfig config;
};

std::unique_ptr<ColumnSession> MakeColumnSession()
{
    InitLanguageStrings();
    App();
    DataFileBuilder b(31);
    b.AppendDataSet(DataFileBuilder::DataSet::Traverse(0, 20, 90.0F, 30.0F));
    b.AppendEndOfFile();
    const QByteArray bytes = b.Build();
    auto s = std::make_unique<ColumnSession>();
    s->config.GroupRowsByGraphSeries(true);
    for (qint32 f = 0; f < kColumnFiles; ++f) {
        auto file = std::make_shared<clsDataFile>();
        QString message;
        if (!file->IO_ImportFile(bytes, QStringLiteral("/data/col_%1.tzb").arg(f), false, message))
            return nullptr;
        for (qint32 e = 0; e < kColumnEquations; ++e) {
            std::shared_ptr<clsEqn> equation;
            file->UpdateEquationValue(QStringLiteral("Equation %1").arg(e), 1.0F + float(e), QStringLiteral("mJ"),
                                      false, false, QStringLiteral("Description %1").arg(e), QStringLiteral("0.00"),
                                      true, 0, false, equation, QStringLiteral("bench"), false);
        }
        s->files->FileCollection().Add(file);
    }
    return s;
}

void ColumnsTimed(benchmark::State& state, const std::function<qint64(ColumnSession&)>& body)
{
    auto s = MakeColumnSession();
    if (!s) {
        state.SkipWithError("a file did not import");
        return;
    }
    bool first = true;
    qint64 result = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        result = body(*s);
        benchmark::DoNotOptimize(result);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (first) {
            state.counters["first_ms"] = ms;
            first = false;
        }
    }
    state.counters["equations"] = static_cast<double>(kColumnFiles) * kColumnEquations;
    state.counters["result"] = static_cast<double>(result);
}

void BM_ColumnEntryList(benchmark::State& state)
{
    ColumnsTimed(state, [](ColumnSession& s) -> qint64 {
        TableColumnEntryList list(s.graph->SeriesList());
        list.AddConfiguredColumns(s.config);
        list.AddAvailableColumns(s.config, s.files.get());
        return list.EntryCount();
    });
}
BENCHMARK(BM_ColumnEntryList)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor: the same keys read and inserted into a hash, nothing else.
void BM_KeysIntoHashOnly(benchmark::State& state)
{
    ColumnsTimed(state, [](ColumnSession& s) -> qint64 {
        QHash<TableColumnKey, qint32> keys;
        for (const auto& file : s.files->FileCollection())
            for (const auto& equation : file->EquationList())
                keys.insert(TableColumnKey{0, 28, equation->EquName_Current(), equation->Units()}, 0);
        return keys.size();
    });
}
BENCHMARK(BM_KeysIntoHashOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
