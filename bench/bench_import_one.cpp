// One file that arrives in, or leaves, a session of 100, 200, 400 and 800 files
// with the program's windows (offscreen), as files come when the instrument
// writes them one at a time:
// - ImportOne: one more shear-cell file imported into the session;
// - RemoveOne: one shear-cell file of the session removed;
// - ImportOneIndexGraphsShown: ImportOne while the shear-cell group's Index
//   Graphs tab shows the graphs "Auto-Create all individual Index Graphs"
//   made, one per index;
// - ImportOneIndexGraphsHidden: the same graphs, while the group's main graph
//   shows instead.
// The session holds the eight sample files, each written size/8 times under
// names of its own and spread over four materials; it is imported in one call
// before the clock starts. Each iteration runs in a fresh child process (built
// there, so memory and caches are those of a first step): "first_ms" is the
// first step of the first child, the reported time the steps of all children,
// and "warm_ms" the median of four further steps in one child (imports of new
// files, or removals of further files). "cpu_ms" is the median processor time
// of every step of every child, which other work on the machine does not
// stretch as it does the times on the clock. "fits" is how many shear-cell
// calculations a step runs over every graph of the session, and "passes" how
// many times those graphs work their series out anew, per step of the first
// child: an import fits the new file's series once, and the Index Graphs tab
// on show costs the group's graphs no pass more than its main graph on show.
#include "BenchSmoke.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "graph/clsGraph.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace sorvala;

namespace {

constexpr int kWarmSteps = 4;
const QString kShearCellSample = QStringLiteral("shear-cell.tzb");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The session's files of one size, written once, and the shear-cell files kept
// outside it for the imports.
struct SessionFiles {
    QStringList session;
    QStringList shearCell; // the session's shear-cell files
    QStringList extra;     // shear-cell files not in the session
};

const SessionFiles& Files(int count)
{
    static std::map<int, SessionFiles> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    SessionFiles& files = made[count];
    const QString dir = folder().filePath(QStringLiteral("s%1").arg(count));
    QDir().mkpath(dir);
    const QList<test::SampleFile> samples = test::SampleFiles();
    const int copies = std::max(1, count / static_cast<int>(samples.size()));
    for (const test::SampleFile& sample : samples) {
        const bool shear = sample.FileName == kShearCellSample;
        const int written = copies + (shear ? 1 + kWarmSteps : 0);
        for (int i = 0; i < written; ++i) {
            test::DataFileBuilder builder = sample.Builder;
            builder.header().Material = QStringLiteral("Material %1").arg(i % 4);
            const QString path = dir + QStringLiteral("/%1_%2.tzb")
                                           .arg(QFileInfo(sample.FileName).completeBaseName())
                                           .arg(i, 4, 10, QLatin1Char('0'));
            if (!builder.WriteTo(path))
                continue;
            if (i >= copies) {
                files.extra << path;
                continue;
            }
            files.session << path;
            if (shear)
                files.shearCell << path;
        }
    }
    return files;
}

std::shared_ptr<clsStringList> listOf(const QStringList& paths)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& p : paths)
        list->AddStr(p);
    return list;
}

// What a case sets up once the session is in, before the clock starts; false
// when it could not.
using Prepare = bool (*)(const SessionFiles&);

bool NothingToPrepare(const SessionFiles&) { return true; }

// The processor time of this process so far, in ms.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The work each graph of the session and each of their series have done so
// far: passes that worked the series out anew, shear-cell calculations run.
// Keyed by object: a series or graph that a step makes counts from 0, one it
// lets go counts no more.
struct GraphWork {
    QHash<const void*, quint64> Passes;
    QHash<const void*, quint64> Fits;
};

GraphWork SessionGraphWork()
{
    GraphWork work;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (qint32 i = 0; group && i < group->ObjectCount(); ++i) {
            const std::shared_ptr<clsGraph> graph = group->Object(i)->Graph();
            if (!graph)
                continue;
            work.Passes.insert(graph.get(), graph->PointsWorkedOutCount());
            for (const auto& series : graph->SeriesList().SeriesCollection())
                work.Fits.insert(series.get(), series->SCCalculationsRun());
        }
    }
    return work;
}

// What was done between two counts.
quint64 WorkDone(const QHash<const void*, quint64>& before, const QHash<const void*, quint64>& after)
{
    quint64 done = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        done += it.value() - before.value(it.key(), 0);
    return done;
}

constexpr int kSteps = 1 + kWarmSteps;

// The steps' times of one child, in ms, then their processor times, then the
// fits and passes per step; empty when the child failed.
template <typename Step>
std::vector<double> StepsInFreshChild(const SessionFiles& files, Prepare prepare, Step step)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::array<double, 2 * kSteps + 2> ms{};
        ms.fill(-1);
        auto windows = std::make_shared<ApplicationWindowsWidgets>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        if (App().Initialise() && App().ImportFiles(listOf(files.session))
            && App().DataFileList()->count() == files.session.size() && prepare(files)) {
            QApplication::processEvents();
            quint64 fits = 0;
            quint64 passes = 0;
            for (int s = 0; s < kSteps; ++s) {
                // Counted outside the clock.
                const GraphWork before = SessionGraphWork();
                QElapsedTimer timer;
                timer.start();
                const double cpu = CpuMs();
                if (!step(s))
                    break;
                // What the step left for the windows (a drawing pass) is part of it.
                QApplication::processEvents();
                ms[static_cast<size_t>(s)] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                ms[static_cast<size_t>(kSteps + s)] = CpuMs() - cpu;
                const GraphWork after = SessionGraphWork();
                fits += WorkDone(before.Fits, after.Fits);
                passes += WorkDone(before.Passes, after.Passes);
            }
            ms[2 * kSteps] = static_cast<double>(fits) / kSteps;
            ms[2 * kSteps + 1] = static_cast<double>(passes) / kSteps;
        }
        (void)!write(fds[1], ms.data(), sizeof(double) * ms.size());
        _exit(0);
    }
    close(fds[1]);
    std::array<double, 2 * kSteps + 2> ms{};
    ms.fill(-1);
    (void)!read(fds[0], ms.data(), sizeof(double) * ms.size());
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (std::any_of(ms.begin(), ms.end(), [](double v) { return v < 0; }))
        return {};
    return {ms.begin(), ms.end()};
}

template <typename Step>
void RunSteps(benchmark::State& state, Step step, Prepare prepare = NothingToPrepare)
{
    const SessionFiles& files = Files(static_cast<int>(state.range(0)));
    double first = -1;
    double warm = -1;
    double fits = -1;
    double passes = -1;
    std::vector<double> cpu;
    for (auto _ : state) {
        std::vector<double> ms = StepsInFreshChild(files, prepare, [&](int s) { return step(files, s); });
        if (ms.empty()) {
            state.SkipWithError("the step failed");
            break;
        }
        state.SetIterationTime(ms.front() / 1e3);
        const size_t steps = kSteps;
        cpu.insert(cpu.end(), ms.begin() + static_cast<std::ptrdiff_t>(steps),
                   ms.begin() + static_cast<std::ptrdiff_t>(2 * steps));
        if (first < 0) {
            first = ms.front();
            fits = ms[2 * steps];
            passes = ms[2 * steps + 1];
            std::vector<double> rest(ms.begin() + 1, ms.begin() + static_cast<std::ptrdiff_t>(steps));
            std::sort(rest.begin(), rest.end());
            warm = rest[rest.size() / 2];
        }
    }
    state.counters["first_ms"] = first;
    state.counters["warm_ms"] = warm;
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_ms"] = cpu.empty() ? -1 : cpu[cpu.size() / 2];
    state.counters["files"] = static_cast<double>(files.session.size());
    state.counters["fits"] = fits;
    state.counters["passes"] = passes;
}

bool ImportOneStep(const SessionFiles& files, int s)
{
    const qint32 before = App().DataFileList()->count();
    return App().ImportFiles(listOf({files.extra.at(s)})) && App().DataFileList()->count() == before + 1;
}

void ImportOne(benchmark::State& state) { RunSteps(state, ImportOneStep); }

std::shared_ptr<clsDataGroup> ShearCellGroup(const SessionFiles& files)
{
    const QString path = files.shearCell.value(0);
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (!group || group->IsUser() || !group->DataFileList())
            continue;
        for (const auto& file : group->DataFileList()->FileCollection()) {
            if (file->DFNameFull() == path)
                return group;
        }
    }
    return nullptr;
}

qint32 ObjectOfKind(const clsDataGroup& group, qint32 kind)
{
    for (qint32 i = 0; i < group.ObjectCount(); ++i) {
        if (group.Object(i)->ObjectType() == kind)
            return i;
    }
    return -1;
}

// The shear-cell group's Index Graphs tab with one graph per index, as the
// user makes them; the tab stays on show when `shown`, else the group's main
// graph is shown again.
bool IndexGraphsMade(const SessionFiles& files, bool shown)
{
    auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(App().Windows());
    frmMain* main = windows ? windows->MainWindow() : nullptr;
    const std::shared_ptr<clsDataGroup> group = ShearCellGroup(files);
    if (!main || !group)
        return false;
    main->resize(1000, 700);
    const qint32 list = ObjectOfKind(*group, clsDataGroupObject::TypeIndexList);
    const qint32 graph = ObjectOfKind(*group, clsDataGroupObject::TypeGraph);
    if (list < 0 || graph < 0)
        return false;
    main->SelectDataGroup(group, true);
    main->SelectDataGroupObjectTab(list, true);
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
    QApplication::processEvents();
    const std::shared_ptr<IDataGroupIndexList> indexList = group->GetIndexList();
    if (!indexList || indexList->IndexGraphCount() < 2)
        return false;
    if (!shown)
        main->SelectDataGroupObjectTab(graph, true);
    return true;
}

void ImportOneIndexGraphsShown(benchmark::State& state)
{
    RunSteps(state, ImportOneStep, [](const SessionFiles& files) { return IndexGraphsMade(files, true); });
}

void ImportOneIndexGraphsHidden(benchmark::State& state)
{
    RunSteps(state, ImportOneStep, [](const SessionFiles& files) { return IndexGraphsMade(files, false); });
}

void RemoveOne(benchmark::State& state)
{
    RunSteps(state, [](const SessionFiles& files, int s) {
        const qint32 before = App().DataFileList()->count();
        App().RemoveFile(files.shearCell.at(s));
        return App().DataFileList()->count() == before - 1;
    });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("files")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Size(3, 1));
    if (bench::Smoke()) {
        b->Arg(48);
        return;
    }
    for (int n : {100, 200, 400, 800})
        b->Arg(n);
}

BENCHMARK(ImportOne)->Apply(Sizes);
BENCHMARK(RemoveOne)->Apply(Sizes);
BENCHMARK(ImportOneIndexGraphsShown)->Apply(Sizes);
BENCHMARK(ImportOneIndexGraphsHidden)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    // The program writes its settings: into a home of this run's own.
    test::PrepareIsolatedEnvironment();
    QApplication app(argc, argv);
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    SetModalRunner([](QDialog& d) { return d.result(); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    SetModalRunner({});
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
