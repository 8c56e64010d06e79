// The Manage Data dialog's tree over a large session: 500 imported files of 30
// steps in five test programs (about 15,000 step points), every other file
// shown by the graph, so programs are partly ticked.
// - LandedFill: the keyed tree filled by the point list alone, then put into
//   the widget (the floor the dialog's opening stands on);
// - DialogOpening: the dialog's whole opening in file mode, and its switch to
//   data-set mode: the fill, the recalculation of every node's tick from the
//   leaves and the expansion of the programs;
// - Recalculation: the recalculation alone over a filled tree, its item
//   notifications held as the dialog holds them;
// - ToggleRoot: a user's toggle of the top node in the shown dialog (every
//   point's tick and selection written), with the repaint it causes.
// "first_ms" is the first pass of each case in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "dialogs/clsManageDataTree.h"
#include "dialogs/frmManageData.h"
#include "foundation/clsStringList.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "platform/KeyedTreeWidget.h"
#include "support/DataFileBuilder.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(500, 10);
constexpr int kSteps = 30;
constexpr int kPrograms = 5;

// The graph's group: it shows the step points of every other file.
class BenchGroup : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataPointList> DataPointList() const override { return m_Points; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return m_Equations; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    const QString& DataGroupName() const override { return m_Name; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}

    std::shared_ptr<clsDataPointList> m_Points = std::make_shared<clsDataPointList>();
    std::shared_ptr<clsDataPointList> m_Equations = std::make_shared<clsDataPointList>();
    QString m_Name = QStringLiteral("Bench");
};

struct Session {
    BenchGroup group;
    clsGraph graph;
    qint32 points = 0;
};

Session* SessionReady()
{
    static Session* session = [] () -> Session* {
        static QTemporaryDir dir;
        auto items = std::make_shared<clsStringList>();
        for (int p = 0; p < kPrograms; ++p) {
            DataFileBuilder b(31);
            b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\Program%1.tzs").arg(p);
            for (qint16 i = 0; i < kSteps; ++i) {
                auto ds = DataFileBuilder::DataSet::Traverse(0, 10, 90.0F, 30.0F);
                ds.DSNumber = static_cast<qint16>(i + 1);
                ds.AutoImportFlag = 1;
                b.AppendDataSet(ds);
            }
            for (int i = p; i < kFiles; i += kPrograms) {
                const QString path = dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
                if (!b.WriteTo(path))
                    return nullptr;
                items->AddStr(path);
            }
        }
        KeyedCollection<clsDataFile> added;
        if (App().DataFileList()->ImportFileList(items, false, added, true) != kFiles)
            return nullptr;
        KeyedCollection<clsDataPoint> newPoints;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        auto* s = new Session;
        auto& master = *App().DataPointList();
        master.EditClear();
        qint32 index = 0;
        const clsDataFile* last = nullptr;
        bool shown = false;
        for (const auto& point : master.Collection()) {
            if (point->DataPointValueType() != clsDataPoint::KindDataSet)
                continue;
            ++s->points;
            if (point->DataFile() != last) {
                last = point->DataFile();
                shown = (index++ % 2) == 0;
            }
            point->EditSelected(shown);
        }
        s->group.m_Points->RePopulateFromSelected(master, false);
        master.EditClear();
        s->graph.Init(&s->group, 1, nullptr, nullptr);
        return s;
    }();
    return session;
}

void LandedFill(benchmark::State& state)
{
    Session* s = SessionReady();
    if (!s) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const bool fileMode = state.range(0) != 0;
    KeyedTreeWidget tree;
    FirstPass& first = FirstPassOf("LandedFill", state);
    for (auto _ : state) {
        first.Start();
        App().DataPointList()->PlaceInTreeView_Main(tree, fileMode, true);
        tree.Flush();
        first.Stop(state);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["points"] = s->points;
}
BENCHMARK(LandedFill)->ArgName("file_mode")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void DialogOpening(benchmark::State& state)
{
    Session* s = SessionReady();
    if (!s) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const bool fileMode = state.range(0) != 0;
    FirstPass& first = FirstPassOf("DialogOpening", state);
    for (auto _ : state) {
        state.PauseTiming();
        {
            frmManageData form(&s->group, s->graph, nullptr);
            if (fileMode) {
                state.ResumeTiming();
                first.Start();
                form.LoadDialog();
                first.Stop(state);
                state.PauseTiming();
            } else {
                form.LoadDialog();
                state.ResumeTiming();
                first.Start();
                form.DataSetModeButton()->click();
                first.Stop(state);
                state.PauseTiming();
            }
            benchmark::DoNotOptimize(form.Tree()->topLevelItemCount());
        }
        state.ResumeTiming();
    }
    state.counters["points"] = s->points;
}
BENCHMARK(DialogOpening)->ArgName("file_mode")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void Recalculation(benchmark::State& state)
{
    Session* s = SessionReady();
    if (!s) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    KeyedTreeWidget tree;
    s->group.m_Points->EditStart();
    App().DataPointList()->PlaceInTreeView_Main(tree, true, true);
    tree.Flush();
    clsManageDataTree logic(tree);
    const auto root = tree.FindNode(QStringLiteral("ROOT"));
    FirstPass& first = FirstPassOf("Recalculation");
    for (auto _ : state) {
        first.Start();
        {
            const QSignalBlocker items(&tree);
            const QSignalBlocker model(tree.model());
            logic.RecalcNodeStates(root);
        }
        tree.viewport()->update();
        first.Stop(state);
    }
    App().DataPointList()->EditClear();
    state.counters["root_state"] = tree.CheckState(root);
}
BENCHMARK(Recalculation)->Unit(benchmark::kMillisecond);

void ToggleRoot(benchmark::State& state)
{
    Session* s = SessionReady();
    if (!s) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    frmManageData form(&s->group, s->graph, nullptr);
    form.LoadDialog();
    form.show();
    QApplication::processEvents();
    QTreeWidgetItem* root = form.Tree()->ItemOfNode(form.Tree()->FindNode(QStringLiteral("ROOT")));
    FirstPass& first = FirstPassOf("ToggleRoot");
    for (auto _ : state) {
        first.Start();
        // As the user's click does: the control turns the tick, the dialog the rest.
        root->setCheckState(0, root->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QApplication::processEvents();
        first.Stop(state);
    }
    state.counters["changed"] = form.Changed() ? 1 : 0;
}
BENCHMARK(ToggleRoot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
