// The raw-data model over 200 and 400 imported files of 50 steps each (10,000
// and 20,000 steps): the first fill with every step on offer, the ticks put in
// the master list's order, a tag list ticked, and the session element written
// and read back. Beside them the floor: the same steps added to a keyed
// collection under their UIDStr. "first_ms" is the first pass of each run
// (fresh process, cold caches); the 400-file figures over the 200-file ones
// show whether an operation grows faster than the steps.
#include "BenchTempFolder.h"
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/KeyedCollection.h"
#include "foundation/clsStringList.h"
#include "rawdata/clsRawData.h"
#include "support/DataFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

const int kStepsPerFile = bench::Size(50, 5);

struct RawDataFiles
{
    QTemporaryDir dir;
    QString path;
};

const RawDataFiles& OneFile()
{
    static RawDataFiles* files = [] {
        auto* f = new RawDataFiles;
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kStepsPerFile; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(0, 2, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            ds.DSTypeNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        f->path = f->dir.filePath(QStringLiteral("template.tzb"));
        b.WriteTo(f->path);
        return f;
    }();
    return *files;
}

// The master list holds n files (copies of one file under names of their own).
bool EnsureFiles(int n)
{
    if (App().DataFileList()->count() == n)
        return true;
    App().DataFileList()->Master_ClearSession();
    const RawDataFiles& files = OneFile();
    auto items = std::make_shared<clsStringList>();
    for (int i = 0; i < n; ++i) {
        const QString path = files.dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
        if (!QFile::exists(path) && !QFile::copy(files.path, path))
            return false;
        items->AddStr(path);
    }
    KeyedCollection<clsDataFile> added;
    return App().DataFileList()->ImportFileList(items, false, added, true) == n;
}

KeyedCollection<clsDataSet> EverySteps()
{
    KeyedCollection<clsDataSet> steps;
    for (const auto& file : App().DataFileList()->FileCollection())
        for (const auto& ds : file->DSList())
            steps.Add(ds, ds->UIDStr());
    return steps;
}

bool Prepare(benchmark::State& state)
{
    if (!EnsureFiles(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the files could not be imported");
        return false;
    }
    return true;
}

void Fill(clsRawData& model, const KeyedCollection<clsDataSet>& steps)
{
    qint32 hRange = 0;
    model.AddDataSets(steps, hRange, 0.0f, 0.0f);
}

// The floor: every step added to a keyed collection under its UIDStr.
void Floor_KeyedCollectionAdd(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    FirstPass& first = FirstPassOf("Floor_KeyedCollectionAdd");
    qint32 count = 0;
    for (auto _ : state) {
        first.Start();
        KeyedCollection<clsDataSet> steps;
        for (const auto& file : App().DataFileList()->FileCollection())
            for (const auto& ds : file->DSList())
                steps.Add(ds, ds->UIDStr());
        first.Stop(state);
        count = steps.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["steps"] = count;
}

void RawData_AddDataSets(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const KeyedCollection<clsDataSet> steps = EverySteps();
    FirstPass& first = FirstPassOf("RawData_AddDataSets");
    for (auto _ : state) {
        state.PauseTiming();
        clsRawData model;
        state.ResumeTiming();
        first.Start();
        Fill(model, steps);
        first.Stop(state);
        benchmark::DoNotOptimize(model.CollDataSets_All()->Count());
    }
    state.counters["steps"] = steps.Count();
}

void RawData_SortDSSelected(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const KeyedCollection<clsDataSet> steps = EverySteps();
    clsRawData model;
    Fill(model, steps);
    FirstPass& first = FirstPassOf("RawData_SortDSSelected");
    for (auto _ : state) {
        first.Start();
        model.SortDSSelected();
        first.Stop(state);
        benchmark::DoNotOptimize(model.CollDataSets_Selected()->Count());
    }
    state.counters["steps"] = model.CollDataSets_Selected()->Count();
}

void RawData_TickTagList(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const KeyedCollection<clsDataSet> steps = EverySteps();
    clsRawData model;
    Fill(model, steps);
    clsStringList tags;
    for (const auto& ds : steps)
        tags.AddStr(ds->UIDStr());
    FirstPass& first = FirstPassOf("RawData_TickTagList");
    for (auto _ : state) {
        first.Start();
        model.TickTagList(tags, true);
        first.Stop(state);
        benchmark::DoNotOptimize(model.CollDataSets_Selected()->Count());
    }
    state.counters["steps"] = model.CollDataSets_Selected()->Count();
}

void RawData_XmlSaveLoad(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const KeyedCollection<clsDataSet> steps = EverySteps();
    clsRawData model;
    Fill(model, steps);
    FirstPass& first = FirstPassOf("RawData_XmlSaveLoad");
    qint32 loadedCount = 0;
    for (auto _ : state) {
        first.Start();
        pugi::xml_document doc;
        const pugi::xml_node element = model.XML_Save(doc.append_child("Parent"), QStringLiteral("DGO_RawDataGraph"));
        clsRawData loaded;
        QString errors;
        loaded.XML_Load(element, QStringLiteral("DGO_RawDataGraph"), errors);
        first.Stop(state);
        loadedCount = loaded.CollDataSets_Selected()->Count();
    }
    if (loadedCount != steps.Count())
        state.SkipWithError("the ticks did not come back");
    state.counters["steps"] = loadedCount;
}

const int kFewFiles = bench::Size(200, 4);
const int kManyFiles = bench::Size(400, 8);

BENCHMARK(Floor_KeyedCollectionAdd)->Arg(kFewFiles)->Arg(kManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RawData_AddDataSets)->Arg(kFewFiles)->Arg(kManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RawData_SortDSSelected)->Arg(kFewFiles)->Arg(kManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RawData_TickTagList)->Arg(kFewFiles)->Arg(kManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RawData_XmlSaveLoad)->Arg(kFewFiles)->Arg(kManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The file sets kept for the whole run lie in the benchmark's own
    // temporary folder, which goes at the end with all it holds.
    const bench::PrivateTempFolder temporary;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
