// The graph's page-object list, its tables and the page objects' place in the
// drawing pass.
#include "graph/clsGraph.h"

#include "canvas/ctrlGCanvas.h"
#include "foundation/clsStringList.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/RecordingPaintDevice.h"

#include "GraphDrawTestSupport.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::LoggingPageObject;
using test::RecordingTable;

namespace {

// Test dialogs: the series-order dialog always reports a change, and every other dialog reports
// none.
class OrderDialogs : public IGraphDialogs {
public:
    bool ManageData(clsGraph&, IGraphDataGroup*) override { return false; }
    bool ManageGraph(clsGraph&) override { return false; }
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>&, clsGraph&) override { return false; }
    // Reports a change whatever the list holds.
    bool ChangeSeriesOrder(clsStringList&) override { return true; }
};

} // namespace

TEST(GraphPageObjects, ListKeepsOrderAndAnswersNullOutside)
{
    clsGraph graph;
    QStringList log;
    auto a = std::make_shared<LoggingPageObject>("a", &log);
    auto b = std::make_shared<LoggingPageObject>("b", &log);
    // Position starts at 99. VectorAdd overwrites it with the new object's index, 0 then 1, and
    // with -1 for a null object, which is not added.
    qint32 position = 99;
    graph.VectorAdd(a, position);
    EXPECT_EQ(position, 0);
    graph.VectorAdd(b, position);
    EXPECT_EQ(position, 1);
    graph.VectorAdd(nullptr, position);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(graph.VectorCount(), 2);
    EXPECT_EQ(graph.VectorObject(0), a);
    EXPECT_EQ(graph.VectorObject(1), b);
    // Indices below 0, or from the count upward, answer null.
    for (qint32 outside : {-1, 2, 1000}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(graph.VectorObject(outside), nullptr);
    }
}

TEST(GraphPageObjects, TablesAreToldToRebuildOthersAreSkipped)
{
    clsGraph graph;
    QStringList log;
    auto line = std::make_shared<LoggingPageObject>("line", &log);
    auto t1 = std::make_shared<RecordingTable>("t1", &log);
    auto t2 = std::make_shared<RecordingTable>("t2", &log);
    qint32 position = 0;
    graph.VectorAdd(t1, position);
    graph.VectorAdd(line, position);
    graph.VectorAdd(t2, position);
    // Both calls reach only the tables; the line object between them is skipped, and each table
    // records the flags in call order.
    graph.VectorTables_RequireGraphUpdate(true);
    graph.VectorTables_RequireGraphUpdate(false);
    for (const auto& table : {t1, t2})
        EXPECT_EQ(table->RequireUpdate, (std::vector<bool>{true, false}));

    // A changed and applied series order marks the tables; a kept one does not.
    graph.SeriesList().AddSeries("S1", "S1", &graph);
    graph.SeriesList().AddSeries("S2", "S2", &graph);
    SetGraphDialogs(std::make_shared<OrderDialogs>());
    std::shared_ptr<clsStringList> order;
    // The order is not applied: the call still returns true, but the tables get no third entry.
    EXPECT_TRUE(graph.ChangeSeriesOrder(order, false));
    EXPECT_EQ(t1->RequireUpdate.size(), 2u);
    // Reset so that the next call starts without the earlier order list.
    order.reset();
    EXPECT_TRUE(graph.ChangeSeriesOrder(order, true));
    SetGraphDialogs(nullptr);
    // The order is applied, so each table gets one more true.
    EXPECT_EQ(t1->RequireUpdate, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(t2->RequireUpdate, (std::vector<bool>{true, false, true}));
}

TEST(GraphPageObjects, DrawnInListOrderOnlyWithACanvas)
{
    clsGraph graph;
    QStringList log;
    qint32 position = 0;
    for (const char* name : {"first", "second", "third"})
        graph.VectorAdd(std::make_shared<LoggingPageObject>(name, &log), position);
    graph.VectorAdd(std::make_shared<RecordingTable>("table", &log), position);
    test::RecordingCanvas recording;
    ctrlGCanvas canvas;
    // With a canvas, every object is drawn in list order, tables included.
    graph.GraphSetup()->DrawVectors(recording.dc(), 1.0f, graph.PageObjects(), &canvas);
    EXPECT_EQ(log, (QStringList{"first", "second", "third", "table"}));
    log.clear();
    // Without a canvas, no object is drawn.
    graph.GraphSetup()->DrawVectors(recording.dc(), 1.0f, graph.PageObjects(), nullptr);
    EXPECT_TRUE(log.isEmpty());
}
