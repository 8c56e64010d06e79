// The raw-data view of a group and its data tip:
// - the grid of 5,000 steps filled with redraw off and painted once, beside a
//   plain QTableWidget given the same texts and colours and painted once;
// - a tick toggle with three graphs over 10 steps of 1,000,000 samples, beside
//   three whole Redraws of those graphs (the floor);
// - a data tip over 4 steps of 1,000,000 samples: built once, then repeated
//   for the same points (nothing built).
// "first_ms" is the first pass in the process. Figures are reported, never
// asserted.
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/KeyedCollection.h"
#include "foundation/clsStringList.h"
#include "model/clsDataPoint.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataToolTipViews.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "rawdata/modRawDataWidgets.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"
#include "ui/frmToolTip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using test::DataFileBuilder;

namespace {

// Stream types the dense steps get samples on; DenseOf makes kGroupVarX the model's X and
// kGroupVarY the first Y of each of its three graphs.
constexpr qint32 kGroupVarX = 2;
constexpr qint32 kGroupVarY = 4;
// GridOf builds whole files of 50 steps while f * 50 < steps, so 5,000 gives 100 files and 500
// gives 10; a count like 520 would round up to 11 files (550 steps).
const int kGridSteps = bench::Size(5000, 500);
const int kDense = bench::Size(1000000, 3000);

// Files of 50 small steps each, imported, in one model.
struct GridSet {
    QTemporaryDir dir;
    std::shared_ptr<clsRawData> model;
};

// Builds, imports and models a step set once per step count and hands back the cached one on later
// calls. The function-local map owns each set for the whole process, so its temporary folder and
// files outlive every benchmark. The files go into the application's shared file list, so each new
// count adds to what earlier calls imported.
GridSet& GridOf(int steps)
{
    static std::map<int, std::unique_ptr<GridSet>> sets;
    // operator[] inserts an empty slot on first use; a filled slot means this count was built
    // before.
    auto& slot = sets[steps];
    if (slot)
        return *slot;
    slot = std::make_unique<GridSet>();
    GridSet& s = *slot;
    auto items = std::make_shared<clsStringList>();
    for (int f = 0; f * 50 < steps; ++f) {
        DataFileBuilder b(31);
        for (qint16 k = 0; k < 50; ++k) {
            // Each file's steps are numbered 1 to 50 in both DSNumber and DSTypeNumber, so the
            // numbers repeat from file to file.
            auto ds = DataFileBuilder::DataSet::Traverse(0, 4, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(k + 1);
            ds.DSTypeNumber = static_cast<qint16>(k + 1);
            b.AppendDataSet(ds);
        }
        const QString path = s.dir.filePath(QStringLiteral("grid_%1.tzb").arg(f));
        b.WriteTo(path);
        items->AddStr(path);
    }
    // Only the files imported by this call come back in added, so the model holds these steps and
    // none of the other sets'.
    KeyedCollection<clsDataFile> added;
    App().DataFileList()->ImportFileList(items, false, added, true);
    KeyedCollection<clsDataSet> all;
    for (const auto& file : added)
        for (const auto& ds : file->DSList())
            all.Add(ds, ds->UIDStr());
    s.model = std::make_shared<clsRawData>();
    qint32 hRange = 0;
    s.model->AddDataSets(all, hRange, 0.0f, 0.0f);
    return s;
}

// The grid is sized and shown before timing, so each pass times only the fill and one paint.
// grab() forces that paint, and DoNotOptimize on its size keeps the grab from being dropped.
void Grid_Populate(benchmark::State& state)
{
    GridSet& s = GridOf(kGridSteps);
    KeyedGrid grid;
    grid.resize(900, 600);
    grid.show();
    FirstPass& first = FirstPassOf("Grid_Populate");
    for (auto _ : state) {
        first.Start();
        PopulateGridView(*s.model, grid, &ilsIcons(), false, true);
        benchmark::DoNotOptimize(grid.grab().size());
        first.Stop(state);
    }
    // Rows as the grid reports them after the last pass.
    state.counters["rows"] = grid.Rows();
}

// The grid's texts and colours are taken from the model once, before timing, so each pass times
// only the widget: items built, painted once by grab().
void Baseline_TableWidget(benchmark::State& state)
{
    GridSet& s = GridOf(kGridSteps);
    const RawDataGridContent content = s.model->GridContent(false, QString());
    QTableWidget table;
    table.resize(900, 600);
    table.show();
    FirstPass& first = FirstPassOf("Baseline_TableWidget");
    for (auto _ : state) {
        first.Start();
        // Updates stay off while the cells are filled, as the grid's fill runs with redraw off,
        // and come back on only after the columns are sized.
        table.setUpdatesEnabled(false);
        // clear() deletes the previous pass's items, so every pass starts empty and builds rows ×
        // 6 new items.
        table.clear();
        table.setColumnCount(6);
        table.setRowCount(static_cast<int>(content.Rows.size()));
        int r = 0;
        for (const RawDataGridRow& row : content.Rows) {
            // Column 0 carries only the tick icon and no text or colours.
            auto* tick = new QTableWidgetItem(ilsIcons().Icon(row.TickImage), QString());
            table.setItem(r, 0, tick);
            // Column c takes texts[c - 1], so columns 1 to 5 show the number, data set,
            // parameters, file name and warnings in that order.
            const QString* texts[] = {&row.Number, &row.DataSet, &row.Parameters, &row.FileName, &row.Warnings};
            for (int c = 1; c < 6; ++c) {
                auto* item = new QTableWidgetItem(*texts[c - 1]);
                item->setBackground(row.BackColour);
                item->setForeground(row.ForeColour);
                table.setItem(r, c, item);
            }
            ++r;
        }
        table.resizeColumnsToContents();
        table.setUpdatesEnabled(true);
        benchmark::DoNotOptimize(table.grab().size());
        first.Stop(state);
    }
}

// Ten dense steps of n samples in one imported file, given their samples in memory.
struct DenseSet {
    QTemporaryDir dir;
    std::shared_ptr<clsRawData> model;
    QList<std::shared_ptr<clsDataSet>> steps;
};

// Cached per (n, stepCount) like GridOf. Only the step headers and streams come from the imported
// file; each step's SampleCount is then raised to n and its streams get n samples in memory. The
// model plots X against Y on three graphs.
DenseSet& DenseOf(int n, int stepCount)
{
    static std::map<std::pair<int, int>, std::unique_ptr<DenseSet>> sets;
    auto& slot = sets[{n, stepCount}];
    if (slot)
        return *slot;
    slot = std::make_unique<DenseSet>();
    DenseSet& s = *slot;
    DataFileBuilder b(31);
    for (qint16 k = 0; k < stepCount; ++k) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 4, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(k + 1);
        ds.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(ds);
    }
    // n and stepCount in the name keep sets of different shape in separate files.
    const QString path = s.dir.filePath(QStringLiteral("dense_%1_%2.tzb").arg(n).arg(stepCount));
    b.WriteTo(path);
    auto items = std::make_shared<clsStringList>();
    items->AddStr(path);
    KeyedCollection<clsDataFile> added;
    App().DataFileList()->ImportFileList(items, false, added, true);
    KeyedCollection<clsDataSet> steps;
    for (const auto& file : added) {
        qint32 k = 0;
        for (const auto& ds : file->DSList()) {
            DataSetHeader h = ds->Header();
            // The header is read, changed and written back as a whole.
            h.SampleCount = n;
            ds->Header(h);
            std::vector<float> x(static_cast<size_t>(n));
            std::vector<float> y(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // X rises evenly from 0 to just under 100: with n = 1,000,000, sample 500,000
                // lands on 50.0.
                x[static_cast<size_t>(i)] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
                // Step k sits around k, within ±0.3, so the ten steps draw as separate bands from
                // 0 to about 9.
                y[static_cast<size_t>(i)] = static_cast<float>(k) + 0.3f * std::sin(static_cast<float>(i) * 1.0e-4f);
            }
            // X also as the height and Y also as the torque: the channels a
            // data tip of this file's program type plots.
            for (auto [type, values] : {std::pair{kGroupVarX, &x}, std::pair{3, &x}, std::pair{kGroupVarY, &y},
                                        std::pair{5, &y}}) {
                const auto stream = ds->InernalDataStream(type);
                const auto [lo, hi] = std::minmax_element(values->begin(), values->end());
                stream->DataCount(n);
                // Min and max are taken from the same vector the stream adopts next, stored
                // divided by its ScaleFactor.
                stream->MinVal(*lo / stream->ScaleFactor());
                stream->MaxVal(*hi / stream->ScaleFactor());
                stream->AdoptSamples(*values);
            }
            steps.Add(ds, ds->UIDStr());
            s.steps.append(ds);
            ++k;
        }
    }
    s.model = std::make_shared<clsRawData>();
    qint32 hRange = 0;
    s.model->AddDataSets(steps, hRange, 0.0f, 0.0f);
    // The plotted channels and graph count are set after the steps are added.
    s.model->VarX(kGroupVarX);
    for (qint32 i = 0; i < 3; ++i)
        s.model->VarY1(i, kGroupVarY);
    s.model->GraphCount(3);
    return s;
}

// The view is sized, shown and given the model before timing, so each pass times one
// ToggleDataSetTick(3). Every pass acts on the same view, so it starts from the tick state the
// previous pass left.
void Group_TickToggle(benchmark::State& state)
{
    DenseSet& s = DenseOf(kDense, 10);
    ctrlRawDataGroup view;
    view.resize(1200, 900);
    view.show();
    view.AssociateRawData(s.model);
    FirstPass& first = FirstPassOf("Group_TickToggle");
    for (auto _ : state) {
        first.Start();
        view.ToggleDataSetTick(3);
        first.Stop(state);
    }
    state.counters["graphs"] = view.LoadedGraphCount();
}

// The floor: every loaded graph redrawn once with the same model and view, as a tick change would
// need at least.
void Floor_ThreeRedraws(benchmark::State& state)
{
    DenseSet& s = DenseOf(kDense, 10);
    ctrlRawDataGroup view;
    view.resize(1200, 900);
    view.show();
    view.AssociateRawData(s.model);
    FirstPass& first = FirstPassOf("Floor_ThreeRedraws");
    for (auto _ : state) {
        first.Start();
        // The bound is read again on each loop, so it follows the view's current graph count.
        for (qint32 i = 0; i < view.LoadedGraphCount(); ++i)
            view.Graph(i)->RawData().Redraw(false, false);
        first.Stop(state);
    }
}

// Placement callback for the tip that does nothing with its arguments.
void PlaceNowhere(qint32, qint32, QWindow&, qint32, qint32, qint32) {}

// A series point of the first steps of the dense file, shaped as the main
// graph's points are: one step value per step.
std::shared_ptr<clsSeriesPoint> TipPoint(DenseSet& s, int steps)
{
    // Takes min(steps, s.steps.size()) steps, so asking for more steps than the set holds never
    // overruns it.
    auto point = std::make_shared<clsSeriesPoint>();
    for (int k = 0; k < steps && k < s.steps.size(); ++k) {
        auto value = std::make_shared<clsDataPoint>();
        value->DataSet(s.steps[k]);
        point->AddDataPoint(value);
    }
    return point;
}

// Uses its own four-step set, built apart from the ten-step one. The first ShowData is timed on
// its own with QElapsedTimer; the loop then repeats the same point at the same place.
void DataTip_FirstThenRepeat(benchmark::State& state)
{
    DenseSet& s = DenseOf(kDense, 4);
    frmToolTip tip(&PlaceNowhere);
    tip.SetDataViews(std::make_unique<ctrlRawDataToolTipViews>(&tip));
    const auto point = TipPoint(s, 4);
    QElapsedTimer timer;
    timer.start();
    // The tip, the point and the arguments stay the same for every later call.
    tip.ToolTip_ShowData({point}, 10, 10, -1, 0.0f, 0.0f);
    state.counters["build_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The tip's count after every repeat; with nothing built by the repeats it stays at the first
    // build's count.
    for (auto _ : state)
        tip.ToolTip_ShowData({point}, 10, 10, -1, 0.0f, 0.0f);
    // isVisible() counts as 1 or 0.
    state.counters["builds"] = tip.PreviewBuildCount();
    state.counters["shown"] = tip.isVisible();
}

} // namespace

BENCHMARK(Grid_Populate)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_TableWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(Group_TickToggle)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ThreeRedraws)->Unit(benchmark::kMillisecond);
BENCHMARK(DataTip_FirstThenRepeat)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the offscreen platform is the one it loads.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The session is cleared and the application released while QApplication still exists. The
    // static sets are destroyed only after main returns, and their temporary folders go with them.
    App().DataFileList()->Master_ClearSession();
    ReleaseApp();
    benchmark::Shutdown();
    return 0;
}
