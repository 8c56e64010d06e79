// The variable picker opened over the files of a large data group: 500 files
// with six header variables and ten list variables each (offscreen):
// - Picker: from the call until the tree stands and the picker would show
//   (the kept size is read as well), with one node per distinct name found
//   through the picker's key hash;
// - BaselineTree: a plain QTreeWidget given the same headings and nodes in
//   the same order, with nothing looked up, the floor of the widget set.
// "first_ms" is the first opening of each run in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "dialogs/frmVariables.h"
#include "foundation/clsStringList.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <map>

using namespace sorvala;

namespace {

constexpr int kHeaderVariables = 6;
constexpr int kListVariables = 10;

// The files' group as the graph sees it.
class PickerBenchGroup : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataFileList> Files = std::make_shared<clsDataFileList>();
    QString Name = QStringLiteral("bench");
    std::shared_ptr<clsDataPointList> DataPointList() const override { return nullptr; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return nullptr; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return Files; }
    const QString& DataGroupName() const override { return Name; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

// Names repeat every 100 files, so the tree holds 600 header and 1,000 list
// variables under two headings.
QString HeaderName(int file, int k) { return QStringLiteral("Header %1-%2").arg(k).arg(file % 100); }
QString ListName(int file, int k) { return QStringLiteral("List %1-%2").arg(k).arg(file % 100); }

PickerBenchGroup& Group(int count)
{
    static std::map<int, PickerBenchGroup*> made;
    auto& group = made[count];
    if (group)
        return *group;
    group = new PickerBenchGroup();
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<clsDataFile>();
        DataFileFront front;
        front.DFNameFull = QStringLiteral("/data/run/file_%1.tzb").arg(i, 4, 10, QLatin1Char('0'));
        for (int k = 0; k < kHeaderVariables; ++k) {
            front.Header.UserVarName[static_cast<size_t>(k)] = HeaderName(i, k);
            front.Header.UserVarUnits[static_cast<size_t>(k)] = QStringLiteral("g");
            front.Header.UserVarValue[static_cast<size_t>(k)] = QStringLiteral("v");
        }
        file->Front(front);
        for (int k = 0; k < kListVariables; ++k)
            file->UserVariable_Add(ListName(i, k), QStringLiteral("x"));
        group->Files->AddDataFile_Ptr(file);
    }
    return *group;
}

void Picker(benchmark::State& state)
{
    PickerBenchGroup& group = Group(static_cast<int>(state.range(0)));
    auto graph = std::make_shared<clsGraph>();
    graph->DataGroup(&group);
    std::shared_ptr<clsDropdownList> list;
    App().Opts().DDLists().GetDDList(QStringLiteral("Series Defined By"), 1, 3, graph->AnalysisTypeID(), list, true);
    for (const qint32 id : {0, 9, 128, 512})
        list->AddOption(id, false, true, QString());
    static bench::FirstPass first;
    QElapsedTimer timer;
    qint64 built = 0;
    int nodes = 0;
    frmVariables picker;
    SetModalRunner([&](QDialog&) {
        built = timer.nsecsElapsed();
        nodes = picker.Tree()->topLevelItemCount();
        return 0;
    });
    for (auto _ : state) {
        first.Start();
        timer.start();
        // From the call until the picker would show: the kept size is read and the tree built.
        QString name = QStringLiteral("Series Defined By");
        qint32 type = 3;
        qint32 location = 1;
        qint32 id = 9;
        QString text;
        bool none = false;
        picker.GetVariable(name, type, location, id, text, nullptr, none, graph);
        state.SetIterationTime(static_cast<double>(built) / 1e9);
        first.Stop(state);
    }
    SetModalRunner({});
    graph->DataGroup(nullptr);
    state.counters["headings"] = nodes;
}

void BaselineTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    static bench::FirstPass first;
    for (auto _ : state) {
        first.Start();
        QTreeWidget tree;
        tree.setUpdatesEnabled(false);
        auto* ids = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Identifiers")));
        new QTreeWidgetItem(ids, QStringList(QStringLiteral("(None)")));
        auto* fixed = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("File Properties")));
        new QTreeWidgetItem(fixed, QStringList(QStringLiteral("Batch")));
        auto* header = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Data File Variables")));
        for (int i = 0; i < std::min(count, 100); ++i) {
            for (int k = 0; k < kHeaderVariables; ++k)
                new QTreeWidgetItem(header, QStringList(HeaderName(i, k) + QStringLiteral(", g")));
        }
        auto* user = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Data File Variables (User)")));
        for (int i = 0; i < std::min(count, 100); ++i) {
            for (int k = 0; k < kListVariables; ++k)
                new QTreeWidgetItem(user, QStringList(ListName(i, k)));
        }
        header->setExpanded(true);
        user->setExpanded(true);
        tree.setUpdatesEnabled(true);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
        first.Stop(state);
    }
}

BENCHMARK(Picker)->ArgName("files")->Arg(bench::Size(500, 20))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineTree)->ArgName("files")->Arg(bench::Size(500, 20))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The picker keeps its size in the settings store: never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
