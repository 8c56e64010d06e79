// The main window's overview panes over 1,000 and 2,000 files of 30 stored
// results, spread over 20 (material / batch, vessel) pairs (offscreen):
// - IndexRefill: PopulateIndexOverview(false, true), the index overview alone;
// - ModeChangeRefill: an error-mode change from the grid's menu (the option is
//   stored, then the index overview refilled);
// - StatisticsFloor: only clsEqnGroupValue::result over every cell, the least
//   any refill must do;
// - UpkeepRemoveHalf: the equation groups after half the files were removed,
//   beside BuildRemainingAfresh, the groups built anew from the other half;
// - ImportUpkeepAndRefills: what one import of the files costs the window, as
//   the session calls it (groups added, files added, then a refill of both
//   overviews), beside FileOverviewRefill, the file overview's fill alone.
// "first_ms" is the first pass of each case and size in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"
#include "datagroup/clsDataGroup.h"
#include "foundation/KeyedCollection.h"
#include "mainwindow/frmMain.h"
#include "platform/KeyedGrid.h"
#include "settings/clsApplicationOptions.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;

namespace {

// Each file is given this many equation values, named "Result 0" to "Result 29", all in the units
// "mJ".
constexpr int kResults = 30;

// Files of 30 stored results: ten materials, one batch each, two vessels.
const KeyedCollection<clsDataFile>& Files(int count)
{
    // Holds one collection per file count, built on first request and reused by every case and
    // size that asks for that count. The pointers are never deleted, so the files last for the
    // whole process.
    static std::map<int, KeyedCollection<clsDataFile>*> made;
    // For a count not seen before, operator[] inserts a null pointer, which the test below turns
    // into a fresh build.
    auto& files = made[count];
    if (files)
        return *files;
    files = new KeyedCollection<clsDataFile>();
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<clsDataFile>();
        DataFileFront front;
        // The index is zero-padded to four digits, so i = 7 gives "/data/run/file_0007.tzb" and
        // each file gets its own name.
        front.DFNameFull = QStringLiteral("/data/run/file_%1.tzb").arg(i, 4, 10, QLatin1Char('0'));
        front.Header.ProgramNameFull = QStringLiteral("C:\\Programs\\Stability.tzs");
        // Material and batch both come from i % 10, so Material k always pairs with B-k. The
        // vessel flips every ten files, which gives the 20 pairs. For example, i = 23 gives
        // Material 3, B-3, Vessel 0, and i = 15 gives Material 5, B-5, Vessel 1.
        front.Header.Material = QStringLiteral("Material %1").arg(i % 10);
        front.Header.Batch = QStringLiteral("B-%1").arg(i % 10);
        front.Vessel.Name = QStringLiteral("Vessel %1").arg((i / 10) % 2);
        file->Front(front);
        for (int e = 0; e < kResults; ++e) {
            std::shared_ptr<clsEqn> eqn;
            // The value is (i % 97) * 1.37 + e / 7, so values repeat every 97 files and rise a
            // little along the results. For example, i = 100 and e = 14 give 3 * 1.37 + 2 = 6.11.
            file->UpdateEquationValue(QStringLiteral("Result %1").arg(e),
                                      QVariant(float(i % 97) * 1.37F + float(e) / 7.0F), QStringLiteral("mJ"), false,
                                      false, QString(), QStringLiteral("0.00"), true, 0, false, eqn,
                                      QStringLiteral("bench"), false);
        }
        files->Add(file);
    }
    return *files;
}

// The files' stored results into groups, as the window enters new files.
void BuildGroups(clsEqnGroups& groups, const KeyedCollection<clsDataFile>& files)
{
    for (const auto& file : files) {
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString subA;
        QString subB;
        // The two sub-keys handed to AddDataFile are read with DFVariable_Idx at 20 and 22. The
        // other variables passed to it are not read afterwards.
        file->DFVariable_Idx(20, QString(), grouped, kind, inError, 0, subA);
        file->DFVariable_Idx(22, QString(), grouped, kind, inError, 0, subB);
        for (const auto& equation : file->EquationList()) {
            // Only equations not already grouped are added, so a second pass over the same files
            // adds nothing for equations that became grouped.
            if (!equation->Grouped())
                groups.AddDataFile(equation->EquName_Current(), equation->Units(), subA, subB, file);
        }
    }
}

// A shown main window whose session holds the files.
struct Window {
    explicit Window(const KeyedCollection<clsDataFile>& files)
    {
        // The session list is emptied first so it holds only this case's files, not any left over
        // from an earlier case.
        App().DataFileList()->FileCollection().Clear();
        for (const auto& file : files)
            App().DataFileList()->FileCollection().Add(file);
        // The files are already in the session list when the window is made, so FormInit receives
        // a list that holds them.
        main = std::make_unique<frmMain>();
        main->FormInit(App().DataGroupList(), App().DataFileList());
        main->FormShow();
        main->resize(1200, 700);
    }
    ~Window()
    {
        // The window is destroyed before the list is emptied, so it is gone while the files it was
        // initialised with are still in the session.
        main.reset();
        // The files are the benchmark's, kept for the next case.
        App().DataFileList()->FileCollection().Clear();
    }
    std::unique_ptr<frmMain> main;
};

void IndexRefill(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    Window window(files);
    // The files are entered once, outside the loop, so the groups exist before the first pass and
    // only the refill is timed.
    window.main->Process_DataFilesAdded(files, false);
    FirstPass& first = FirstPassOf("IndexRefill", state);
    for (auto _ : state) {
        first.Start();
        window.main->PopulateIndexOverview(false, true);
        first.Stop(state);
        benchmark::DoNotOptimize(window.main->IndexOverviewGrid()->Rows());
    }
    // This counts one cell per group for each of the 20 pairs. For example, 30 groups give 600
    // cells.
    state.counters["cells"] = static_cast<double>(window.main->EqnGroups().GroupCount() * 20);
}
BENCHMARK(IndexRefill)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void ModeChangeRefill(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    Window window(files);
    window.main->Process_DataFilesAdded(files, false);
    FirstPass& first = FirstPassOf("ModeChangeRefill", state);
    // The mode alternates between 1 and 2, so every pass sets a mode that differs from the one set
    // before it.
    qint32 mode = 1;
    for (auto _ : state) {
        first.Start();
        window.main->SetIndexOverviewErrorMode(mode);
        first.Stop(state);
        mode = mode == 1 ? 2 : 1;
        benchmark::DoNotOptimize(window.main->IndexOverviewGrid()->Rows());
    }
    // The stored option is put back to 0 so later cases in the process do not start from the last
    // mode set here.
    App().Opts().IndexOverview_ErrorMode(0);
}
BENCHMARK(ModeChangeRefill)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void StatisticsFloor(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    clsEqnGroups groups;
    // The groups are built without a window and outside the loop, so the timed passes cover only
    // the result calls.
    BuildGroups(groups, files);
    FirstPass& first = FirstPassOf("StatisticsFloor", state);
    for (auto _ : state) {
        first.Start();
        // Summing every cell's count gives the loop a value that is used, via DoNotOptimize below.
        qint32 total = 0;
        for (qint32 g = 0; g < groups.GroupCount(); ++g) {
            const auto group = groups.Group(g);
            for (qint32 c = 0; c < group->GroupValueCount(); ++c) {
                float average = 0.0F;
                float deviation = 0.0F;
                float relative = 0.0F;
                qint32 count = 0;
                QString text;
                QString units;
                group->GroupValue(c)->result(average, deviation, relative, count, text, units, 0);
                total += count;
            }
        }
        first.Stop(state);
        benchmark::DoNotOptimize(total);
    }
    groups.Master_ClearSession();
}
BENCHMARK(StatisticsFloor)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

// Every other file, as a removal of half the session.
void SplitHalves(const KeyedCollection<clsDataFile>& files, KeyedCollection<clsDataFile>& removed,
                 KeyedCollection<clsDataFile>& kept)
{
    // Even positions go to removed and odd ones to kept, so 1,000 files split 500 and 500, with
    // files 0, 2, 4 and so on removed.
    qint32 i = 0;
    for (const auto& file : files)
        (i++ % 2 == 0 ? removed : kept).Add(file);
}

void UpkeepRemoveHalf(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    KeyedCollection<clsDataFile> removed;
    KeyedCollection<clsDataFile> kept;
    SplitHalves(files, removed, kept);
    FirstPass& first = FirstPassOf("UpkeepRemoveHalf", state);
    for (auto _ : state) {
        // ProcessDataFilesRemoved changes the groups, so a full set is rebuilt from all files with
        // the timer paused. This way each timed removal starts from the same state.
        state.PauseTiming();
        clsEqnGroups groups;
        BuildGroups(groups, files);
        state.ResumeTiming();
        first.Start();
        groups.ProcessDataFilesRemoved(removed);
        first.Stop(state);
        benchmark::DoNotOptimize(groups.GroupCount());
        // The emptying of the groups is kept out of the timing, as is the rebuild above.
        state.PauseTiming();
        groups.Master_ClearSession();
        state.ResumeTiming();
    }
}
BENCHMARK(UpkeepRemoveHalf)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void BuildRemainingAfresh(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    KeyedCollection<clsDataFile> removed;
    KeyedCollection<clsDataFile> kept;
    SplitHalves(files, removed, kept);
    FirstPass& first = FirstPassOf("BuildRemainingAfresh", state);
    for (auto _ : state) {
        // The build from the kept half is timed here, to compare with the timed removal in
        // UpkeepRemoveHalf.
        first.Start();
        clsEqnGroups groups;
        BuildGroups(groups, kept);
        first.Stop(state);
        benchmark::DoNotOptimize(groups.GroupCount());
        state.PauseTiming();
        groups.Master_ClearSession();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildRemainingAfresh)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void ImportUpkeepAndRefills(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    FirstPass& first = FirstPassOf("ImportUpkeepAndRefills", state);
    for (auto _ : state) {
        // A fresh window is made each pass with the timer paused. Its constructor puts the files
        // into the session, so each timed import enters them into a window that has no groups yet.
        state.PauseTiming();
        auto window = std::make_unique<Window>(files);
        state.ResumeTiming();
        first.Start();
        // An empty collection is passed, so no data groups are added and only the call itself is
        // counted.
        window->main->Process_DataGroupsAdded(KeyedCollection<clsDataGroup>());
        window->main->Process_DataFilesAdded(files, false);
        window->main->PopulateIndexOverview(true, true);
        first.Stop(state);
        benchmark::DoNotOptimize(window->main->FileOverviewGrid()->Rows());
        state.PauseTiming();
        // The window is destroyed with the timer paused. Its destructor also empties the session
        // list.
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportUpkeepAndRefills)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

void FileOverviewRefill(benchmark::State& state)
{
    const auto& files = Files(static_cast<int>(state.range(0)));
    FirstPass& first = FirstPassOf("FileOverviewRefill", state);
    for (auto _ : state) {
        first.Start();
        // A new grid is made, shown and filled in each pass. Unlike the grid benchmark, no repaint
        // is forced after the fill.
        KeyedGrid grid;
        grid.resize(1200, 700);
        grid.show();
        FillFileOverviewGrid(grid, files);
        first.Stop(state);
        benchmark::DoNotOptimize(grid.Rows());
    }
}
BENCHMARK(FileOverviewRefill)->ArgName("files")->Arg(bench::Size(1000, 20))->Arg(bench::Size(2000, 40))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is constructed, so no real display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's test mode points standard locations at test directories, keeping the benchmark's
    // settings apart from the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Returns 1 if any command-line argument is not recognised, before any case runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // ReleaseApp runs while the QApplication still exists, after every case has finished.
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
