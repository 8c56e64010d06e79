// The index list: its graphs, modes, menu and session element, alone and
// inside data groups of builder files that carry indices.
#include "settings/clsApplicationOptions.h"
#include "analyses/IndexGraphTestSupport.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "drawing/clsGDIPen.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"
#include "platform/LiveObjectCounter.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsMRUList.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <pugixml.hpp>

namespace sorvala::test {

// Maps every data point the graph plots to its position in the application's master data point
// list, or -1 when it is not there. The result is sorted, so two graphs that plot the same points
// compare equal whatever their series order.
QList<qint32> IndexGraphSession::PlottedMasterPositions(const clsGraph& graph)
{
    // Keyed on the point's address, so a lookup matches the very object in the master list, not an
    // equal value. It is built once, so each plotted point costs one hash lookup.
    QHash<const clsDataPoint*, qint32> master;
    const auto& all = App().DataPointList()->Collection();
    for (qint32 i = 0; i < all.size(); ++i)
        master.insert(all.at(i).get(), i);
    QList<qint32> positions;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        for (const auto& point : series->PointCollection()) {
            // A data point reached through several series points is appended once for each, so
            // duplicates show up in the count.
            for (const auto& dataPoint : point->DataPointCollection())
                positions.append(master.value(dataPoint.get(), -1));
        }
    }
    // Sorting drops the order of series and points. For example, plotted positions 5 and 2 give
    // {2, 5}.
    std::sort(positions.begin(), positions.end());
    return positions;
}

namespace {

// A menu-item array as a list of captions; element 0 exists from the start.
class RecordingMenuArray : public IMenuControlArray {
public:
    // Starts with one caption to mirror a control array whose element 0 exists before any Load.
    // Unload refuses to remove it.
    QStringList captions{QStringLiteral("[INDEX GRAPH]")};
    // The loaded and unloaded lists record the order of calls, so tests can check that the array
    // grows and shrinks only at its end.
    QList<qint32> loaded;
    QList<qint32> unloaded;
    qint32 Count() const override { return static_cast<qint32>(captions.size()); }
    void Load(qint32 index) override
    {
        // Load must append: the index must equal the current count. With one caption, the next
        // Load is index 1.
        EXPECT_EQ(index, Count());
        loaded.append(index);
        captions.append(QString());
    }
    void Unload(qint32 index) override
    {
        // Unload may remove only the last element, and never element 0.
        EXPECT_EQ(index, Count() - 1);
        EXPECT_GT(index, 0);
        unloaded.append(index);
        captions.removeAt(index);
    }
    // Visibility, tags and enabled state are ignored; only captions are checked.
    void SetVisible(qint32, bool) override {}
    void SetCaption(qint32 index, const QString& caption) override { captions[index] = caption; }
    void SetTag(qint32, const QString&) override {}
    void SetEnabled(qint32, bool) override {}
};

class IndexListAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so every list made in a test sees loaded string tables and a
        // fixed language id.
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    // A graph for each name, made by the list with the plain choices.
    static void AddGraphs(clsIndexList& list, const QStringList& names)
    {
        for (const QString& name : names) {
            clsIndexList::GraphPtr graph;
            // The fifth argument true forces a new graph even when one already holds the name, so
            // each name yields one graph. An ASSERT here returns only from this helper, so a
            // failure stops further adding while the test goes on.
            ASSERT_TRUE(list.CreateParameterGraph(name, QStringLiteral("mJ"), graph, false, true, 0, 0, true, false));
        }
    }
    ScopedTextTables texts;
};

TEST_F(IndexListAlone, StateModesAndDeletionFollowTheirRules)
{
    // The live count is read before the block so that the check after it proves the list's
    // destructor runs when the list leaves scope.
    const qint32 liveBefore = LiveObjectCounts::Count(QStringLiteral("clsIndexList"));
    {
        clsIndexList list;
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsIndexList")), liveBefore + 1);
        // A new list.
        EXPECT_EQ(list.DisplayOption(), 5);
        EXPECT_EQ(list.CurrentMode(), 0);
        EXPECT_EQ(list.ZoomIndex(), 0);
        EXPECT_EQ(list.IndexGraphCount(), 0);
        EXPECT_EQ(list.CurrentZoomedGraph(), nullptr);
        EXPECT_EQ(list.TabCaption(), QStringLiteral("Index Graphs"));

        AddGraphs(list, {QStringLiteral("BFE"), QStringLiteral("SI"), QStringLiteral("FRI")});
        qint32 mode = 1;
        qint32 index = 2;
        // SetCurrentMode takes both values by reference; mode 1 with index 2 zooms the third
        // graph, which CurrentZoomedGraph then returns.
        list.SetCurrentMode(mode, index);
        EXPECT_EQ(list.CurrentZoomedGraph(), list.IndexGraph(2));
        mode = 0;
        qint32 callerIndex = 7;
        // Switching to mode 0 writes -1 back into the caller's index. The list still keeps its own
        // zoom position, as the next checks show.
        list.SetCurrentMode(mode, callerIndex);
        EXPECT_EQ(callerIndex, -1);
        EXPECT_EQ(list.CurrentMode(), 0);
        EXPECT_EQ(list.CurrentZoomedGraph(), list.IndexGraph(2)) << "mode 0 keeps the zoom position";
        // The same mode and index leave the caller's index, in either mode.
        qint32 same = 2;
        list.SetCurrentMode(mode, same);
        EXPECT_EQ(same, 2);
        mode = 1;
        // The first call moves from mode 0 to mode 1 at the kept position 2. The second repeats
        // the same pair, and neither call touches the caller's value.
        list.SetCurrentMode(mode, same);
        list.SetCurrentMode(mode, same);
        EXPECT_EQ(same, 2);
    }
    // The count is back to its old value, so exactly one list was alive inside the block.
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsIndexList")), liveBefore);

    // The zoom position after deleting a graph before, at and after it.
    struct Case {
        const char* what;
        qint32 deleted;
        qint32 zoomAfter;
    };
    // The zoom is at 2 of four graphs. Deleting graph 0 shifts it to 1, deleting graph 2 clears it
    // to -1 with no zoomed graph, and deleting graph 3 leaves it at 2.
    const Case cases[] = {{"before", 0, 1}, {"at", 2, -1}, {"after", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsIndexList list;
        AddGraphs(list, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        // The zoomed graph is captured before the deletion, so the check shows the same graph
        // object stays zoomed after the positions shift.
        const clsIndexList::GraphPtr zoomed = list.IndexGraph(2);
        qint32 mode = 1;
        qint32 index = 2;
        list.SetCurrentMode(mode, index);
        EXPECT_TRUE(list.DeleteGraph(c.deleted));
        EXPECT_EQ(list.ZoomIndex(), c.zoomAfter);
        EXPECT_EQ(list.CurrentZoomedGraph(), c.zoomAfter >= 0 ? zoomed : nullptr);
    }

    clsIndexList one;
    AddGraphs(one, {QStringLiteral("BFE")});
    // With one graph, indices -1 and 1 are both out of range, so they are refused and the count is
    // unchanged.
    EXPECT_FALSE(one.DeleteGraph(-1));
    EXPECT_FALSE(one.DeleteGraph(1));
    EXPECT_EQ(one.IndexGraphCount(), 1);
    // Deleting the only graph, which was never zoomed, leaves no zoomed graph.
    EXPECT_TRUE(one.DeleteGraph(0));
    EXPECT_EQ(one.IndexGraphCount(), 0);
    EXPECT_EQ(one.CurrentZoomedGraph(), nullptr);
}

TEST_F(IndexListAlone, GraphsAreFoundAndMadeAsOneIndexGraphs)
{
    clsIndexList list;
    clsIndexList::GraphPtr both;
    // This graph is made with an empty name and the fourth argument true. Its empty parameter
    // entry is removed and two names are added, so it holds two indices.
    ASSERT_TRUE(list.CreateParameterGraph(QString(), QString(), both, true, false, 0, 0, true, false));
    both->ParameterName_StringList()->RemoveStr(QString());
    both->PerameterName_Add(QStringLiteral("Stability Index"), QString());
    both->PerameterName_Add(QStringLiteral("BFE"), QStringLiteral("mJ"));

    clsIndexList::GraphPtr found;
    // With the last argument true, this two-index graph is not matched, and the out parameter is
    // reset to null rather than left as it was.
    EXPECT_FALSE(list.ParameterGraphExists(QStringLiteral("Stability Index"), QString(), found, true));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(list.ParameterGraphExists(QStringLiteral("Stability Index"), QString(), found, false));
    EXPECT_EQ(found, both);
    // Matching ignores the case of the name and ignores the units argument, so "other" still finds
    // the graph whose units are empty.
    EXPECT_TRUE(list.ParameterGraphExists(QStringLiteral("stability index"), QStringLiteral("other"), found, false));
    EXPECT_EQ(found, both);

    // A new one-index graph and its set-up.
    clsIndexList::GraphPtr graph;
    // The trailing arguments appear in the graph's set-up below. 32 becomes SeriesBy and 7 becomes
    // BarGroupBy. The final false and true become BarSeriesFromMainGraph and BarGroupByEquation.
    ASSERT_TRUE(list.CreateParameterGraph(QStringLiteral("BFE"), QStringLiteral("mJ"), graph, false, false, 32, 7,
                                          false, true));
    EXPECT_EQ(list.IndexGraphCount(), 2);
    EXPECT_EQ(list.IndexGraph(1), graph);
    EXPECT_EQ(graph->GraphDataMode(), 2);
    EXPECT_EQ(graph->GraphDrawType(), 2);
    // The graph name is the index name, a space and the units. With empty units the space stays,
    // giving "SI ".
    EXPECT_EQ(graph->GraphName(), QStringLiteral("BFE mJ"));
    EXPECT_EQ(graph->ParameterName_StringList()->count(), 1);
    EXPECT_EQ(graph->ParameterName_StringList()->ValUnits(0), QStringLiteral("mJ"));
    // The title is fixed to "Parameter: " plus the name and is not automatic, while all four axis
    // titles stay automatic.
    EXPECT_EQ(graph->TitleText()->TextValue(), QStringLiteral("Parameter: BFE"));
    EXPECT_FALSE(graph->TitleText()->TextAuto());
    EXPECT_TRUE(graph->X1TitleText()->TextAuto());
    EXPECT_TRUE(graph->X2TitleText()->TextAuto());
    EXPECT_TRUE(graph->Y1TitleText()->TextAuto());
    EXPECT_TRUE(graph->Y2TitleText()->TextAuto());
    EXPECT_EQ(graph->BarGroupBy(), 7);
    EXPECT_EQ(graph->SeriesBy(), 32);
    // The groupings this graph does not use are set to -2.
    EXPECT_EQ(graph->SeriesColourBy(), -2);
    EXPECT_EQ(graph->X1By(), -2);
    EXPECT_EQ(graph->X2By(), -2);
    EXPECT_EQ(graph->XOrderBy(), -2);
    EXPECT_EQ(graph->YBy(), 2);
    EXPECT_FALSE(graph->BarSeriesFromMainGraph());
    EXPECT_TRUE(graph->BarGroupByEquation());
    clsIndexList::GraphPtr noUnits;
    ASSERT_TRUE(list.CreateParameterGraph(QStringLiteral("SI"), QString(), noUnits, false, false, 0, 0, true, false));
    EXPECT_EQ(noUnits->GraphName(), QStringLiteral("SI "));

    // An index that a one-index graph holds: that graph, unless forced.
    clsIndexList::GraphPtr again;
    // An index that a one-index graph already holds returns false and hands back that graph. The
    // count stays at 3: the two-index graph, BFE and SI.
    EXPECT_FALSE(list.CreateParameterGraph(QStringLiteral("bfe"), QString(), again, false, false, 0, 0, true, false));
    EXPECT_EQ(again, graph);
    EXPECT_EQ(list.IndexGraphCount(), 3);
    // The fifth argument true forces a second BFE graph even though one exists, raising the count
    // to 4.
    EXPECT_TRUE(list.CreateParameterGraph(QStringLiteral("BFE"), QString(), again, false, true, 0, 0, true, false));
    EXPECT_NE(again, graph);
    EXPECT_EQ(list.IndexGraphCount(), 4);

    // GetParameterGraph answers false and hides a new graph's gridlines and legend.
    clsIndexList::GraphPtr plain;
    // GetParameterGraph returns false yet hands back a new graph. The count of 5 after
    // CreateAllParameterGraphs(nullptr) shows that this call added the FRI graph and the null call
    // added none.
    EXPECT_FALSE(list.GetParameterGraph(QStringLiteral("FRI"), QString(), plain));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->XGridlinePen()->NoLine());
    EXPECT_FALSE(plain->GraphLegends()->Visible());
    EXPECT_FALSE(list.CreateAllParameterGraphs(nullptr));
    EXPECT_EQ(list.IndexGraphCount(), 5);
}

TEST_F(IndexListAlone, MenuGrowsAndShrinksWithTheGraphs)
{
    clsIndexList list;
    AddGraphs(list, {QStringLiteral("BFE"), QStringLiteral("SI"), QStringLiteral("FRI")});
    // The second graph is given a second index name, so its caption joins both names with ", ".
    list.IndexGraph(1)->PerameterName_Add(QStringLiteral("CE"), QString());
    RecordingMenuArray menu;
    // Each caption is the graph's number from 1, a dot, a space, the prefix, the names and the
    // suffix. With an empty prefix and suffix this gives "1. BFE".
    list.PopulateMenu(menu, QStringLiteral("  Delete:  ["), QStringLiteral("]"));
    // Element 0 already exists, so three graphs need only elements 1 and 2 loaded. Captions 1 to 3
    // go into elements 0 to 2.
    EXPECT_EQ(menu.loaded, (QList<qint32>{1, 2}));
    EXPECT_EQ(menu.captions, (QStringList{QStringLiteral("1.   Delete:  [BFE]"),
                                           QStringLiteral("2.   Delete:  [SI, CE]"),
                                           QStringLiteral("3.   Delete:  [FRI]")}));
    list.DeleteGraph(2);
    list.DeleteGraph(1);
    list.PopulateMenu(menu, QString(), QString());
    // Shrinking from three graphs to one unloads element 2 and then element 1, last first, as the
    // recording array demands.
    EXPECT_EQ(menu.unloaded, (QList<qint32>{2, 1}));
    EXPECT_EQ(menu.captions, QStringList{QStringLiteral("1. BFE")});
    // An empty list keeps the array's first element.
    list.DeleteGraph_All();
    list.PopulateMenu(menu, QString(), QString());
    EXPECT_EQ(menu.Count(), 1);
}

// --- inside data groups

class IndexListGroups : public IndexGraphSession {
protected:
    // One group of two files, each carrying BFE and SI.
    std::shared_ptr<clsDataGroup> TwoFileGroup()
    {
        // Each entry is an index name, its units and its value text; SI has no units.
        const QList<TestIndex> indices = {{QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("1234.5")},
                                          {QStringLiteral("SI"), QString(), QStringLiteral("1.2")}};
        // Both files carry the same indices, and the import is expected to put them into a single
        // group.
        Import({{QStringLiteral("a"), IndexFile(QStringLiteral("Stability"), indices)},
                {QStringLiteral("b"), IndexFile(QStringLiteral("Stability"), indices)}});
        EXPECT_EQ(App().DataGroupList()->count(), 1);
        return Group(0);
    }
};

TEST_F(IndexListGroups, ANewGroupHoldsMainGraphThenIndexList)
{
    // An imported group holds its main graph at object 0 and its index list at object 1. The index
    // list is bound to that main graph and can be removed.
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->ObjectCount(), 2);
    EXPECT_EQ(group->Object(0)->ObjectType(), clsDataGroupObject::TypeGraph);
    EXPECT_EQ(group->Object(1)->ObjectType(), clsDataGroupObject::TypeIndexList);
    EXPECT_TRUE(group->Object(1)->CanBeRemoved());
    EXPECT_EQ(group->Object(1)->TabCaption(), QStringLiteral("Index Graphs"));
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->MainGraph(), group->GetMainGraph());
    EXPECT_EQ(group->IndexListGroupObject(), group->Object(1).get());
    EXPECT_EQ(group->Object(1)->IndexListObject(), list);
    // The import leaves the group's equation point list non-empty.
    EXPECT_GT(group->EquationPointList()->count(), 0);
}

TEST_F(IndexListGroups, TwoGraphsRoundTripThroughTheSessionElement)
{
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    clsIndexList::GraphPtr bfe;
    clsIndexList::GraphPtr si;
    ASSERT_TRUE(list->CreateParameterGraph(QStringLiteral("BFE"), QStringLiteral("mJ"), bfe, false, false, 0, 0, true,
                                           false));
    ASSERT_TRUE(list->CreateParameterGraph(QStringLiteral("SI"), QString(), si, false, false, 0, 0, true, false));
    // Option 3 differs from the default 5, so reading 3 after the reload shows the value was saved
    // rather than defaulted.
    list->DisplayOption(3);
    // HandleNewPoints fills the graphs' series before their positions are read. Two files give two
    // plotted points for each index.
    bfe->HandleNewPoints();
    si->HandleNewPoints();
    const QList<qint32> bfePositions = PlottedMasterPositions(*bfe);
    const QList<qint32> siPositions = PlottedMasterPositions(*si);
    ASSERT_EQ(bfePositions.size(), 2);
    ASSERT_EQ(siPositions.size(), 2);
    EXPECT_FALSE(bfePositions.contains(-1));

    pugi::xml_document doc;
    list->XML_Save(doc, QStringLiteral("DGO_IndexList"));
    const pugi::xml_node element = doc.child("DGO_IndexList");
    EXPECT_STREQ(element.attribute("Type").value(), "IndexList");
    const pugi::xml_node graphs = element.child("IndexGraphsList");
    // Count must be the first attribute of the graph list. The damaged-list test shows what
    // loading reports when it is not.
    EXPECT_STREQ(graphs.first_attribute().name(), "Count");
    EXPECT_STREQ(graphs.attribute("Count").value(), "2");
    // Graph children are named ILG_ plus a six-digit, zero-padded position.
    EXPECT_TRUE(graphs.child("ILG_000000"));
    EXPECT_TRUE(graphs.child("ILG_000001"));
    EXPECT_STREQ(graphs.child("ILG_000000").attribute("Type").value(), "Graph");
    const QString path = dir.filePath(QStringLiteral("indexlist.xml"));
    ASSERT_TRUE(doc.save_file(path.toUtf8().constData()));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is installed by the install script";
    // xmllint with --noout only parses the file, so exit code 0 means the saved element is
    // well-formed XML.
    EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);

    clsIndexList loaded;
    // The reloaded list is given the same main graph as the saved one before loading. Its graphs
    // are then expected to plot the same master positions.
    loaded.MainGraph(group->GetMainGraph());
    QString errors;
    EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("DGO_IndexList"), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    ASSERT_EQ(loaded.IndexGraphCount(), 2);
    EXPECT_EQ(loaded.DisplayOption(), 3);
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const clsIndexList::GraphPtr graph = loaded.IndexGraph(i);
        EXPECT_EQ(graph->GraphDataMode(), 2);
        EXPECT_EQ(graph->GraphDrawType(), 2);
        EXPECT_TRUE(graph->SetupChanged(3));
        graph->HandleNewPoints();
        EXPECT_EQ(PlottedMasterPositions(*graph), i == 0 ? bfePositions : siPositions);
    }
    EXPECT_EQ(loaded.IndexGraph(1)->ParameterName_StringList()->ValStr(0), QStringLiteral("SI"));
    // Each list loaded from XML in these tests is cleared with Master_ClearSession before it is
    // destroyed.
    loaded.Master_ClearSession();
}

TEST_F(IndexListGroups, DamagedGraphListsLoadWhatTheyCanAndSaySo)
{
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    for (const char* name : {"BFE", "SI"}) {
        clsIndexList::GraphPtr graph;
        // The return value is not checked; the two names are distinct, so each call adds one
        // graph.
        list->CreateParameterGraph(QString::fromLatin1(name), QString(), graph, false, false, 0, 0, true, false);
    }
    pugi::xml_document saved;
    list->XML_Save(saved, QStringLiteral("DGO_IndexList"));

    struct Case {
        const char* what;
        std::function<void(pugi::xml_node)> damage;
        // Graphs made before loading show what a load does to existing contents. With a bad Count
        // value, one prior graph ends as zero. With a missing Count attribute, one prior graph
        // ends as one.
        qint32 graphsBefore; // graphs the list holds before loading
        qint32 graphsAfter;
        const char* message; // a fragment of the error text; "" none
    };
    const Case cases[] = {
        {"second child renamed", [](pugi::xml_node g) { g.child("ILG_000001").set_name("ILG_000009"); }, 0, 1, ""},
        {"first attribute not Count",
         [](pugi::xml_node g) {
             g.remove_attribute("Count");
             g.append_attribute("Number") = "2";
         },
         1, 1, "'Count' Attribute of the RootNode was not found"},
        {"Count 1000 with two children", [](pugi::xml_node g) { g.attribute("Count") = "1000"; }, 0, 2,
         "'Count' does not match"},
        {"Count not a number", [](pugi::xml_node g) { g.attribute("Count") = "x"; }, 1, 0, "'Count' does not match"},
        {"Count negative", [](pugi::xml_node g) { g.attribute("Count") = "-3"; }, 0, 0, "'Count' does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        // Each case copies the saved element, so the damage never carries over to the next case.
        doc.append_copy(saved.first_child());
        pugi::xml_node element = doc.first_child();
        c.damage(element.child("IndexGraphsList"));
        clsIndexList loaded;
        loaded.MainGraph(group->GetMainGraph());
        for (qint32 i = 0; i < c.graphsBefore; ++i) {
            clsIndexList::GraphPtr graph;
            loaded.CreateParameterGraph(QStringLiteral("Kept"), QString(), graph, false, true, 0, 0, true, false);
        }
        QString errors;
        // XML_Load returns true in every case here; only the error text and the graph count tell
        // the cases apart.
        EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("DGO_IndexList"), errors));
        EXPECT_EQ(loaded.IndexGraphCount(), c.graphsAfter);
        // An empty message fragment means the case expects no error at all.
        if (*c.message)
            EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message))) << errors.toStdString();
        else
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        loaded.Master_ClearSession();
    }
}

TEST_F(IndexListGroups, ASessionKeepsItsIndexGraphs)
{
    // Counts the group's objects without the raw-data and report ones.
    struct NoRawDataTab {
        // The options are turned off for the test and restored in the destructor, which also runs
        // when an ASSERT returns early.
        NoRawDataTab()
        {
            App().Opts().Import_AutoCreateRawDataTab(false);
            App().Opts().Import_AutoCreateReportTab(false);
        }
        ~NoRawDataTab()
        {
            App().Opts().Import_AutoCreateRawDataTab(true);
            App().Opts().Import_AutoCreateReportTab(true);
        }
    } noRawDataTab;
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    clsIndexList* list = IndexListOf(*group);
    ASSERT_NE(list, nullptr);
    clsIndexList::GraphPtr graph;
    list->CreateParameterGraph(QStringLiteral("BFE"), QStringLiteral("mJ"), graph, false, false, 0, 0, true, false);
    list->CreateParameterGraph(QStringLiteral("SI"), QString(), graph, false, false, 0, 0, true, false);
    // Option 2 differs from the default 5, so it must come back from the session file.
    list->DisplayOption(2);
    list->IndexGraph(0)->HandleNewPoints();
    const QList<qint32> plotted = PlottedMasterPositions(*list->IndexGraph(0));
    const QString path = dir.filePath(QStringLiteral("index.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    // Clearing before loading ensures the reloaded group comes only from the file; the group count
    // of 0 confirms it.
    App().ClearSession();
    ASSERT_EQ(App().DataGroupList()->count(), 0);
    QString message;
    ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    const std::shared_ptr<clsDataGroup> loaded = Group(0);
    // The main graph, its index list and the series values table.
    ASSERT_EQ(loaded->ObjectCount(), 3);
    clsIndexList* again = IndexListOf(*loaded);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->MainGraph(), loaded->GetMainGraph());
    EXPECT_EQ(again->DisplayOption(), 2);
    ASSERT_EQ(again->IndexGraphCount(), 2);
    EXPECT_EQ(again->IndexGraph(1)->ParameterName_StringList()->ValStr(0), QStringLiteral("SI"));
    again->IndexGraph(0)->HandleNewPoints();
    // Equal master positions show the reloaded graph plots the same data points as before the
    // save.
    EXPECT_EQ(PlottedMasterPositions(*again->IndexGraph(0)), plotted);
}

TEST_F(IndexListGroups, ManageGraphOfABarGraphOpensTheIndexDialogOnTheGroupsList)
{
    class RecordingDialogs : public IGraphDialogs {
    public:
        clsIndexList* list = nullptr;
        clsGraph* graph = nullptr;
        bool ManageIndexGraph(clsIndexList& indexList, clsGraph& g) override
        {
            list = &indexList;
            graph = &g;
            return true;
        }
    };
    auto dialogs = std::make_shared<RecordingDialogs>();
    // Installed before the import so that graphs use it. It is reset to null at the end so later
    // tests do not see this recorder.
    SetGraphDialogs(dialogs);
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    clsIndexList* list = IndexListOf(*group);
    clsIndexList::GraphPtr graph;
    list->CreateParameterGraph(QStringLiteral("BFE"), QString(), graph, false, false, 0, 0, true, false);
    // Without an owning object the graph finds its group's index list.
    EXPECT_EQ(graph->OwnerDataGroupObject(), nullptr);
    EXPECT_TRUE(graph->ManageGraph());
    EXPECT_EQ(dialogs->list, list);
    EXPECT_EQ(dialogs->graph, graph.get());
    // ManageGraph sets the graph's owner to the object that holds the group's index list; before
    // the call the owner was null.
    EXPECT_EQ(graph->OwnerDataGroupObject(), IndexListObjectOf(*group));
    SetGraphDialogs(nullptr);
}

// A group may hold several index lists (a session can): the dialog of a graph
// of the second list works on that list, and the graph takes that list's
// object as its owner, so the view that redraws is the one that shows it.
TEST_F(IndexListGroups, ManageGraphFindsTheIndexListThatHoldsTheGraph)
{
    class RecordingDialogs : public IGraphDialogs {
    public:
        clsIndexList* list = nullptr;
        bool ManageIndexGraph(clsIndexList& indexList, clsGraph&) override
        {
            list = &indexList;
            return true;
        }
    };
    auto dialogs = std::make_shared<RecordingDialogs>();
    SetGraphDialogs(dialogs);
    const std::shared_ptr<clsDataGroup> group = TwoFileGroup();
    clsIndexList* first = IndexListOf(*group);
    ASSERT_NE(first, nullptr);
    qint32 index = -1;
    // CreateIndexList adds another index list for the main graph and writes the new object's
    // position into index. Index starts at -1, so a failure to write it is caught.
    group->CreateIndexList(group->Object(0)->Graph(), index);
    ASSERT_GE(index, 0);
    const std::shared_ptr<clsDataGroupObject> secondObject = group->Object(index);
    clsIndexList* second = secondObject->IndexList()->AsIndexList();
    ASSERT_NE(second, first);
    clsIndexList::GraphPtr inFirst;
    clsIndexList::GraphPtr inSecond;
    first->CreateParameterGraph(QStringLiteral("BFE"), QString(), inFirst, false, false, 0, 0, true, false);
    second->CreateParameterGraph(QStringLiteral("SI"), QString(), inSecond, false, false, 0, 0, true, false);
    // HoldsGraph tells the two lists apart by the graphs each holds.
    EXPECT_TRUE(second->HoldsGraph(inSecond.get()));
    EXPECT_FALSE(first->HoldsGraph(inSecond.get()));

    // Whichever of the two stands first among the group's objects.
    EXPECT_TRUE(inSecond->ManageGraph());
    // The dialog gets the list that holds the graph, not the group's first index list.
    EXPECT_EQ(dialogs->list, second);
    EXPECT_EQ(inSecond->OwnerDataGroupObject(), secondObject.get());
    EXPECT_TRUE(inFirst->ManageGraph());
    EXPECT_EQ(dialogs->list, first);
    ASSERT_NE(inFirst->OwnerDataGroupObject(), nullptr);
    // The first list's graph is owned by the object whose index list is that first list.
    EXPECT_EQ(inFirst->OwnerDataGroupObject()->IndexListObject(), first);
    SetGraphDialogs(nullptr);
}

} // namespace
} // namespace sorvala::test
