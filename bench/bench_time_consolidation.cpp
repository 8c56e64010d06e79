// The time-consolidation view over sessions of 100 and 200 timed shear-cell
// files plus one instantaneous test. Measured: refilling both tick lists
// (UpdateTimerConsolidation) beside a plain keyed-grid fill with the same
// texts (bare, and with the columns fitted as the view fits them), and one
// analysis run with every timed row ticked (table and plot) beside the core
// computation alone; and the check the view makes whenever it is shown or
// exported, with nothing it reads moved (EnsureCurrent), which must stay far
// below a refill. "first_ms" is the first run of a case and size in the
// process (run one case alone for a fresh process); compare 200 files
// against 100 for the growth. Figures are reported, never asserted.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "analyses/TickListGrid.h"
#include "analyses/clsTimeConsolidation.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "model/clsDataPointList.h"
#include "platform/KeyedGrid.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "BenchTimedRun.h"
#include "support/ShearCellFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;

namespace {

// The session in the application: one instantaneous test and `timed` timed tests.
class TcBenchSession {
public:
    static TcBenchSession& For(int timed)
    {
        std::unique_ptr<TcBenchSession>& current = Current();
        if (!current || current->m_Timed != timed) {
            current.reset();
            current = std::make_unique<TcBenchSession>(timed);
        }
        return *current;
    }
    // The session holds a widget: it must go while the application still
    // exists, not among the statics after main returns.
    static void Release() { Current().reset(); }

    explicit TcBenchSession(int timed) : m_Timed(timed)
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        const auto items = bench::WriteTimedRun(QDir(m_Dir.path()), timed);
        App().ImportFiles(items);
        View.resize(1000, 800);
        View.show();
        QApplication::processEvents();
    }
    ~TcBenchSession()
    {
        View.Master_ClearSession();
        App().DataGroupList()->Master_ClearSession();
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }
    TcBenchSession(const TcBenchSession&) = delete;
    TcBenchSession& operator=(const TcBenchSession&) = delete;

    ctrlTimeConsolidation View;

private:
    static std::unique_ptr<TcBenchSession>& Current()
    {
        static std::unique_ptr<TcBenchSession> current;
        return current;
    }

    QTemporaryDir m_Dir;
    int m_Timed;
};

int TimedFiles(const benchmark::State& state)
{
    return bench::Size(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) / 20);
}

void View_UpdateTimerConsolidation(benchmark::State& state)
{
    TcBenchSession& s = TcBenchSession::For(TimedFiles(state));
    FirstPass& first = FirstPassOf("refill", state);
    for (auto _ : state) {
        first.Start();
        s.View.UpdateTimerConsolidation();
        first.Stop(state);
    }
    state.counters["rows"] = s.View.TimedList()->Rows();
}

// The check of a view shown again with nothing in the session moved: one pass
// over the session's groups, series and files, and no refill.
void View_EnsureCurrentUnchanged(benchmark::State& state)
{
    TcBenchSession& s = TcBenchSession::For(TimedFiles(state));
    s.View.UpdateTimerConsolidation();
    FirstPass& first = FirstPassOf("check", state);
    for (auto _ : state) {
        first.Start();
        s.View.EnsureCurrent();
        first.Stop(state);
    }
    state.counters["rows"] = s.View.TimedList()->Rows();
}

// The same texts written into a bare grid of ten columns; with `fit` the
// columns are then fitted to their texts as the view's lists are.
void PlainGridFill(benchmark::State& state, const char* name, bool fit)
{
    TcBenchSession& s = TcBenchSession::For(TimedFiles(state));
    s.View.UpdateTimerConsolidation();
    const TickListGrid& source = *s.View.TimedList();
    QList<QStringList> texts;
    for (qint32 r = 1; r <= source.Rows(); ++r) {
        QStringList row;
        for (qint32 c = 1; c <= 10; ++c)
            row.append(source.CellText(r, c).toString());
        texts.append(row);
    }
    KeyedGrid grid;
    for (qint32 c = 1; c <= 10; ++c)
        grid.AddColumn(QStringLiteral("c%1").arg(c), QString());
    grid.resize(1000, 180);
    grid.show();
    FirstPass& first = FirstPassOf(name, state);
    for (auto _ : state) {
        first.Start();
        grid.Redraw(false);
        grid.Rows(0);
        grid.Rows(static_cast<qint32>(texts.size()));
        for (qint32 r = 0; r < texts.size(); ++r)
            for (qint32 c = 0; c < 10; ++c)
                grid.CellDetails(r + 1, c + 1, texts[r][c], KeyedGrid::AlignLeft, QColor(), QColor(0, 0, 255), 1,
                                 true);
        if (fit) {
            for (qint32 c = 2; c <= 10; ++c)
                grid.AutoSizeColumn(c);
        }
        grid.Redraw(true);
        first.Stop(state);
    }
}

void Floor_PlainGridFill(benchmark::State& state) { PlainGridFill(state, "plain", false); }

// The view fits its columns at every refill: this floor does the same.
void Floor_PlainGridFillFitted(benchmark::State& state) { PlainGridFill(state, "fitted", true); }

void View_AnalysisAllTicked(benchmark::State& state)
{
    TcBenchSession& s = TcBenchSession::For(TimedFiles(state));
    s.View.UpdateTimerConsolidation();
    TickListGrid& inst = *s.View.InstantaneousList();
    TickListGrid& timed = *s.View.TimedList();
    if (inst.Rows() < 1 || timed.Rows() < 1) {
        state.SkipWithError("no series");
        return;
    }
    inst.SetRowCheck(1, TickListGrid::kIconTicked);
    for (qint32 r = 1; r <= timed.Rows(); ++r)
        timed.SetRowCheck(r, TickListGrid::kIconTicked);
    FirstPass& first = FirstPassOf("analysis", state);
    for (auto _ : state) {
        first.Start();
        s.View.RunAnalysis();
        first.Stop(state);
    }
    state.counters["table_rows"] = s.View.ResultsGrid()->Rows();
}

void Floor_CoreComputation(benchmark::State& state)
{
    TcBenchSession& s = TcBenchSession::For(TimedFiles(state));
    s.View.UpdateTimerConsolidation();
    const QList<clsSeries*> inst = {s.View.InstantaneousList()->RowSeries(1)};
    QList<clsSeries*> timed;
    for (qint32 r = 1; r <= s.View.TimedList()->Rows(); ++r)
        timed.append(s.View.TimedList()->RowSeries(r));
    if (!inst.first()) {
        state.SkipWithError("no series");
        return;
    }
    clsTimeConsolidation analysis;
    FirstPass& first = FirstPassOf("core", state);
    for (auto _ : state) {
        first.Start();
        analysis.RunChecks(inst, timed);
        first.Stop(state);
    }
    state.counters["rows"] = static_cast<double>(analysis.Rows().size());
}

} // namespace

BENCHMARK(View_UpdateTimerConsolidation)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(View_EnsureCurrentUnchanged)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_PlainGridFill)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_PlainGridFillFitted)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(View_AnalysisAllTicked)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_CoreComputation)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(View_UpdateTimerConsolidation)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(View_EnsureCurrentUnchanged)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_PlainGridFill)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_PlainGridFillFitted)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(View_AnalysisAllTicked)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_CoreComputation)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TcBenchSession::Release();
    benchmark::Shutdown();
    return 0;
}
