// The session's master data points at 100 and 200 imported files of 69 steps
// and one stored equation each (7,000 and 14,000 points): the master list
// written into and read back from a session document, a group list of
// references to every point resolved against it, and half of the files
// removed (a group list, then the master list, as the program does). Beside
// them the same elements written and walked with the XML library alone, the
// floor that the model's work stands on. "first_ms" is the first pass of each
// case and size in the process, after the session was set up anew; the 200-file figures over the
// 100-file ones show whether any step grows faster than the points.
#include "BenchTempFolder.h"
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "support/DataFileBuilder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

const int kMaxFiles = bench::Size(200, 20);
constexpr int kSteps = 69;

struct FileSet
{
    QTemporaryDir dir;
    QStringList paths;
};

// 200 files of 69 short steps with every tagged section (one stored equation).
const FileSet& Files()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        DataFileBuilder b(31);
        for (qint16 i = 0; i < kSteps; ++i) {
            auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 20, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        b.AppendEveryTaggedSection();
        for (int i = 0; i < kMaxFiles; ++i) {
            const QString path = s->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
            if (!b.WriteTo(path))
                return s;
            s->paths.append(path);
        }
        return s;
    }();
    return *set;
}

void ClearSession()
{
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
}

// A session of the first n files with their master points; false on failure.
bool SetUpSession(int n)
{
    ClearSession();
    const FileSet& files = Files();
    if (files.paths.size() < n)
        return false;
    auto items = std::make_shared<clsStringList>();
    for (int i = 0; i < n; ++i)
        items->AddStr(files.paths[i]);
    KeyedCollection<clsDataFile> added;
    if (App().DataFileList()->ImportFileList(items, false, added, true) != n)
        return false;
    KeyedCollection<clsDataPoint> newPoints;
    App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
    // A point per step and per equation of each file (the stored ones and the
    // results the import derives).
    qint64 expected = 0;
    for (const auto& file : added)
        expected += file->DSList().Count() + file->EquationList().size();
    return expected >= n * (kSteps + 1) && App().DataPointList()->count() == expected;
}

void Report(benchmark::State& state)
{
    state.counters["points"] = static_cast<double>(App().DataPointList()->count());
}

void MasterSave(benchmark::State& state)
{
    if (!SetUpSession(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const auto master = App().DataPointList();
    FirstPass& first = FirstPassOf("MasterSave", state);
    for (auto _ : state) {
        pugi::xml_document doc;
        first.Start();
        master->XML_Save(doc.append_child("Session_Data"), QStringLiteral("GlobalDataPoints"), true);
        first.Stop(state);
        benchmark::DoNotOptimize(doc.first_child());
    }
    Report(state);
}
BENCHMARK(MasterSave)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

void MasterLoad(benchmark::State& state)
{
    if (!SetUpSession(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const auto master = App().DataPointList();
    pugi::xml_document doc;
    master->XML_Save(doc.append_child("Session_Data"), QStringLiteral("GlobalDataPoints"), true);
    const pugi::xml_node element = doc.first_child().first_child();
    const qint32 expected = master->count();
    FirstPass& first = FirstPassOf("MasterLoad", state);
    for (auto _ : state) {
        // A session's points load into an empty master list (a load adds to the
        // points already there).
        state.PauseTiming();
        master->Master_ClearSession();
        state.ResumeTiming();
        QString error;
        first.Start();
        const bool ok = master->XML_Load(element, QStringLiteral("GlobalDataPoints"), error);
        first.Stop(state);
        if (!ok || master->count() != expected) {
            state.SkipWithError("the points did not load");
            break;
        }
    }
    Report(state);
}
BENCHMARK(MasterLoad)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

// Save and load one after the other, as a session save and reopen do.
void MasterSaveAndLoad(benchmark::State& state)
{
    if (!SetUpSession(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const auto master = App().DataPointList();
    const qint32 expected = master->count();
    FirstPass& first = FirstPassOf("MasterSaveAndLoad", state);
    for (auto _ : state) {
        pugi::xml_document doc;
        QString error;
        first.Start();
        master->XML_Save(doc.append_child("Session_Data"), QStringLiteral("GlobalDataPoints"), true);
        // As a reopened session: the saved points load into an empty master list.
        master->Master_ClearSession();
        const bool ok = master->XML_Load(doc.first_child().first_child(), QStringLiteral("GlobalDataPoints"), error);
        first.Stop(state);
        if (!ok || master->count() != expected) {
            state.SkipWithError("the points did not load");
            break;
        }
    }
    Report(state);
}
BENCHMARK(MasterSaveAndLoad)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

// A group list of references to every master point, read back against the
// master list of a loaded session (references resolve through the saved UIDs).
void ResolveGroupReferences(benchmark::State& state)
{
    if (!SetUpSession(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const auto master = App().DataPointList();
    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("Session_Data");
    master->XML_Save(data, QStringLiteral("GlobalDataPoints"), true);
    clsDataPointList group;
    group.Clone(*master);
    group.XML_Save(data, QStringLiteral("Group"), false);
    QString error;
    master->Master_ClearSession();
    master->XML_Load(data.child("GlobalDataPoints"), QStringLiteral("GlobalDataPoints"), error);
    const pugi::xml_node element = data.child("Group");
    FirstPass& first = FirstPassOf("ResolveGroupReferences", state);
    for (auto _ : state) {
        clsDataPointList loaded;
        first.Start();
        const bool ok = loaded.XML_Load(element, QStringLiteral("Group"), error);
        first.Stop(state);
        if (!ok || loaded.count() != master->count()) {
            state.SkipWithError("the references did not resolve");
            break;
        }
    }
    Report(state);
}
BENCHMARK(ResolveGroupReferences)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

// Half of the files leave the session: a group list holding every point drops
// theirs, then the master list destroys them.
void RemoveHalfTheFiles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    if (!SetUpSession(n)) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const auto master = App().DataPointList();
    const auto fileList = App().DataFileList();
    KeyedCollection<clsDataFile> all, half;
    qint64 kept = 0; // the points of the files that stay: one per step and per equation
    for (qint32 i = 0; i < fileList->count(); ++i) {
        const auto file = fileList->DataFile(i);
        all.Add(file);
        if (i % 2 == 0)
            half.Add(file);
        else
            kept += file->DSList().Count() + file->EquationList().size();
    }
    FirstPass& first = FirstPassOf("RemoveHalfTheFiles", state);
    for (auto _ : state) {
        state.PauseTiming();
        // The points of every file afresh.
        master->Master_ClearSession();
        for (const auto& file : all) {
            for (const auto& step : file->DSList())
                step->InGlobal(false);
            for (const auto& eqn : file->EquationList())
                eqn->InGlobal(false);
        }
        KeyedCollection<clsDataPoint> newPoints;
        master->Master_ProcessDataFilesAdded(all, newPoints);
        clsDataPointList group;
        group.Clone(*master);
        state.ResumeTiming();
        first.Start();
        group.ProcessDataFilesRemoved(half);
        master->ProcessDataFilesRemoved(half);
        first.Stop(state);
        if (master->count() != kept) {
            state.SkipWithError("the points were not removed");
            break;
        }
    }
    Report(state);
}
BENCHMARK(RemoveHalfTheFiles)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

// The floor: the same elements and attributes written and read with the XML
// library alone, no model objects behind them.
void BaselineWriteAndWalkElements(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0)) * (kSteps + 1);
    FirstPass& first = FirstPassOf("BaselineWriteAndWalkElements", state);
    for (auto _ : state) {
        pugi::xml_document doc;
        first.Start();
        pugi::xml_node list = doc.append_child("GlobalDataPoints");
        list.append_attribute("Type") = "DataPointList";
        list.append_attribute("Count") = points;
        for (int i = 0; i < points; ++i) {
            pugi::xml_node p = list.append_child(XmlListItemName(QStringLiteral("DP_"), i).toUtf8().constData());
            p.append_attribute("Type") = "DataPoint";
            p.append_attribute("Idx") = i;
            p.append_attribute("UID") = 100000 + i;
            p.append_attribute("DF") = i / (kSteps + 1);
            p.append_attribute("DS") = i % (kSteps + 1);
        }
        long long sum = 0;
        for (pugi::xml_node p = list.first_child(); p; p = p.next_sibling())
            sum += p.attribute("Idx").as_int() + p.attribute("UID").as_int() + p.attribute("DF").as_int()
                   + p.attribute("DS").as_int();
        first.Stop(state);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = points;
}
BENCHMARK(BaselineWriteAndWalkElements)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Unit(benchmark::kMillisecond);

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
    ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
