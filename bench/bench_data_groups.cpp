// Data groups at 100 and 200 imported files of 10 test programs with 69
// steps each (about 7,000 and 14,000 points): the new points filed into their
// groups, each group's main graph set up and built into series; then half of
// the files removed (the group list first, then the master point list, as the
// program does). Beside them the master point list taking in the same files,
// the step just before the filing, and the floor of the graphs' rebuild: the
// plotted values of every step read straight. "first_ms" is the first pass of each case and size in the process;
// the 200-file figures over the 100-file ones show whether a step grows faster
// than the points.
#include "BenchTempFolder.h"
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "support/DataFileBuilder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

const int kMaxFiles = bench::Size(200, 20);
constexpr int kPrograms = 10;
constexpr int kSteps = 69;

struct FileSet
{
    QTemporaryDir dir;
    QStringList paths;
};

// 200 files, program i % 10, of 69 short steps and every tagged section.
const FileSet& Files()
{
    static FileSet* set = [] {
        auto* s = new FileSet;
        for (int p = 0; p < kPrograms; ++p) {
            DataFileBuilder b(31);
            b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Program %1.tzs").arg(p);
            for (qint16 i = 0; i < kSteps; ++i) {
                auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 20, 90.0F, 30.0F);
                ds.DSNumber = static_cast<qint16>(i + 1);
                ds.DSTypeNumber = static_cast<qint16>(i + 1);
                ds.AutoImportFlag = 1;
                b.AppendDataSet(ds);
            }
            b.AppendEveryTaggedSection();
            for (int i = p; i < kMaxFiles; i += kPrograms) {
                const QString path = s->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
                if (!b.WriteTo(path))
                    return s;
            }
        }
        for (int i = 0; i < kMaxFiles; ++i)
            s->paths.append(s->dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0'))));
        return s;
    }();
    return *set;
}

void ClearSession()
{
    App().DataGroupList()->Master_ClearSession();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
}

// The first n files in the master file list; false on failure.
bool ImportFiles(int n, KeyedCollection<clsDataFile>& added)
{
    ClearSession();
    const FileSet& files = Files();
    if (files.paths.size() < n)
        return false;
    auto items = std::make_shared<clsStringList>();
    for (int i = 0; i < n; ++i)
        items->AddStr(files.paths[i]);
    return App().DataFileList()->ImportFileList(items, false, added, true) == n;
}

void Report(benchmark::State& state, qint32 points)
{
    state.counters["points"] = static_cast<double>(points);
    state.counters["groups"] = static_cast<double>(App().DataGroupList()->count());
}

// The baseline: the master point list takes in the files' steps and equations.
void MasterPointsAdded(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FirstPass& first = FirstPassOf("MasterPointsAdded", state);
    qint32 points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeyedCollection<clsDataFile> added;
        if (!ImportFiles(n, added)) {
            state.SkipWithError("the files could not be imported");
            break;
        }
        KeyedCollection<clsDataPoint> newPoints;
        state.ResumeTiming();
        first.Start();
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        first.Stop(state);
        points = newPoints.Count();
    }
    Report(state, points);
    ClearSession();
}
BENCHMARK(MasterPointsAdded)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Iterations(5)->Unit(benchmark::kMillisecond);

// The floor of the filing: on the fresh session, every step point's Y and X
// values that the main graphs plot, read straight from its step (the first
// read decodes the step's samples), nothing kept.
void ValuesReadStraight(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FirstPass& first = FirstPassOf("ValuesReadStraight", state);
    qint32 points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeyedCollection<clsDataFile> added;
        if (!ImportFiles(n, added)) {
            state.SkipWithError("the files could not be imported");
            break;
        }
        KeyedCollection<clsDataPoint> newPoints;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        state.ResumeTiming();
        first.Start();
        float sum = 0.0F;
        for (const auto& point : newPoints) {
            if (point->DataPointValueType() != clsDataPoint::KindDataSet)
                continue;
            float lo = -1.0F;
            float hi = -1.0F;
            sum += point->X1Value(3, QString(), nullptr, 0) + point->YValue(2, lo, hi, {}, 0);
        }
        benchmark::DoNotOptimize(sum);
        first.Stop(state);
        points = newPoints.Count();
    }
    Report(state, points);
    ClearSession();
}
BENCHMARK(ValuesReadStraight)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Iterations(5)->Unit(benchmark::kMillisecond);

// The new points filed into groups, with every main graph set up and rebuilt.
void FileIntoGroups(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FirstPass& first = FirstPassOf("FileIntoGroups", state);
    qint32 points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeyedCollection<clsDataFile> added;
        if (!ImportFiles(n, added)) {
            state.SkipWithError("the files could not be imported");
            break;
        }
        KeyedCollection<clsDataPoint> newPoints;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        KeyedCollection<clsDataGroup> newGroups;
        state.ResumeTiming();
        first.Start();
        App().DataGroupList()->Master_ProcessDataPointsAdded(newPoints, newGroups);
        first.Stop(state);
        points = newPoints.Count();
        if (newGroups.Count() != kPrograms) {
            state.SkipWithError("the points did not make one group per program");
            break;
        }
    }
    Report(state, points);
    ClearSession();
}
BENCHMARK(FileIntoGroups)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Iterations(5)->Unit(benchmark::kMillisecond);

// Half of each program's files leave: every group drops theirs, then the
// master list destroys their points.
void RemoveHalfTheFiles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FirstPass& first = FirstPassOf("RemoveHalfTheFiles", state);
    qint32 points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeyedCollection<clsDataFile> added;
        if (!ImportFiles(n, added)) {
            state.SkipWithError("the files could not be imported");
            break;
        }
        KeyedCollection<clsDataPoint> newPoints;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        KeyedCollection<clsDataGroup> newGroups;
        App().DataGroupList()->Master_ProcessDataPointsAdded(newPoints, newGroups);
        points = newPoints.Count();
        clsStringList paths;
        // Half of each program's files: every group loses files and keeps some.
        for (int i = 0; i < n; ++i) {
            if ((i / kPrograms) % 2 == 0)
                paths.AddStr(Files().paths[i]);
        }
        KeyedCollection<clsDataFile> removed;
        App().DataFileList()->RemoveFileList(paths, removed);
        KeyedCollection<clsDataGroup> removedGroups;
        state.ResumeTiming();
        first.Start();
        App().DataGroupList()->ProcessDataFilesRemoved(removed, removedGroups);
        App().DataPointList()->ProcessDataFilesRemoved(removed);
        first.Stop(state);
        state.PauseTiming();
        for (const auto& file : removed)
            file->Destroy();
        state.ResumeTiming();
    }
    Report(state, points);
    ClearSession();
}
BENCHMARK(RemoveHalfTheFiles)->Arg(bench::Size(100, 10))->Arg(bench::Size(200, 20))->Iterations(5)->Unit(benchmark::kMillisecond);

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
