// The main window as a user meets it, offscreen:
// - switching between the tabs of two data groups of 20 files each (the object
//   tabs rebuilt, the group linked to the page canvas, one drawing pass), beside
//   the bare drawing pass of the same graph on the same canvas (UpdateScreen
//   alone) and, as the floor of showing a finished page, one QPainter::drawImage
//   of the page image;
// - the program's own start as the run command makes it, the sample files on
//   its command line, from the start to the main window's first drawn frame
//   (the files are imported later, once the hand-over's quiet period has
//   passed), beside the import of the same files alone; this case runs first,
//   so its first pass is the first start in a fresh process and a fresh home;
// - the same start as a user waits for it, in a fresh process each time: the
//   program itself with the sample files on its command line, from its process
//   start to the line its debug log writes at the main window's first frame,
//   beside a bare main window of the toolkit (a menu, a tab widget, a status
//   bar) started the same way, the two taking turns in the same run, each with
//   its first start and its median reported; on the X display when there is one
//   (run under xvfb-run for it), else (and in the smoke run) offscreen;
// - a start with the sample files (windows made, files imported, tabs and
//   rows added, the last group drawn), beside the same start with windows that
//   only record what they are asked and the application object importing the
//   same files with those windows.
// "first_ms" is the first pass of each case in this process; the others are warm.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/modMain.h"
#include "graph/IGraphDialogs.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "platform/KeyedTabStrip.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace sorvala;
using bench::FirstPass;
using test::DataFileBuilder;

namespace {

const int kFilesPerGroup = bench::Size(20, 3);

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::shared_ptr<clsStringList> listOf(const QStringList& paths)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& p : paths)
        list->AddStr(p);
    return list;
}

// 20 files of each of two test programs, 12 steps each.
QStringList groupFiles()
{
    static const QStringList paths = [] {
        QStringList out;
        for (const char* program : {"Stability", "Flow Rate"}) {
            DataFileBuilder b(31);
            b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + QLatin1String(program)
                                         + QStringLiteral(".tzs");
            for (qint16 i = 0; i < 12; ++i) {
                auto ds = DataFileBuilder::DataSet::Traverse(0, 40, 90.0F, 30.0F);
                ds.DSNumber = static_cast<qint16>(i + 1);
                ds.DSTypeNumber = static_cast<qint16>(i + 1);
                ds.AutoImportFlag = 1;
                b.AppendDataSet(ds);
            }
            b.AppendEveryTaggedSection();
            for (int i = 0; i < kFilesPerGroup; ++i) {
                const QString path =
                    folder().filePath(QStringLiteral("%1_%2.tzb").arg(QLatin1String(program)).arg(i, 2, 10, QLatin1Char('0')));
                if (b.WriteTo(path))
                    out << path;
            }
        }
        return out;
    }();
    return paths;
}

QStringList sampleFiles()
{
    static const QStringList paths = [] {
        const QString dir = folder().filePath(QStringLiteral("samples"));
        QDir().mkpath(dir);
        QStringList out;
        if (!test::WriteSampleFiles(dir))
            return out;
        for (const QString& name : QDir(dir).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            out << dir + QLatin1Char('/') + name;
        return out;
    }();
    return paths;
}

// Notes when the main window has been painted for the first time.
class FirstFrameWatcher : public QObject {
public:
    bool drawn = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<frmMain*>(watched))
            drawn = true;
        return false;
    }
};

// The program's start (Main, as main() calls it, with the sample files as its
// arguments) until the main window's first frame: the time is taken when the
// window messages that carried its paint have been handled. The windows then
// close before the hand-over's quiet period ends, so nothing is imported.
void StartToFirstFrame(benchmark::State& state)
{
    static FirstPass first;
    const QStringList files = sampleFiles();
    if (files.isEmpty()) {
        state.SkipWithError("the sample files are missing");
        return;
    }
    // A user who chose a language at the first start is not asked again.
    SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"), QStringLiteral("0"));
    SetModalRunner([](QDialog& d) { return d.result(); });
    frmDDE::Timing timing;
    timing.quietSeconds = 60;
    for (auto _ : state) {
        FirstFrameWatcher watcher;
        qApp->installEventFilter(&watcher);
        QElapsedTimer clock;
        clock.start();
        first.Start();
        const bool running = Main(files, timing);
        while (running && !watcher.drawn && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        first.Stop(state);
        qApp->removeEventFilter(&watcher);
        if (!running || !watcher.drawn)
            state.SkipWithError("the main window was not drawn");
        state.PauseTiming();
        if (auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(App().Windows()); windows && windows->MainWindow())
            windows->MainWindow()->close();
        ReleaseHandOver();
        ReleaseApp();
        SetGraphDialogs(nullptr);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetModalRunner({});
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The line the program's debug log writes, and the bare window prints, once the
// main window's first frame is drawn.
constexpr const char* kFirstFrameLine = "Main window drawn";

// The environment of the fresh processes: a home of their own in which the
// language was chosen at an earlier start (so the first start asks nothing),
// the debug log on standard error, and the X display when there is one (not in
// the smoke run).
QProcessEnvironment freshProcessEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto sub = [&](const char* name) {
        const QString path = home.filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    };
    env.insert(QStringLiteral("HOME"), sub("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sub("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), sub("data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), sub("cache"));
    env.insert(QStringLiteral("SORVALA_DEBUG_LOG"), QStringLiteral("-"));
    // The test command's smoke run opens no window on a developer's screen.
    const bool onDisplay = !bench::Smoke() && !env.value(QStringLiteral("DISPLAY")).isEmpty();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), onDisplay ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    // The program's own settings store, written as the program reads it.
    QSettings store(home.filePath(QStringLiteral("config/Velmora Technology/Sorvala.conf")), QSettings::IniFormat);
    store.setValue(QStringLiteral("sorvala/MultiLang/ShowDialog"), QStringLiteral("0"));
    store.sync();
    return env;
}

// Starts the program in a fresh process and returns the milliseconds from its
// start to its first-frame line on standard error; -1 when none came. The
// process is then ended. Each start has a runtime folder of its own: the ended
// one leaves its running-copy lock there, which a user's start after a normal
// exit does not find.
double freshStartMs(const QString& program, const QStringList& arguments, QProcessEnvironment env,
                    const QTemporaryDir& home)
{
    static int starts = 0;
    const QString runtime = home.filePath(QStringLiteral("runtime-%1").arg(++starts));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setReadChannel(QProcess::StandardError);
    constexpr qint64 kLimitMs = 30000;
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    double ms = -1;
    QByteArray seen;
    while (ms < 0 && clock.elapsed() < kLimitMs) {
        if (!child.waitForReadyRead(static_cast<int>(kLimitMs - clock.elapsed())))
            break;
        seen += child.readAllStandardError();
        if (seen.contains(kFirstFrameLine))
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    child.kill();
    child.waitForFinished(10000);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program and the bare window, each started afresh, taking turns (the one
// that starts first alternates); the iteration time is the program's, and the
// counters give both: the first start, the median and the range.
void FreshProcessToFirstFrame(benchmark::State& state)
{
    const QStringList files = sampleFiles();
    if (files.isEmpty()) {
        state.SkipWithError("the sample files are missing");
        return;
    }
    QTemporaryDir home;
    const QProcessEnvironment env = freshProcessEnvironment(home);
    std::vector<double> program;
    std::vector<double> bare;
    bool programFirst = true;
    for (auto _ : state) {
        double programMs = -1;
        double bareMs = -1;
        if (programFirst) {
            programMs = freshStartMs(QStringLiteral(SORVALA_BENCH_PROGRAM), files, env, home);
            bareMs = freshStartMs(QStringLiteral(SORVALA_BENCH_BARE_WINDOW), {}, env, home);
        } else {
            bareMs = freshStartMs(QStringLiteral(SORVALA_BENCH_BARE_WINDOW), {}, env, home);
            programMs = freshStartMs(QStringLiteral(SORVALA_BENCH_PROGRAM), files, env, home);
        }
        programFirst = !programFirst;
        if (programMs < 0 || bareMs < 0) {
            state.SkipWithError(programMs < 0 ? "the program's main window was not drawn"
                                              : "the bare window was not drawn");
            return;
        }
        program.push_back(programMs);
        bare.push_back(bareMs);
        state.SetIterationTime(programMs / 1000);
    }
    state.SetLabel(env.value(QStringLiteral("QT_QPA_PLATFORM")).toStdString());
    state.counters["program_first_ms"] = program.front();
    state.counters["program_median_ms"] = median(program);
    state.counters["program_min_ms"] = *std::min_element(program.begin(), program.end());
    state.counters["program_max_ms"] = *std::max_element(program.begin(), program.end());
    state.counters["bare_first_ms"] = bare.front();
    state.counters["bare_median_ms"] = median(bare);
    state.counters["bare_min_ms"] = *std::min_element(bare.begin(), bare.end());
    state.counters["bare_max_ms"] = *std::max_element(bare.begin(), bare.end());
}
BENCHMARK(FreshProcessToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::Size(9, 1));

// A started program: the application object with the program's windows.
class StartedProgram {
public:
    StartedProgram()
    {
        windows = std::make_shared<ApplicationWindowsWidgets>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        started = App().Initialise();
    }
    ~StartedProgram()
    {
        App().SetWindows(nullptr);
        windows.reset();
        ReleaseApp();
    }
    frmMain* Main() const { return windows ? windows->MainWindow() : nullptr; }
    std::shared_ptr<ApplicationWindowsWidgets> windows;
    bool started = false;
};

StartedProgram*& twoGroups()
{
    static StartedProgram* program = nullptr;
    return program;
}

// The program with both groups imported, kept for the tab cases.
frmMain* twoGroupWindow(benchmark::State& state)
{
    if (!twoGroups()) {
        twoGroups() = new StartedProgram;
        if (!twoGroups()->started || !App().ImportFiles(listOf(groupFiles()))) {
            state.SkipWithError("the two groups were not imported");
            return nullptr;
        }
    }
    frmMain* main = twoGroups()->Main();
    if (!main || main->DataGroupTabs()->Count() < 3) {
        state.SkipWithError("the two group tabs are missing");
        return nullptr;
    }
    return main;
}

void SwitchGroupTab(benchmark::State& state)
{
    static FirstPass first;
    frmMain* main = twoGroupWindow(state);
    if (!main)
        return;
    // The last group imported is shown: the first pass switches to the other.
    qint32 tab = main->DataGroupTabs()->SelectedIndex() == 2 ? 2 : 3;
    for (auto _ : state) {
        tab = tab == 2 ? 3 : 2;
        first.Start();
        main->DataGroupTabs()->Select(tab);
        first.Stop(state);
    }
    if (main->GCanvas()->Canvas().picBox().isNull())
        state.SkipWithError("nothing was drawn");
}
BENCHMARK(SwitchGroupTab)->Unit(benchmark::kMillisecond);

// The drawing pass alone, on the group's own canvas.
void BareUpdateScreen(benchmark::State& state)
{
    static FirstPass first;
    frmMain* main = twoGroupWindow(state);
    if (!main)
        return;
    ICanvasDataGroupObject* shown = main->GCanvas()->Canvas().DataGroupObject().get();
    if (!shown) {
        state.SkipWithError("no object shown");
        return;
    }
    for (auto _ : state) {
        first.Start();
        benchmark::DoNotOptimize(shown->UpdateScreen());
        first.Stop(state);
    }
}
BENCHMARK(BareUpdateScreen)->Unit(benchmark::kMillisecond);

// The floor of showing a finished page: the page image painted once.
void BareDrawImage(benchmark::State& state)
{
    static FirstPass first;
    frmMain* main = twoGroupWindow(state);
    if (!main)
        return;
    const QImage& page = main->GCanvas()->Canvas().picBox();
    QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        first.Start();
        QPainter painter(&target);
        painter.drawImage(0, 0, page);
        painter.end();
        first.Stop(state);
    }
}
BENCHMARK(BareDrawImage)->Unit(benchmark::kMillisecond);

void StartWithSampleFiles(benchmark::State& state)
{
    static FirstPass first;
    delete twoGroups();
    twoGroups() = nullptr;
    const QStringList files = sampleFiles();
    if (files.isEmpty()) {
        state.SkipWithError("the sample files are missing");
        return;
    }
    for (auto _ : state) {
        first.Start();
        {
            StartedProgram program;
            if (!program.started || !App().ImportFiles(listOf(files)))
                state.SkipWithError("the start failed");
            QApplication::processEvents();
            first.Stop(state);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(StartWithSampleFiles)->Unit(benchmark::kMillisecond);

// The same start with windows that only record: what the start costs without
// any window, the floor of the case above.
void StartWithRecordingWindows(benchmark::State& state)
{
    static FirstPass first;
    const QStringList files = sampleFiles();
    for (auto _ : state) {
        first.Start();
        {
            auto windows = std::make_shared<test::RecordingWindows>();
            App().SetWindows(windows);
            App().Opts().Startup_ShowSplash(false);
            App().Opts().Startup_AutoOpenFileImport(false);
            if (!App().Initialise() || !App().ImportFiles(listOf(files)))
                state.SkipWithError("the start failed");
            first.Stop(state);
            state.PauseTiming();
            App().SetWindows(nullptr);
            ReleaseApp();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(StartWithRecordingWindows)->Unit(benchmark::kMillisecond);

// The import alone, with windows that only record.
void ImportWithRecordingWindows(benchmark::State& state)
{
    static FirstPass first;
    const QStringList files = sampleFiles();
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        if (!App().Initialise())
            state.SkipWithError("the start failed");
        state.ResumeTiming();
        first.Start();
        if (!App().ImportFiles(listOf(files)))
            state.SkipWithError("the import failed");
        first.Stop(state);
        state.PauseTiming();
        App().SetWindows(nullptr);
        ReleaseApp();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportWithRecordingWindows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The program writes its settings: into a home of this run's own.
    test::PrepareIsolatedEnvironment();
    QApplication app(argc, argv);
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    delete twoGroups();
    twoGroups() = nullptr;
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
