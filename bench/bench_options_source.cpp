// A change of the shear-test source in Tools > Options, as the user waits for
// it (the dialog saved, the session's shear-cell groups built again, the window
// done with every check that follows), in the program's main window over one
// instantaneous test and 800 timed tests (the timed group's graph holds 800
// series). Three cases in one run:
// - the Time Consolidation page in front, the timed group current behind it:
//   its graph is not drawn, nobody sees it;
// - the same change with the timed group's tab in front: its graph drawn, as
//   the change drew it behind the page before (the baseline);
// - one drawing pass of that graph alone, the work the first case leaves out;
// - the click on the timed group's tab after the first case's change, which
//   makes the drawing it left, under the busy pointer, the status text the
//   drawing starts with painted as it starts (status_paints: the status
//   panel's paints within the click).
// The counter graph_draws is the timed graph's drawing passes per change.
// "first_ms" is the first pass of a case in this process. Figures are reported,
// never asserted.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "BenchTimedRun.h"
#include "support/ShearCellFile.h"
#include "support/TestEnvironment.h"
#include "ui/modGeneralWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace sorvala;
using bench::FirstPass;

namespace {

const int kTimedTests = bench::Size(800, 20);

// The program with its windows over the instantaneous and the timed tests.
class Session {
public:
    Session()
    {
        windows = std::make_shared<ApplicationWindowsWidgets>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        App().Opts().SC_ShowAdvancedShearOptions(true);
        App().Opts().SC_ST_DerivedFrom(0);
        if (!App().Initialise())
            return;
        const auto items = bench::WriteTimedRun(QDir(m_Dir.path()), kTimedTests);
        if (!App().ImportFiles(items))
            return;
        main = windows->MainWindow();
        if (main) {
            main->resize(1100, 900);
            main->show();
            QApplication::processEvents();
        }
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (group->AnalysisTypeID() == 35)
                timed = group;
        }
        if (main && timed) {
            KeyedTabStrip* tabs = main->DataGroupTabs();
            for (qint32 i = 2; i <= tabs->Count(); ++i) {
                if (tabs->Caption(i).endsWith(QStringLiteral(": ") + timed->DataGroupName()))
                    timedTab = i;
            }
        }
    }
    ~Session()
    {
        SetModalRunner({});
        timed.reset();
        App().SetWindows(nullptr);
        windows.reset();
        ReleaseApp();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ready() const { return main && timed && timedTab >= 2; }

    void ShowTimedTab()
    {
        main->DataGroupTabs()->Select(timedTab);
        QApplication::processEvents();
    }

    void ShowTimeConsolidationPage()
    {
        ShowTimedTab();
        main->DataGroupTabs()->Select(1);
        KeyedTabStrip* pages = main->OverviewTabs();
        pages->Select(pages->IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
        QApplication::processEvents();
    }

    // Tools > Options, the other source of the shear test points chosen,
    // saved; then whatever the window does after it.
    void ChangeSource()
    {
        m_Source = m_Source == 0 ? 1 : 0;
        const qint32 source = m_Source;
        SetModalRunner([source](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                box->buttons().constFirst()->click();
                return box->result();
            }
            auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cmbSC_ShearTestsDerivedFrom"));
            auto* close = dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"));
            if (!list || !close)
                return int(QDialog::Rejected);
            ListSelectByItemData(*list, source);
            close->click();
            return dialog.result();
        });
        main->MenuItem(QStringLiteral("mnuToolsOptions"))->trigger();
        QApplication::processEvents();
        SetModalRunner({});
    }

    bool Changed() const { return App().Opts().SC_ST_DerivedFrom() == m_Source; }
    qint32 Passes() const { return main->GCanvas()->Canvas().PassCount(); }

    std::shared_ptr<ApplicationWindowsWidgets> windows;
    frmMain* main = nullptr;
    std::shared_ptr<clsDataGroup> timed;
    qint32 timedTab = 0;

private:
    QTemporaryDir m_Dir;
    qint32 m_Source = 0;
};

std::unique_ptr<Session>& TheSession()
{
    static std::unique_ptr<Session> session;
    return session;
}

Session* Ready(benchmark::State& state)
{
    if (!TheSession())
        TheSession() = std::make_unique<Session>();
    if (!TheSession()->Ready()) {
        state.SkipWithError("the session was not made");
        return nullptr;
    }
    return TheSession().get();
}

void Change(benchmark::State& state, bool pageInFront)
{
    Session* s = Ready(state);
    if (!s)
        return;
    if (pageInFront)
        s->ShowTimeConsolidationPage();
    else
        s->ShowTimedTab();
    FirstPass& first = bench::FirstPassOf(pageInFront ? "page in front" : "tab in front");
    qint32 draws = 0;
    for (auto _ : state) {
        const qint32 passes = s->Passes();
        first.Start();
        s->ChangeSource();
        first.Stop(state);
        draws += s->Passes() - passes;
        if (!s->Changed())
            state.SkipWithError("the source did not change");
    }
    state.counters["graph_draws"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
}

void SourceChange_TimeConsolidationInFront(benchmark::State& state)
{
    Change(state, true);
}
BENCHMARK(SourceChange_TimeConsolidationInFront)->Unit(benchmark::kMillisecond);

void SourceChange_TimedTabInFront(benchmark::State& state)
{
    Change(state, false);
}
BENCHMARK(SourceChange_TimedTabInFront)->Unit(benchmark::kMillisecond);

// One drawing pass of the timed group's graph on its canvas.
void TimedGraphDrawnOnce(benchmark::State& state)
{
    Session* s = Ready(state);
    if (!s)
        return;
    s->ShowTimedTab();
    FirstPass& first = bench::FirstPassOf("drawn once");
    for (auto _ : state) {
        first.Start();
        s->timed->RefreshCurrentObject(true);
        first.Stop(state);
    }
}
BENCHMARK(TimedGraphDrawnOnce)->Unit(benchmark::kMillisecond);

// The click on the timed group's tab after a change made with the Time
// Consolidation page in front, and the events after it.
void TabClickAfterChange(benchmark::State& state)
{
    Session* s = Ready(state);
    if (!s)
        return;
    QLabel* panel = s->main->findChild<QLabel*>(QStringLiteral("barInfoPanel1"));
    if (!panel) {
        state.SkipWithError("no status panel");
        return;
    }
    struct PaintCount : QObject {
        qint32 paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    FirstPass& first = bench::FirstPassOf("tab click");
    qint32 draws = 0;
    qint32 paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->ShowTimeConsolidationPage();
        s->ChangeSource();
        if (!s->Changed() || !s->timed->ViewOutdated())
            state.SkipWithError("the change left no drawing");
        const qint32 passes = s->Passes();
        panel->installEventFilter(&counter);
        counter.paints = 0;
        state.ResumeTiming();
        first.Start();
        s->main->DataGroupTabs()->Select(s->timedTab);
        paints += counter.paints;
        QApplication::processEvents();
        first.Stop(state);
        state.PauseTiming();
        panel->removeEventFilter(&counter);
        draws += s->Passes() - passes;
        state.ResumeTiming();
    }
    state.counters["graph_draws"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
    state.counters["status_paints"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TabClickAfterChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The program writes its settings: into a home of this run's own.
    test::PrepareIsolatedEnvironment();
    QApplication app(argc, argv);
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    InstallWidgetDialogServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    TheSession().reset();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
