// The index-graph view over a group of 200 builder files carrying 20 indices
// each (and a second group carrying 40), every graph made automatically, one
// per index. Measured: one full refresh of the thumbnails (each graph rebuilt
// and drawn) beside the same graphs drawn straight into images of the
// thumbnail size in the same run; a resize that changes the cell size; 20
// move-only passes (scrolling, each repainted) beside painting the same 20
// page images; and the refresh of 40 graphs against 20. "first_ms" is the first run in the process;
// "plots" counts the graphs drawn per run (0 for a move-only pass). Figures are
// reported, never asserted.
#include "BenchTempFolder.h"
#include "BenchFirstPass.h"
#include "BenchSmoke.h"
#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/ctrlThumbs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "app/clsApplication.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "drawing/DrawingContext.h"
#include "foundation/KeyedCollection.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "model/clsDataPointList.h"
#include "support/DataFileBuilder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace sorvala;
using bench::FirstPass;
using bench::FirstPassOf;
using sorvala::test::DataFileBuilder;

namespace {

const int kFiles = bench::Size(200, 6);

DataFileBuilder IndexBenchFile(const QString& program, int indices, int seed)
{
    DataFileBuilder b(31);
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
    for (qint32 i = 0; i < 2; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = static_cast<qint16>(i + 1);
        ds.AutoImportFlag = 1;
        b.AppendDataSet(ds);
    }
    for (int k = 0; k < indices; ++k) {
        DataFileBuilder::AnalysisMacro macro;
        macro.EquationId = k;
        macro.Name = QStringLiteral("Index %1").arg(k + 1);
        macro.Text = QString::number(1 + (seed * 7 + k * 3) % 50);
        b.AppendAnalysisMacro(macro);
    }
    b.AppendEndOfFile();
    return b;
}

// The two groups of the session: "P" with 20 indices, "Q" with 40.
struct Session {
    QTemporaryDir dir;
    std::shared_ptr<clsDataGroup> groups[2];
    clsIndexList* lists[2] = {nullptr, nullptr};
    std::shared_ptr<clsDataGroupObject> objects[2];
};

Session& TheSession()
{
    static Session* session = [] {
        auto* s = new Session;
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        auto items = std::make_shared<clsStringList>();
        for (int g = 0; g < 2; ++g) {
            for (int f = 0; f < kFiles; ++f) {
                const QString path = s->dir.filePath(QStringLiteral("%1_%2.tzb").arg(g).arg(f));
                IndexBenchFile(g == 0 ? QStringLiteral("P") : QStringLiteral("Q"), g == 0 ? 20 : 40, f).WriteTo(path);
                items->AddStr(path);
            }
        }
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);
        KeyedCollection<clsDataPoint> points;
        KeyedCollection<clsDataGroup> groups;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, points);
        App().DataGroupList()->Master_ProcessDataPointsAdded(points, groups);
        for (int g = 0; g < 2 && g < App().DataGroupList()->count(); ++g) {
            s->groups[g] = App().DataGroupList()->DataGroup(g);
            s->groups[g]->GetMainGraph()->HandleNewPoints();
            clsDataGroup::ObjectPtr object;
            qint32 index = -1;
            s->groups[g]->GetDataGroupObject_Type(clsDataGroupObject::TypeIndexList, object, index);
            s->objects[g] = object;
            s->lists[g] = object ? object->IndexList()->AsIndexList() : nullptr;
            if (s->lists[g])
                frmManageIndexGraphs::CreateIndexGraphs(*s->lists[g], true, false);
        }
        return s;
    }();
    return *session;
}

// A view bound to one group's list, three columns in a 1200 x 900 window.
struct BoundView {
    explicit BoundView(int group)
    {
        Session& s = TheSession();
        list = s.lists[group];
        if (list) {
            list->DisplayOption(5);
            view.resize(1200, 900);
            view.show();
            view.Init(s.objects[group]->IndexList(), s.objects[group]);
        }
    }
    ~BoundView() { view.Master_ClearSession(); }
    ctrlIndexGraphs view;
    clsIndexList* list = nullptr;
};

void View_FullRefresh(benchmark::State& state)
{
    BoundView bound(static_cast<int>(state.range(0)));
    if (!bound.list) {
        state.SkipWithError("no index list");
        return;
    }
    FirstPass& first = FirstPassOf("View_FullRefresh", state);
    const qint32 plots = App().PlotCount();
    qint64 runs = 0;
    for (auto _ : state) {
        first.Start();
        bound.view.DrawIndexList(0);
        first.Stop(state);
        ++runs;
    }
    state.counters["graphs"] = bound.list->IndexGraphCount();
    state.counters["plots"] = static_cast<double>(App().PlotCount() - plots) / static_cast<double>(runs);
}

// The baseline: the same graphs, rebuilt and drawn straight into images of the
// thumbnail size, as a thumbnail's pass draws them: the same render hints
// (antialiased lines and text), the same world transform and the same scale
// factor handed to the graph, so the two differ only by what the view adds.
void Floor_DrawIntoImages(benchmark::State& state)
{
    BoundView bound(static_cast<int>(state.range(0)));
    if (!bound.list || bound.view.ThumbCanvasCount() == 0) {
        state.SkipWithError("no index list");
        return;
    }
    const float paperWidth = App().PaperWidthMM();
    const float paperHeight = App().PaperHeightMM();
    // The page image a thumbnail's pass draws into: its picture, in pixels.
    const ctrlGCanvas& canvas = bound.view.ThumbCanvas(0)->Canvas();
    const QRectF picture = canvas.PictureRect();
    const float pictureWidthMM = canvas.PictureWidthMM();
    if (!(pictureWidthMM > 0.0f)) {
        state.SkipWithError("no picture");
        return;
    }
    const float perMM = static_cast<float>(picture.width()) / pictureWidthMM;
    QImage image(QSize(std::max(1, static_cast<int>(std::ceil(picture.width()))),
                       std::max(1, static_cast<int>(std::ceil(picture.height())))),
                 QImage::Format_ARGB32_Premultiplied);
    FirstPass& first = FirstPassOf("Floor_DrawIntoImages", state);
    for (auto _ : state) {
        first.Start();
        for (qint32 i = 0; i < bound.list->IndexGraphCount(); ++i) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Page millimetres to pixels, split as the canvas splits it: the
            // graph's scale factor (picture millimetres per page millimetre)
            // times the device's pixels per millimetre.
            const float scale = pictureWidthMM / paperWidth;
            painter.scale(perMM * scale, perMM * scale);
            const DrawingContext dc(painter, scale);
            clsGraph& graph = *bound.list->IndexGraph(i);
            graph.SetGraphLocation(0.0f, 0.0f, paperWidth, paperHeight);
            graph.DrawGraph(dc, scale, true);
        }
        first.Stop(state);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void View_ResizeNewCellSize(benchmark::State& state)
{
    BoundView bound(0);
    if (!bound.list) {
        state.SkipWithError("no index list");
        return;
    }
    bool wide = false;
    FirstPass& first = FirstPassOf("View_ResizeNewCellSize");
    for (auto _ : state) {
        first.Start();
        wide = !wide;
        bound.view.resize(wide ? 1300 : 1200, 900);
        QCoreApplication::processEvents();
        bound.view.repaint();
        first.Stop(state);
    }
}

void View_MoveOnlyPasses(benchmark::State& state)
{
    BoundView bound(0);
    if (!bound.list) {
        state.SkipWithError("no index list");
        return;
    }
    QScrollBar* bar = bound.view.Thumbs()->vscrlMove();
    const qint32 plots = App().PlotCount();
    FirstPass& first = FirstPassOf("View_MoveOnlyPasses");
    for (auto _ : state) {
        first.Start();
        for (int i = 0; i < 20; ++i) {
            bar->setValue(i % 2 == 0 ? bar->maximum() : 0);
            bound.view.repaint();
        }
        first.Stop(state);
    }
    state.counters["plots"] = App().PlotCount() - plots;
}

// The baseline of the move-only passes: painting the 20 page images.
void Floor_PaintPageImages(benchmark::State& state)
{
    BoundView bound(0);
    if (!bound.list) {
        state.SkipWithError("no index list");
        return;
    }
    QImage target(1200, 900, QImage::Format_ARGB32_Premultiplied);
    FirstPass& first = FirstPassOf("Floor_PaintPageImages");
    for (auto _ : state) {
        first.Start();
        for (int pass = 0; pass < 20; ++pass) {
            QPainter painter(&target);
            for (qint32 i = 0; i < bound.view.ThumbCanvasCount(); ++i) {
                ctrlGCanvasWidget* canvas = bound.view.ThumbCanvas(i);
                painter.drawImage(canvas->pos(), canvas->Canvas().picBox());
            }
        }
        first.Stop(state);
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(View_FullRefresh)->Arg(0)->Arg(1)->ArgName("group")->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_DrawIntoImages)->Arg(0)->Arg(1)->ArgName("group")->Unit(benchmark::kMillisecond);
BENCHMARK(View_ResizeNewCellSize)->Unit(benchmark::kMillisecond);
BENCHMARK(View_MoveOnlyPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_PaintPageImages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The file sets kept for the whole run lie in the benchmark's own
    // temporary folder, which goes at the end with all it holds.
    const bench::PrivateTempFolder temporary;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
