// Two overviews over a large session:
// - the Manage Data main tree of 200 imported files of 69 steps (13,800 step
//   points) filled into the Qt keyed tree in file mode and in data-set mode,
//   beside a plain QTreeWidget filled with the same number of checkable items
//   (the floor the widget itself sets);
// - the equation groups of 1,000 files of 30 equations each (ten materials,
//   two vessels: 30 groups of 20 cells), filed with AddDataFileList and then
//   every cell's statistics text, beside the bare equation lookups the cells
//   make (one GetEqnValue per file and equation). The lookups run first: the
//   first lookup of each equation builds its name keys, which the statistics
//   then find built (run the groups alone to see them pay for it).
// "first_ms" is the first pass of each case and size in this process.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "datafile/clsEqnGroup.h"
#include "datafile/clsEqnGroupValue.h"
#include "datafile/clsEqnGroups.h"
#include "platform/KeyedTreeWidget.h"
#include "support/DataFileBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(200, 10);
constexpr int kSteps = 69;
const int kEqnFiles = bench::Size(1000, 20);
constexpr int kEquations = 30;

void ClearSession()
{
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
}

// 200 files of 69 short steps, in two test programs, imported once.
bool SessionReady()
{
    static const bool ready = [] {
        static QTemporaryDir dir;
        auto items = std::make_shared<clsStringList>();
        for (int p = 0; p < 2; ++p) {
            DataFileBuilder b(31);
            b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\Program%1.tzs").arg(p);
            for (qint16 i = 0; i < kSteps; ++i) {
                auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 20, 90.0F, 30.0F);
                ds.DSNumber = static_cast<qint16>(i + 1);
                b.AppendDataSet(ds);
            }
            for (int i = p; i < kFiles; i += 2) {
                const QString path = dir.filePath(QStringLiteral("run_%1.tzb").arg(i, 3, 10, QLatin1Char('0')));
                if (!b.WriteTo(path))
                    return false;
                items->AddStr(path);
            }
        }
        ClearSession();
        KeyedCollection<clsDataFile> added;
        if (App().DataFileList()->ImportFileList(items, false, added, true) != kFiles)
            return false;
        KeyedCollection<clsDataPoint> newPoints;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints);
        return true;
    }();
    return ready;
}

qint32 StepPointCount()
{
    qint32 n = 0;
    for (const auto& point : App().DataPointList()->Collection())
        n += point->DataPointValueType() == clsDataPoint::KindDataSet ? 1 : 0;
    return n;
}

void MainTree(benchmark::State& state)
{
    if (!SessionReady()) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    const bool fileMode = state.range(0) != 0;
    KeyedTreeWidget tree;
    FirstPass& first = FirstPassOf("MainTree", state);
    for (auto _ : state) {
        first.Start();
        App().DataPointList()->PlaceInTreeView_Main(tree, fileMode, true);
        tree.Flush(); // the new branches in the widget, as showing the tree does
        first.Stop(state);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["points"] = StepPointCount();
}
BENCHMARK(MainTree)->ArgName("file_mode")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The widget alone: the same three levels of checkable items, text and check
// state only, found by nothing.
void BaselinePlainTreeWidget(benchmark::State& state)
{
    if (!SessionReady()) {
        state.SkipWithError("the session could not be set up");
        return;
    }
    QTreeWidget tree;
    FirstPass& first = FirstPassOf("BaselinePlainTreeWidget");
    for (auto _ : state) {
        first.Start();
        tree.clear();
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Programs")});
        tree.addTopLevelItem(root);
        for (int p = 0; p < 2; ++p) {
            auto* program = new QTreeWidgetItem(QStringList{QStringLiteral("Program")});
            root->addChild(program);
            for (int f = 0; f < kFiles / 2; ++f) {
                auto* file = new QTreeWidgetItem(QStringList{QStringLiteral("run.tzb")});
                program->addChild(file);
                for (int s = 0; s < kSteps; ++s) {
                    auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("Test 1")});
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(0, Qt::Unchecked);
                    file->addChild(item);
                }
            }
        }
        root->setExpanded(true);
        first.Stop(state);
    }
    state.counters["points"] = kFiles * kSteps;
}
BENCHMARK(BaselinePlainTreeWidget)->Unit(benchmark::kMillisecond);

// 1,000 files of 30 fixed equations, ten materials and two vessels.
const KeyedCollection<clsDataFile>& EquationFiles()
{
    static const KeyedCollection<clsDataFile>* files = [] {
        auto* c = new KeyedCollection<clsDataFile>();
        for (int i = 0; i < kEqnFiles; ++i) {
            auto file = std::make_shared<clsDataFile>();
            DataFileFront front;
            front.DFNameFull = QStringLiteral("/data/file_%1.tzb").arg(i, 4, 10, QLatin1Char('0'));
            front.Header.Material = QStringLiteral("Material %1").arg(i % 10);
            front.Vessel.Name = QStringLiteral("Vessel %1").arg(i % 2);
            file->Front(front);
            for (int e = 0; e < kEquations; ++e) {
                std::shared_ptr<clsEqn> eqn;
                file->UpdateEquationValue(QStringLiteral("Result %1").arg(e), QVariant(float(i % 97) + float(e)),
                                          QStringLiteral("mJ"), false, false, QString(), QStringLiteral("0.00"), true,
                                          0, false, eqn, QStringLiteral("bench"), false);
            }
            c->Add(file);
        }
        return c;
    }();
    return *files;
}

// The equation lookups the cells make, and nothing else.
void BaselineEquationLookups(benchmark::State& state)
{
    const auto& files = EquationFiles();
    QStringList names;
    for (int e = 0; e < kEquations; ++e)
        names << QStringLiteral("Result %1").arg(e);
    FirstPass& first = FirstPassOf("BaselineEquationLookups");
    for (auto _ : state) {
        first.Start();
        float sum = 0;
        for (const QString& name : names) {
            for (const auto& file : files) {
                float value = 0;
                QString units;
                bool grouped = false;
                bool inError = false;
                qint32 series = 0;
                file->GetEqnValue(name, value, units, grouped, inError, series, false, 0);
                sum += value;
            }
        }
        first.Stop(state);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BaselineEquationLookups)->Unit(benchmark::kMillisecond);

void EquationGroupsAddAndResult(benchmark::State& state)
{
    const auto& files = EquationFiles();
    FirstPass& first = FirstPassOf("EquationGroupsAddAndResult");
    bool splitDone = false;
    qint64 cells = 0;
    for (auto _ : state) {
        first.Start();
        QElapsedTimer split;
        split.start();
        clsEqnGroups groups;
        groups.AddDataFileList(files, 20, 22, QString(), QString());
        const double addMs = static_cast<double>(split.nsecsElapsed()) / 1e6;
        cells = 0;
        for (qint32 g = 0; g < groups.GroupCount(); ++g) {
            const auto group = groups.Group(g);
            for (qint32 v = 0; v < group->GroupValueCount(); ++v) {
                float average = 0;
                float deviation = 0;
                float cv = 0;
                qint32 count = 0;
                QString text;
                QString units;
                group->GroupValue(v)->result(average, deviation, cv, count, text, units, 0);
                benchmark::DoNotOptimize(text.size());
                ++cells;
            }
        }
        if (!splitDone) {
            state.counters["first_add_ms"] = addMs;
            state.counters["first_result_ms"] = static_cast<double>(split.nsecsElapsed()) / 1e6 - addMs;
            splitDone = true;
        }
        first.Stop(state);
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["files"] = kEqnFiles;
}
BENCHMARK(EquationGroupsAddAndResult)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
