// The page canvas's object menu opened on a point of a series whose other 1,000
// points are hidden, so the hidden-point list has 1,000 actions.
//
// MenuStates: the core's building of every item's state and the lists.
// MenuOpen: the states and the popup QMenu made from them, as a right press
// does before the menu shows (it is never shown).
// BareQMenu: a QMenu with the same number of plain actions made directly, the
// baseline for the widget share.
// Each is timed per opening; run one alone (--benchmark_filter=^MenuOpen$) for
// the first opening of a fresh process. The fixture first does what the
// program's start does (text tables, office detection), untimed.
#include "BenchSmoke.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "BenchCanvasView.h"
#include "canvas/CanvasMenuWidget.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/IPageObject.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QMenu>

using namespace sorvala;

namespace {

const int kHiddenPoints = bench::Size(1000, 20);

struct MenuFixture {
    MenuFixture()
    {
        // What the program's start has done before any menu opens: the text
        // tables are loaded and the office programs detected.
        InitLanguageStrings();
        App().Opts().ExcelIsPresent();
        graph = std::make_shared<clsGraph>();
        auto series = graph->SeriesList().AddSeries(QStringLiteral("1"), QStringLiteral("1"), graph.get());
        for (int i = 0; i <= kHiddenPoints; ++i) {
            auto point = std::make_shared<clsSeriesPoint>();
            point->Visible(i == 0);
            series->AppendPoint(point);
        }
        std::shared_ptr<clsGraph> linked;
        canvas.LinkDataGroupObject(std::make_shared<bench::ShownGraph>(graph), linked);
    }
    ~MenuFixture()
    {
        canvas.Master_ClearSession();
        graph->Master_ClearSession();
    }
    void Build() { canvas.BuildObjectMenu(PageObjectType::SeriesPoint, 0, 0, 0); }
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> graph;
};

void MenuStates(benchmark::State& state)
{
    MenuFixture f;
    for (auto _ : state) {
        f.Build();
        benchmark::DoNotOptimize(f.canvas.ObjectMenu().Elements(CanvasMenu::mnuOSeriesPoint_HiddenPoint).size());
    }
}
BENCHMARK(MenuStates)->Unit(benchmark::kMillisecond);

void MenuOpen(benchmark::State& state)
{
    MenuFixture f;
    for (auto _ : state) {
        f.Build();
        auto popup = BuildCanvasQMenu(f.canvas.ObjectMenu(), nullptr);
        benchmark::DoNotOptimize(popup->actions().size());
    }
}
BENCHMARK(MenuOpen)->Unit(benchmark::kMillisecond);

void BareQMenu(benchmark::State& state)
{
    const int actions = kHiddenPoints + static_cast<int>(CanvasMenu::ItemCount);
    for (auto _ : state) {
        QMenu menu;
        QMenu* sub = menu.addMenu(QStringLiteral("Hidden"));
        for (int i = 0; i < actions; ++i) {
            QAction* action = sub->addAction(QStringLiteral("Series: Number 1 -  Point ") + QString::number(i));
            action->setData(i);
        }
        benchmark::DoNotOptimize(sub->actions().size());
    }
}
BENCHMARK(BareQMenu)->Unit(benchmark::kMillisecond);

} // namespace
