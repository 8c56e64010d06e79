// The graph object: its state at creation, its configuration setters and the
// change flags they raise, the shear-cell switches, the height ranges, the
// links to its data group and dialogs, the user-variable queries and the stored
// default styles of new graphs.
#include "graph/clsGraph.h"

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "graph/clsGraphDefaults.h"
#include "platform/modBrintelDebugLogger.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPointList.h"
#include "platform/LiveObjectCounter.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/ScopedSettingsFolder.h"
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

using namespace sorvala;

namespace {

// A data group that records what the graph asks of it.
class RecordingDataGroup : public IGraphDataGroup {
public:
    // DataPointList hands back this exact pointer, so comparing the graph's list with it by
    // identity shows whether the graph reads the group's list or keeps one of its own.
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    // EquationPointList returns this same object; the data-mode test compares it by identity to
    // see whether a graph takes the group's equation points.
    std::shared_ptr<clsDataPointList> Equations = std::make_shared<clsDataPointList>();
    // Starts null; tests that need data files assign a list here before or after Init, and the
    // graph's FileList is compared with it.
    std::shared_ptr<clsDataFileList> Files;
    // Left null in every test here; GetMainGraph returns it unchanged.
    clsGraph* MainGraph = nullptr;
    // Graphs registered for the new-points notification, in order of subscription; after Init or a
    // DataGroup switch a graph appears here once, and tests check it is gone when the graph is
    // cleared or destroyed.
    std::vector<clsGraph*> Subscribers;
    // Counts calls to UpdateAfterDataPointsChange; the dialog test expects exactly one for each
    // accepted management dialog and none otherwise.
    qint32 Updates = 0;
    // Counts calls to ApplyManageGraph that the graph forwards to its group.
    qint32 Applies = 0;
    // Left empty; DataGroupName returns a reference to this member, so the group must outlive any
    // use of that reference.
    QString Name;

    // Each query returns the stored member as is, so a test sets a field and the graph reads
    // exactly that object back.
    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    const QString& DataGroupName() const override { return Name; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return Equations; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return Files; }
    clsGraph* GetMainGraph() const override { return MainGraph; }
    // These two only count, so a test can tell how often the graph asked the group to refresh or
    // apply.
    void UpdateAfterDataPointsChange() override { ++Updates; }
    void ApplyManageGraph() override { ++Applies; }
    // A graph subscribed twice would appear twice and get each notification twice; tests check the
    // size is 1.
    void NewPointsAddedComplete_Subscribe(clsGraph* graph) override { Subscribers.push_back(graph); }
    // Removes only the first entry equal to the graph; a graph that is not listed leaves the
    // vector unchanged.
    void NewPointsAddedComplete_Unsubscribe(clsGraph* graph) override
    {
        for (auto it = Subscribers.begin(); it != Subscribers.end(); ++it) {
            if (*it == graph) {
                // erase invalidates the iterator, so the loop must stop right after it rather than
                // step on.
                Subscribers.erase(it);
                return;
            }
        }
    }
    // What the group does once it has added points.
    void RaiseNewPointsAddedComplete()
    {
        // Calls each subscribed graph's handler in subscription order; a handler must not
        // subscribe or unsubscribe while this loop runs, since that would invalidate the vector's
        // iterators.
        for (clsGraph* graph : Subscribers)
            graph->m_DataGroup_NewPointsAddedComplete();
    }
};

// Dialogs that answer as told and record what they were opened on.
class RecordingDialogs : public IGraphDialogs {
public:
    // One switch for all four dialogs: true plays an accepted dialog, false a cancelled one.
    bool Answer = false;
    // Counts how often ManageData was opened, for the check that a missing dialog registration
    // opens nothing.
    qint32 ManageDataCalls = 0;
    qint32 ManageGraphCalls = 0;
    // Set by both ManageData and ManageGraph, and cleared only when the whole object is replaced
    // by a fresh RecordingDialogs.
    clsGraph* LastGraph = nullptr;
    // Only ManageData receives a data group, so only it sets this.
    IGraphDataGroup* LastGroup = nullptr;

    // Records the graph and group it was opened on, then returns Answer as the dialog's result.
    bool ManageData(clsGraph& graph, IGraphDataGroup* dataGroup) override
    {
        ++ManageDataCalls;
        LastGraph = &graph;
        LastGroup = dataGroup;
        return Answer;
    }
    bool ManageGraph(clsGraph& graph) override
    {
        ++ManageGraphCalls;
        LastGraph = &graph;
        return Answer;
    }
    // Ignores the points and graph and only returns Answer; no test here opens it.
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>& /*points*/, clsGraph& /*graph*/) override
    {
        return Answer;
    }
    // Leaves the order list untouched and returns Answer.
    bool ChangeSeriesOrder(clsStringList& /*order*/) override { return Answer; }
};

// Lowers every flag through the public setter, so that a following step shows only the flags it
// raised itself; while the graph is loading no flag is written, so call this before Loading(true).
void clearFlags(clsGraph& graph)
{
    // kSetupChangedCount bounds the loop; indexes outside 0 to 19 are ignored by the graph, as
    // FlagIndexesOutsideTheTwentyAreIgnored shows.
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        graph.SetupChanged(i, false);
}

// The raised flags as a list of indexes.
std::vector<qint32> raisedFlags(const clsGraph& graph)
{
    // Indexes are collected in ascending order, so an expectation listing two flags must list them
    // in that order, e.g. {3, 12}.
    std::vector<qint32> flags;
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i) {
        if (graph.SetupChanged(i))
            flags.push_back(i);
    }
    return flags;
}

// Prints the node with no indentation in raw format, so two texts are equal only if element order,
// names and attributes all match exactly.
QString rawText(pugi::xml_node node)
{
    std::ostringstream out;
    // pugi writes into the stream; the UTF-8 bytes become a QString.
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// The "Pens" and "Brushes" a style writes, as one text.
QString styleText(const IGraphDefaultStyle& style)
{
    // A fresh document each time, with a "Graph" element for the style to write its defaults
    // under; both graphs and clsGraphDefaults pass as IGraphDefaultStyle, so one text format
    // compares them.
    pugi::xml_document document;
    pugi::xml_node parent = document.append_child("Graph");
    style.XML_Save_Defaults(parent);
    return rawText(parent);
}

// A data file of hand-made steps, each with the given user variables (name,
// units) in slots 0, 1, ...
std::shared_ptr<clsDataFile> fileWithSteps(const QString& path,
                                           const std::vector<std::vector<std::pair<QString, QString>>>& steps)
{
    // The file owns its steps; each step gets a back pointer to the file, and the returned shared
    // pointer keeps the file alive for as long as the steps need it.
    auto file = std::make_shared<clsDataFile>();
    file->DFNameFull(path);
    for (const auto& variables : steps) {
        auto step = std::make_shared<clsDataSet>();
        DataSetHeader header;
        // The count is the number of pairs given for this step; the header's name and unit slots
        // must be able to hold that many, since they are indexed from 0 without a check.
        header.UserVariableCount = static_cast<qint32>(variables.size());
        for (size_t j = 0; j < variables.size(); ++j) {
            header.UserVarName[j] = variables[j].first;
            header.UserVarUnits[j] = variables[j].second;
        }
        step->Header(header);
        // A raw pointer to the file, valid only while the file object lives.
        step->DataFile(file.get());
        // Steps are added in the order given, so the first step of a file is the first inner list.
        file->AddDataSet(step);
    }
    return file;
}

// Keeps the options' two stored styles and the settings folder as they were.
class GraphDefaultStyles : public ::testing::Test {
protected:
    // Snapshots the two stored styles of the application options as XML text before a test alters
    // them.
    void SetUp() override
    {
        m_Line = styleText(App().Opts().DefaultGraph_Line());
        m_Bar = styleText(App().Opts().DefaultGraph_Bar());
    }
    // Reloads both snapshots, so a style a test changed in the shared options does not reach later
    // tests.
    void TearDown() override
    {
        restore(App().Opts().DefaultGraph_Line(), m_Line);
        restore(App().Opts().DefaultGraph_Bar(), m_Bar);
    }

private:
    // Parses the saved text and loads it back into the style; an ASSERT in a void function returns
    // only from this helper, so a parse failure marks the test failed and leaves that style
    // unloaded.
    static void restore(clsGraphDefaults& style, const QString& text)
    {
        pugi::xml_document document;
        const QByteArray utf8 = text.toUtf8();
        ASSERT_TRUE(document.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size())));
        // The first child is the "Graph" element that styleText printed, which holds the Pens and
        // Brushes.
        style.XML_Load_Defaults(document.first_child());
    }

    // Lives for the whole fixture, from before SetUp until after TearDown.
    test::ScopedSettingsFolder m_CleanSettings;
    QString m_Line;
    QString m_Bar;
};

} // namespace

TEST(clsGraph, NewGraphHoldsTheDefaultsOfItsTables)
{
    // Counting relative to the number before keeps the check right even if other graphs are alive.
    const qint32 before = LiveObjectCounts::Count(QStringLiteral("clsGraph"));
    auto graph = std::make_unique<clsGraph>();
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraph")), before + 1);

    // Kind, links and bookkeeping.
    EXPECT_EQ(graph->GraphDrawType(), 1);
    // Data mode 0 with no lists: a graph has no data until Init links it to a group.
    EXPECT_EQ(graph->GraphDataMode(), 0);
    EXPECT_EQ(graph->DataPointList(), nullptr);
    EXPECT_EQ(graph->EquationPointList(), nullptr);
    EXPECT_EQ(graph->FileList(), nullptr);
    EXPECT_FALSE(graph->GraphIsManual());
    // -1 is what a new graph reports before any averaging method is chosen.
    EXPECT_EQ(graph->AveragingMethod(), -1);
    EXPECT_FLOAT_EQ(graph->ScaleFactor(), 1.0f);
    EXPECT_TRUE(graph->ScaleToPrinter());
    EXPECT_FALSE(graph->NewPointsPending());
    // No preferred series order exists until one is set.
    EXPECT_EQ(graph->PreferredSereisOrder(), nullptr);
    ASSERT_NE(graph->GraphSetup(), nullptr);
    // The setup is created with the graph and points back to it.
    EXPECT_EQ(graph->GraphSetup()->Graph(), graph.get());
    // Both name lists exist and are empty, so callers can read them without a null check.
    EXPECT_EQ(graph->ParameterName_StringList()->count(), 0);
    EXPECT_EQ(graph->SeriesNameFromStrList()->count(), 0);
    // The series-name list joins its parts with " - ".
    EXPECT_EQ(graph->SeriesNameFromStrList()->ListSeparator(), QStringLiteral(" - "));
    // Stays false while X2By is 0; setting an X2 choice of 2 turns it on, as the end of this test
    // shows.
    EXPECT_FALSE(graph->ShowX2Ticks());
    // Made when first asked for, then kept.
    const std::shared_ptr<clsStringList> labels = graph->LabelList();
    ASSERT_NE(labels, nullptr);
    // The second call returns the same pointer, so the list is made once and then kept.
    EXPECT_EQ(graph->LabelList(), labels);
    const std::shared_ptr<clsGraphRange> x1 = graph->X1Range();
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(graph->X1Range(), x1);
    EXPECT_NE(graph->Y1Range(), nullptr);
    // Y1 and Y2 get separate range objects, so changing one axis range never moves the other.
    EXPECT_NE(graph->Y2Range(), graph->Y1Range());
    ASSERT_NE(graph->GraphLocation(), nullptr);
    // Repeated calls give the same location object.
    EXPECT_EQ(graph->GraphLocation(), graph->GraphLocation());

    // Every flag is raised so that the first drawing pass rebuilds everything.
    EXPECT_TRUE(graph->SetupChanged_Any());
    // 20 is every index from 0 to 19, so a new graph starts with all of them raised.
    EXPECT_EQ(raisedFlags(*graph).size(), 20u);

    // By choices and configuration.
    EXPECT_EQ(graph->SeriesBy(), 9);
    // The colour choice starts equal to the series choice, 9, matching that SeriesColourByDefault
    // starts true.
    EXPECT_EQ(graph->SeriesColourBy(), 9);
    EXPECT_EQ(graph->YBy(), 0);
    EXPECT_EQ(graph->X1By(), 0);
    EXPECT_EQ(graph->X2By(), 0);
    EXPECT_EQ(graph->XOrderBy(), 0);
    // The bar choices start at 2 and 32, with BarSeriesFromMainGraph and BarGroupByEquation both
    // true.
    EXPECT_EQ(graph->BarSeriesBy(), 2);
    EXPECT_EQ(graph->BarGroupBy(), 32);
    // The choice texts start empty; the vocabulary text is filled in only when a setter gets an
    // empty text.
    EXPECT_TRUE(graph->SeriesByStr().isEmpty());
    EXPECT_TRUE(graph->YByStr().isEmpty());
    EXPECT_TRUE(graph->SeriesShowXErrorBars());
    EXPECT_TRUE(graph->SeriesShowYErrorBars());
    EXPECT_FALSE(graph->SeriesShowDataClusters());
    EXPECT_TRUE(graph->SeriesColourByDefault());
    EXPECT_TRUE(graph->SeriesNameFromDefault());
    EXPECT_TRUE(graph->BarSeriesFromMainGraph());
    EXPECT_TRUE(graph->BarGroupByEquation());
    // Both bar percentages start at 80, which is why setting 80 again raises no flag later.
    EXPECT_FLOAT_EQ(graph->BarSeriesPercent(), 80.0f);
    EXPECT_FLOAT_EQ(graph->BarGroupPercent(), 80.0f);
    EXPECT_EQ(graph->BarGraphColoursFrom(), 0);
    // -1 is what HMin and HMax read when no height range value is stored.
    EXPECT_FLOAT_EQ(graph->HMin(), -1.0f);
    EXPECT_FLOAT_EQ(graph->HMax(), -1.0f);

    // Style sizes and texts.
    EXPECT_FLOAT_EQ(graph->BorderWidth(), 1.0f);
    // All three tick sizes start at 2 mm.
    EXPECT_FLOAT_EQ(graph->TickXSizeMM(), 2.0f);
    EXPECT_FLOAT_EQ(graph->TickY1SizeMM(), 2.0f);
    EXPECT_FLOAT_EQ(graph->TickY2SizeMM(), 2.0f);
    EXPECT_FALSE(graph->TitleVisible());
    EXPECT_EQ(graph->TitlePosition(), 0);
    EXPECT_FALSE(graph->TitleCentreOnPlotArea());
    // A default-constructed font gives the alignment a text keeps when the graph leaves it alone,
    // so the cases compare against it rather than fixed numbers.
    const clsGDIFont plain;
    struct TextCase {
        const char* name;
        std::shared_ptr<clsGraphText> text;
        float size;
        qint32 hAlign;
        qint32 vAlign;
        bool bold;
    };
    // Only the title is bold and 16 points with horizontal alignment 1; both Y titles set both
    // alignments to 1; every other text is 14 points with the plain font's alignment.
    for (const TextCase& c : {TextCase{"Title", graph->TitleText(), 16.0f, 1, plain.VAlign(), true},
                              TextCase{"X1Title", graph->X1TitleText(), 14.0f, plain.HAlign(), plain.VAlign(), false},
                              TextCase{"X2Title", graph->X2TitleText(), 14.0f, plain.HAlign(), plain.VAlign(), false},
                              TextCase{"X1Tick", graph->X1TickText(), 14.0f, plain.HAlign(), plain.VAlign(), false},
                              TextCase{"X2Tick", graph->X2TickText(), 14.0f, plain.HAlign(), plain.VAlign(), false},
                              TextCase{"Y1Title", graph->Y1TitleText(), 14.0f, 1, 1, false},
                              TextCase{"Y2Title", graph->Y2TitleText(), 14.0f, 1, 1, false},
                              TextCase{"Y1Tick", graph->Y1TickText(), 14.0f, plain.HAlign(), plain.VAlign(), false},
                              TextCase{"Y2Tick", graph->Y2TickText(), 14.0f, plain.HAlign(), plain.VAlign(), false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.text, nullptr);
        // Dereferenced directly, so every text is expected to come with a font.
        const clsGDIFont& font = *c.text->FontGDI();
        EXPECT_FLOAT_EQ(font.FontSize(), c.size);
        EXPECT_EQ(font.HAlign(), c.hAlign);
        EXPECT_EQ(font.VAlign(), c.vAlign);
        EXPECT_EQ(font.IsBold(), c.bold);
    }

    // Pens and brushes: copies of the stock ones.
    const clsApplication& app = App();
    // Each pen is named with the stock pen it copies, its dash style and whether it draws no line.
    struct PenCase {
        const char* name;
        std::shared_ptr<clsGDIPen> pen;
        qint32 stock;
        qint32 dash;
        bool noLine;
    };
    // The gridlines copy stock pen 4 with dash style 2, the plot-area pen copies 3, all others
    // copy 0; only the Y2 gridline starts with no line.
    for (const PenCase& c : {PenCase{"PlotArea", graph->PlotAreaPen(), 3, 0, false},
                             PenCase{"XZeroAxis", graph->XZeroAxisPen(), 0, 0, false},
                             PenCase{"YZeroAxis", graph->YZeroAxisPen(), 0, 0, false},
                             PenCase{"XAxis", graph->XAxisPen(), 0, 0, false},
                             PenCase{"Y1Axis", graph->Y1AxisPen(), 0, 0, false},
                             PenCase{"Y2Axis", graph->Y2AxisPen(), 0, 0, false},
                             PenCase{"XTick", graph->XTickPen(), 0, 0, false},
                             PenCase{"Y1Tick", graph->Y1TickPen(), 0, 0, false},
                             PenCase{"Y2Tick", graph->Y2TickPen(), 0, 0, false},
                             PenCase{"XGridline", graph->XGridlinePen(), 4, 2, false},
                             PenCase{"Y1Gridline", graph->Y1GridlinePen(), 4, 2, false},
                             PenCase{"Y2Gridline", graph->Y2GridlinePen(), 4, 2, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.pen, nullptr);
        // A different pointer with equal colour and width proves a copy rather than the stock
        // object itself.
        EXPECT_NE(c.pen, app.StockPen(c.stock));
        EXPECT_EQ(c.pen->ColourIndex(), app.StockPen(c.stock)->ColourIndex());
        EXPECT_FLOAT_EQ(c.pen->PenWidth(), app.StockPen(c.stock)->PenWidth());
        EXPECT_EQ(c.pen->PenDashStyle(), c.dash);
        EXPECT_EQ(c.pen->NoLine(), c.noLine);
    }
    struct BrushCase {
        const char* name;
        std::shared_ptr<clsGDIBrush> brush;
        qint32 stock;
    };
    // The three brushes copy stock brushes 4, 11 and 5, each asked for with the second argument
    // true.
    for (const BrushCase& c : {BrushCase{"Border", graph->BorderBrush(), 4},
                               BrushCase{"Background", graph->BackgroundBrush(), 11},
                               BrushCase{"PlotArea", graph->PlotAreaBrush(), 5}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.brush, nullptr);
        EXPECT_NE(c.brush, app.StockBrush(c.stock, true));
        EXPECT_EQ(c.brush->ColourIndex(0), app.StockBrush(c.stock, true)->ColourIndex(0));
        // Gradients start on for each of the three brushes.
        EXPECT_TRUE(c.brush->ShowGradients());
    }

    // A non-zero X2 choice turns ShowX2Ticks on without any other call.
    graph->SetX2By(2, QString());
    EXPECT_TRUE(graph->ShowX2Ticks());

    // Destroying the graph brings the live count back to its starting value.
    graph.reset();
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraph")), before);
}

TEST(clsGraph, GraphsShareNoStyleObjectWithEachOtherOrTheStock)
{
    clsGraph first;
    clsGraph second;
    // Stock pen 3 is the one every new graph's plot-area pen copies.
    const std::shared_ptr<clsGDIPen> stock = App().StockPen(3);
    const qint32 stockColour = stock->ColourIndex();
    const qint32 secondColour = second.PlotAreaPen()->ColourIndex();
    // Any value that differs from the stock colour will do; 7 more is simply a different index.
    first.PlotAreaPen()->ColourIndex(stockColour + 7);
    EXPECT_EQ(second.PlotAreaPen()->ColourIndex(), secondColour);
    EXPECT_EQ(stock->ColourIndex(), stockColour);

    // Changing one graph's brush colour must not reach the other graph's brush.
    first.PlotAreaBrush()->ColourIndex(0, 9);
    EXPECT_NE(second.PlotAreaBrush()->ColourIndex(0), 9);
    EXPECT_NE(first.TitleText(), second.TitleText());
    // The fonts differ too, so a title text's font is not shared between graphs.
    EXPECT_NE(first.TitleText()->FontGDI(), second.TitleText()->FontGDI());

    // Returning to the built-in style makes new copies again.
    const std::shared_ptr<clsGDIPen> changed = first.PlotAreaPen();
    // SetupPens replaces the pens with fresh copies of the stock, so the changed pen object is
    // dropped and the colour is the stock one again.
    first.SetupPens();
    EXPECT_NE(first.PlotAreaPen(), changed);
    EXPECT_EQ(first.PlotAreaPen()->ColourIndex(), stockColour);
}

TEST(clsGraph, SessionClearOfAGraphThatWasNeverDrawn)
{
    RecordingDataGroup group;
    // Counting setups shows that the session clear really destroys the graph's setup object.
    const qint32 setups = LiveObjectCounts::Count(QStringLiteral("clsGraphSetup"));
    {
        clsGraph graph;
        // Mode 2 gives the graph its own point list, and Init subscribes it to the group once.
        graph.Init(&group, 2, nullptr, nullptr);
        ASSERT_EQ(group.Subscribers.size(), 1u);
        ASSERT_NE(graph.DataPointList(), nullptr);

        // The clear unsubscribes from the group and drops the group link, the setup and both point
        // lists.
        graph.Master_ClearSession();
        EXPECT_TRUE(group.Subscribers.empty());
        EXPECT_EQ(graph.DataGroup(), nullptr);
        EXPECT_EQ(graph.GraphSetup(), nullptr);
        EXPECT_EQ(graph.DataPointList(), nullptr);
        EXPECT_EQ(graph.EquationPointList(), nullptr);
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsGraphSetup")), setups);
        // Whatever still asks the released graph gets nothing and no crash.
        EXPECT_EQ(graph.GraphToPageX(1.0f), 0.0f);
        // With no setup left, the page conversions fall back to 0 instead of dereferencing.
        EXPECT_EQ(graph.PageToGraphY(1.0f, true), 0.0f);
    }
    // Destroying a graph that was already cleared neither resubscribes it nor removes anything
    // twice.
    EXPECT_TRUE(group.Subscribers.empty());
}

TEST(clsGraph, EachSetterRaisesOnlyItsFlagAndOnlyForAChange)
{
    // Makes a new one-entry list on each call, so the second set below gets a different pointer
    // with the same content, which must still count as no change.
    auto namedList = [] {
        auto list = std::make_shared<clsStringList>();
        qint32 position = 0;
        list->AddStr(QStringLiteral("Material"), false, position, false, 5);
        return list;
    };
    struct Case {
        const char* name;
        std::function<void(clsGraph&)> set;
        qint32 flag;
    };
    // Each setter is paired with the one flag index it must raise; several setters share flag 3,
    // both percentages share 17, and the series and colour settings share 9.
    const std::vector<Case> cases{
        {"SetSeriesBy", [](clsGraph& g) { g.SetSeriesBy(5, QStringLiteral("Batch")); }, 3},
        {"SetSeriesColourBy", [](clsGraph& g) { g.SetSeriesColourBy(5, QStringLiteral("Batch")); }, 9},
        {"SetYBy", [](clsGraph& g) { g.SetYBy(3, QStringLiteral("Energy")); }, 12},
        {"SetX1By", [](clsGraph& g) { g.SetX1By(2, QStringLiteral("Speed")); }, 13},
        {"SetX2By", [](clsGraph& g) { g.SetX2By(2, QStringLiteral("Speed")); }, 14},
        {"SetXOrderBy", [](clsGraph& g) { g.SetXOrderBy(2, QStringLiteral("Speed")); }, 15},
        {"SetBarSeriesBy", [](clsGraph& g) { g.SetBarSeriesBy(5, QStringLiteral("Batch")); }, 3},
        {"SetBarGroupBy", [](clsGraph& g) { g.SetBarGroupBy(5, QStringLiteral("Batch")); }, 4},
        {"SeriesColourByDefault", [](clsGraph& g) { g.SeriesColourByDefault(false); }, 9},
        {"SeriesNameFromDefault", [](clsGraph& g) { g.SeriesNameFromDefault(false); }, 10},
        {"SeriesNameFromStrList", [&](clsGraph& g) { g.SeriesNameFromStrList(namedList()); }, 11},
        {"SeriesShowXErrorBars", [](clsGraph& g) { g.SeriesShowXErrorBars(false); }, 6},
        {"SeriesShowYErrorBars", [](clsGraph& g) { g.SeriesShowYErrorBars(false); }, 7},
        {"SeriesShowDataClusters", [](clsGraph& g) { g.SeriesShowDataClusters(true); }, 8},
        {"BarSeriesFromMainGraph", [](clsGraph& g) { g.BarSeriesFromMainGraph(false); }, 3},
        {"BarGroupByEquation", [](clsGraph& g) { g.BarGroupByEquation(false); }, 3},
        {"BarGroupPercent", [](clsGraph& g) { g.BarGroupPercent(75.0f); }, 17},
        {"BarSeriesPercent", [](clsGraph& g) { g.BarSeriesPercent(75.0f); }, 17},
        {"BarGraphColoursFrom", [](clsGraph& g) { g.BarGraphColoursFrom(1); }, 18},
    };
    // A fresh graph per case, so an earlier case's value cannot make a later set a no-change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph graph;
        // A new graph starts with all 20 flags raised, so they are lowered first.
        clearFlags(graph);
        c.set(graph);
        EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{c.flag});
        clearFlags(graph);
        // Setting the same value a second time must raise nothing, because each setter compares
        // with the stored value before raising.
        c.set(graph);
        EXPECT_TRUE(raisedFlags(graph).empty());
    }

    // The values a new graph already has raise nothing.
    const std::vector<Case> unchanged{
        {"BarGroupPercent 80", [](clsGraph& g) { g.BarGroupPercent(80.0f); }, -1},
        {"BarSeriesPercent 80", [](clsGraph& g) { g.BarSeriesPercent(80.0f); }, -1},
        {"SeriesShowXErrorBars", [](clsGraph& g) { g.SeriesShowXErrorBars(true); }, -1},
        {"SeriesColourByDefault", [](clsGraph& g) { g.SeriesColourByDefault(true); }, -1},
        {"BarGraphColoursFrom", [](clsGraph& g) { g.BarGraphColoursFrom(0); }, -1},
        {"empty list", [](clsGraph& g) { g.SeriesNameFromStrList(std::make_shared<clsStringList>()); }, -1},
    };
    // The flag field is unused here; each value equals what a new graph already holds (80, true,
    // 0, an empty list), so nothing may be raised.
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        clsGraph graph;
        clearFlags(graph);
        c.set(graph);
        EXPECT_TRUE(raisedFlags(graph).empty());
    }
}

TEST(clsGraph, AMissingChoiceTextTakesTheVocabularyText)
{
    struct Case {
        const char* name;
        std::function<void(clsGraph&, qint32)> set;
        std::function<QString(const clsGraph&)> text;
        std::function<QString(qint32, const clsGraph&)> vocabulary;
        qint32 code;
        qint32 flag;
    };
    // SeriesByNameWithUnits is given the graph, so the expected text is looked up the same way the
    // graph fills it in.
    auto seriesText = [](qint32 code, const clsGraph& g) { return SeriesByNameWithUnits(code, &g); };
    // The X lookups take an empty second argument, as the graph's own text is cleared.
    auto xText = [](qint32 code, const clsGraph& g) { return XByNameWithUnits(code, QString(), &g); };
    // Each case sets a choice with an empty text, reads back the stored text, and names the flag
    // that change must raise.
    const std::vector<Case> cases{
        {"series", [](clsGraph& g, qint32 v) { g.SetSeriesBy(v, QString()); },
         [](const clsGraph& g) { return g.SeriesByStr(); }, seriesText, 5, 3},
        // The stored text of a new graph is empty, so even its own code raises the flag.
        {"series 9", [](clsGraph& g, qint32 v) { g.SetSeriesBy(v, QString()); },
         [](const clsGraph& g) { return g.SeriesByStr(); }, seriesText, 9, 3},
        {"series colour", [](clsGraph& g, qint32 v) { g.SetSeriesColourBy(v, QString()); },
         [](const clsGraph& g) { return g.SeriesColourByStr(); }, seriesText, 3, 9},
        {"Y", [](clsGraph& g, qint32 v) { g.SetYBy(v, QString()); }, [](const clsGraph& g) { return g.YByStr(); },
         [](qint32 code, const clsGraph& g) { return YByNameWithUnits(code, &g); }, 3, 12},
        {"X1", [](clsGraph& g, qint32 v) { g.SetX1By(v, QString()); }, [](const clsGraph& g) { return g.X1ByStr(); },
         xText, 2, 13},
        {"X2", [](clsGraph& g, qint32 v) { g.SetX2By(v, QString()); }, [](const clsGraph& g) { return g.X2ByStr(); },
         xText, 2, 14},
        {"X order", [](clsGraph& g, qint32 v) { g.SetXOrderBy(v, QString()); },
         [](const clsGraph& g) { return g.XOrderByStr(); }, xText, 2, 15},
        {"bar series", [](clsGraph& g, qint32 v) { g.SetBarSeriesBy(v, QString()); },
         [](const clsGraph& g) { return g.BarSeriesByStr(); }, seriesText, 5, 3},
        {"bar group", [](clsGraph& g, qint32 v) { g.SetBarGroupBy(v, QString()); },
         [](const clsGraph& g) { return g.BarGroupByStr(); }, seriesText, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph graph;
        clearFlags(graph);
        c.set(graph, c.code);
        // Computed after the set, from the same graph, so both sides see the same state.
        const QString expected = c.vocabulary(c.code, graph);
        // Guards against passing on two empty texts comparing equal.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(c.text(graph), expected);
        EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{c.flag});
        clearFlags(graph);
        c.set(graph, c.code);
        // The second set with the same code and an empty text raises nothing, so the comparison
        // uses the filled-in vocabulary text, not the empty argument.
        EXPECT_TRUE(raisedFlags(graph).empty());
    }
}

TEST(clsGraph, YChoiceKeepsItsTextTrimmedAndComparesItPadded)
{
    clsGraph graph;
    clearFlags(graph);
    // The Y text is stored trimmed, so "  Total Energy  " is kept as "Total Energy".
    graph.SetYBy(3, QStringLiteral("  Total Energy  "));
    EXPECT_EQ(graph.YByStr(), QStringLiteral("Total Energy"));
    EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{12});
    clearFlags(graph);
    graph.SetYBy(3, QStringLiteral("  Total Energy  "));
    // The same padded text raises flag 12 again, because the untrimmed argument is compared with
    // the trimmed stored text and never matches.
    EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{12});
    clearFlags(graph);
    graph.SetYBy(3, QStringLiteral("Total Energy"));
    // Only the trimmed text equals what is stored, so only it is seen as no change.
    EXPECT_TRUE(raisedFlags(graph).empty());
    // The other choices keep their text as given.
    graph.SetX1By(2, QStringLiteral(" Speed "));
    // X1 keeps the spaces, so only the Y choice trims.
    EXPECT_EQ(graph.X1ByStr(), QStringLiteral(" Speed "));
}

TEST(clsGraph, BarParametersAreStoredAtOnceWithoutFlags)
{
    clsGraph graph;
    // Runs once with all flags lowered and once with all raised, to show SetBarParameters neither
    // raises nor lowers any flag.
    for (const bool startRaised : {false, true}) {
        SCOPED_TRACE(startRaised);
        for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
            graph.SetupChanged(i, startRaised);
        // Given as "-1", each text is replaced by SeriesByName of its code (without units), as the
        // two checks below compare.
        graph.SetBarParameters(5, 3, false, false, QStringLiteral("-1"), QStringLiteral("-1"));
        EXPECT_EQ(graph.BarSeriesBy(), 5);
        EXPECT_EQ(graph.BarGroupBy(), 3);
        EXPECT_EQ(graph.BarSeriesByStr(), SeriesByName(5, &graph));
        EXPECT_EQ(graph.BarGroupByStr(), SeriesByName(3, &graph));
        EXPECT_FALSE(graph.BarSeriesByStr().isEmpty());
        EXPECT_FALSE(graph.BarSeriesFromMainGraph());
        EXPECT_FALSE(graph.BarGroupByEquation());
        // 20 flags stay raised or 0 stay lowered, exactly as they started.
        EXPECT_EQ(raisedFlags(graph).size(), startRaised ? 20u : 0u);
    }
    // A real text is stored as given, and an empty text stays empty here, unlike SetBarGroupBy,
    // which fills in the vocabulary text.
    graph.SetBarParameters(2, 32, true, true, QStringLiteral("Mine"), QString());
    EXPECT_EQ(graph.BarSeriesByStr(), QStringLiteral("Mine"));
    EXPECT_TRUE(graph.BarGroupByStr().isEmpty());
}

TEST(clsGraph, SeriesNameListIsComparedByContent)
{
    clsGraph graph;
    // The getter hands out the graph's own list, so AddStr on it changes the graph directly and
    // raises no flag.
    const std::shared_ptr<clsStringList> current = graph.SeriesNameFromStrList();
    qint32 position = 0;
    current->AddStr(QStringLiteral("Batch"), false, position, false, 5);

    clearFlags(graph);
    // A copy with equal content is ignored: the stored pointer stays the old list and no flag is
    // raised.
    graph.SeriesNameFromStrList(current->Copy());
    EXPECT_EQ(graph.SeriesNameFromStrList(), current);
    EXPECT_TRUE(raisedFlags(graph).empty());

    auto other = current->Copy();
    other->AddStr(QStringLiteral("Material"), false, position, false, 6);
    // Different content is a change: the new pointer is stored and flag 11 is raised.
    graph.SeriesNameFromStrList(other);
    EXPECT_EQ(graph.SeriesNameFromStrList(), other); // taken as it is, not copied
    EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{11});

    // Taking no list away from a filled one is a change; the getter then makes an empty list.
    clearFlags(graph);
    graph.SeriesNameFromStrList(nullptr);
    EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{11});
    // The getter never returns null, even after null was set.
    ASSERT_NE(graph.SeriesNameFromStrList(), nullptr);
    EXPECT_EQ(graph.SeriesNameFromStrList()->count(), 0);
}

TEST(clsGraph, ColourChoiceInForceAndManualGraphs)
{
    clsGraph graph;
    graph.SetSeriesBy(5, QStringLiteral("Batch"));
    graph.SetSeriesColourBy(3, QStringLiteral("Type"));
    QString text;
    qint32 id = 0;
    // SeriesColourBy_Final writes its answer into text and id; while SeriesColourByDefault is true
    // it reports the series choice, here 5 and "Batch".
    graph.SeriesColourBy_Final(text, id);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(text, QStringLiteral("Batch"));
    graph.SeriesColourByDefault(false);
    // With the default switched off, the colour choice's own code and text, 3 and "Type", are
    // reported.
    graph.SeriesColourBy_Final(text, id);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(text, QStringLiteral("Type"));

    clsGraph manual;
    clearFlags(manual);
    // A manual graph sets X1 and Y to -1, keeps the given titles as their texts, marks itself
    // manual and raises no flag.
    manual.SetupManualGraph(QStringLiteral("Normal Stress (kPa)"), QStringLiteral("Shear Stress (kPa)"));
    EXPECT_TRUE(manual.GraphIsManual());
    EXPECT_EQ(manual.X1By(), -1);
    EXPECT_EQ(manual.X1ByStr(), QStringLiteral("Normal Stress (kPa)"));
    EXPECT_EQ(manual.YBy(), -1);
    EXPECT_EQ(manual.YByStr(), QStringLiteral("Shear Stress (kPa)"));
    EXPECT_TRUE(raisedFlags(manual).empty());
}

TEST(clsGraph, FlagIndexesOutsideTheTwentyAreIgnored)
{
    clsGraph graph;
    clearFlags(graph);
    EXPECT_FALSE(graph.SetupChanged_Any());
    // -1, 20 and 1000 all lie outside 0 to 19: writing them does nothing and reading them gives
    // false.
    for (const qint32 index : {-1, 20, 1000}) {
        SCOPED_TRACE(index);
        graph.SetupChanged(index, true);
        EXPECT_FALSE(graph.SetupChanged(index));
        EXPECT_FALSE(graph.SetupChanged_Any());
    }
    // 19 is the last valid index, and raising it alone makes SetupChanged_Any true.
    graph.SetupChanged(19, true);
    EXPECT_TRUE(graph.SetupChanged(19));
    EXPECT_TRUE(graph.SetupChanged_Any());
}

TEST(clsGraph, ShearSwitchesStoreAChangeAndClearUseDefaults)
{
    using Get = bool (clsGraph::*)() const;
    using Let = void (clsGraph::*)(bool);
    // Get and Let point to the getter and setter overloads that share one name; the two using
    // types pick which overload is meant.
    struct Case {
        const char* name;
        Get get;
        Let let;
        bool initial;
    };
    // Only ProRatingOn and ShowPreShear start true; all other switches start false.
    const std::vector<Case> cases{
        {"ProRatingOn", &clsGraph::SC_ShearTest_ProRatingOn, &clsGraph::SC_ShearTest_ProRatingOn, true},
        {"ShowPreShear", &clsGraph::SC_ShowPreShear, &clsGraph::SC_ShowPreShear, true},
        {"ErrorBarX", &clsGraph::SC_ShowPreShear_ErrorBarX, &clsGraph::SC_ShowPreShear_ErrorBarX, false},
        {"ErrorBarY", &clsGraph::SC_ShowPreShear_ErrorBarY, &clsGraph::SC_ShowPreShear_ErrorBarY, false},
        {"YieldLoci", &clsGraph::SC_ShowYieldLoci, &clsGraph::SC_ShowYieldLoci, false},
        {"ThroughOrigin", &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin,
         &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin, false},
        {"AIF_Effective", &clsGraph::SC_ShowAIF_Effective, &clsGraph::SC_ShowAIF_Effective, false},
        {"AIF_Steady", &clsGraph::SC_ShowAIF_Steady, &clsGraph::SC_ShowAIF_Steady, false},
        {"Mohr1", &clsGraph::SC_ShowMohr1, &clsGraph::SC_ShowMohr1, false},
        {"Mohr2", &clsGraph::SC_ShowMohr2, &clsGraph::SC_ShowMohr2, false},
        {"Translate", &clsGraph::SC_PS_Translate, &clsGraph::SC_PS_Translate, false},
        {"DataClusters", &clsGraph::SC_PS_ShowDataClusters, &clsGraph::SC_PS_ShowDataClusters, false},
    };
    // The table must list every switch, so adding a switch to the graph fails here until a row is
    // added.
    ASSERT_EQ(static_cast<qint32>(cases.size()), clsGraph::ShearSwitchCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph graph;
        // A new graph starts with UseDefaults false.
        EXPECT_FALSE(graph.UseDefaults());
        EXPECT_EQ((graph.*c.get)(), c.initial);
        // As a restored session leaves it, to see what a Let clears.
        graph.UseDefaults(true);
        // Lowering the flags shows afterwards that switch changes raise none of them.
        clearFlags(graph);
        (graph.*c.let)(c.initial);
        // Setting a switch to the value it already has leaves UseDefaults on, so only a real
        // change clears it.
        EXPECT_TRUE(graph.UseDefaults());
        (graph.*c.let)(!c.initial);
        EXPECT_EQ((graph.*c.get)(), !c.initial);
        // A real change clears UseDefaults.
        EXPECT_FALSE(graph.UseDefaults());
        // Shear switches are stored without raising any setup flag.
        EXPECT_TRUE(raisedFlags(graph).empty());
        // The other switches keep their values.
        for (const Case& other : cases) {
            // Every other switch must still hold its starting value, so each setter writes only
            // its own switch.
            if (other.get != c.get) {
                EXPECT_EQ((graph.*other.get)(), other.initial) << other.name;
            }
        }
    }
}

TEST(clsGraph, HeightRangesFollowTheYChoice)
{
    clsGraph graph;
    // Y choice 3 has a height range, so HMin and HMax take effect under it.
    graph.SetYBy(3, QString());
    clearFlags(graph);
    graph.HMin(10.0f);
    // A new minimum raises flags 3 and 12 together.
    EXPECT_EQ(raisedFlags(graph), (std::vector<qint32>{3, 12}));
    clearFlags(graph);
    graph.HMax(40.0f);
    EXPECT_EQ(raisedFlags(graph), (std::vector<qint32>{3, 12}));
    clearFlags(graph);
    graph.HMin(10.0f);
    graph.HMax(40.0f);
    // The same values again raise nothing.
    EXPECT_TRUE(raisedFlags(graph).empty());

    // Under Y choice 51 the minimum reads -1 although 10 was set under 3, while a maximum of 5 set
    // here is kept.
    graph.SetYBy(51, QString());
    EXPECT_FLOAT_EQ(graph.HMin(), -1.0f);
    graph.HMax(5.0f);
    EXPECT_FLOAT_EQ(graph.HMax(), 5.0f);
    graph.SetYBy(3, QString());
    // Back on choice 3, its own 10 and 40 return, so each Y choice keeps its own range.
    EXPECT_FLOAT_EQ(graph.HMin(), 10.0f);
    EXPECT_FLOAT_EQ(graph.HMax(), 40.0f);

    // Y choices without a height range: a manual graph's -1, the Y value 64, 52.
    for (const qint32 code : {-1, 52, 64}) {
        // For -1, 52 and 64 the setters are ignored, both values read -1 and no flag is raised.
        SCOPED_TRACE(code);
        graph.SetYBy(code, QStringLiteral("Y"));
        clearFlags(graph);
        graph.HMin(7.0f);
        graph.HMax(8.0f);
        EXPECT_FLOAT_EQ(graph.HMin(), -1.0f);
        EXPECT_FLOAT_EQ(graph.HMax(), -1.0f);
        EXPECT_TRUE(raisedFlags(graph).empty());
    }
    graph.SetYBy(3, QString());
    // Choice 3's range survives the visits to choices without a range.
    EXPECT_FLOAT_EQ(graph.HMin(), 10.0f);
}

TEST(clsGraph, WhileLoadingNoFlagIsWrittenAndNoStoredStyleApplied)
{
    clsGraph graph;
    clearFlags(graph);
    // While loading, values are stored but no flag is written, not even through SetupChanged
    // itself.
    graph.Loading(true);
    graph.SetSeriesBy(5, QStringLiteral("Batch"));
    graph.BarGroupPercent(50.0f);
    graph.SetupChanged(2, true);
    EXPECT_EQ(graph.SeriesBy(), 5);
    EXPECT_FLOAT_EQ(graph.BarGroupPercent(), 50.0f);
    EXPECT_TRUE(raisedFlags(graph).empty());

    const std::shared_ptr<clsGDIPen> pen = graph.PlotAreaPen();
    // Setting the draw type while loading leaves the pens as they are; outside loading it copies
    // in the stored style of that type, as the GraphDefaultStyles tests show.
    graph.GraphDrawType(2);
    EXPECT_EQ(graph.GraphDrawType(), 2);
    EXPECT_EQ(graph.PlotAreaPen(), pen);

    graph.Loading(false);
    graph.SetupChanged(2, true);
    // Once loading ends, flags are written again.
    EXPECT_EQ(raisedFlags(graph), std::vector<qint32>{2});
}

TEST(clsGraph, PointListsAndFilesComeFromTheDataGroupByDataMode)
{
    RecordingDataGroup group;
    group.Files = std::make_shared<clsDataFileList>();
    struct Case {
        qint32 mode;
        bool groupPoints;
        bool ownPoints;
        bool equations;
    };
    // Mode 1 reads the group's point and equation lists; mode 2 keeps its own empty point list but
    // uses the group's equations; mode 3 has neither; every mode takes the group's file list.
    for (const Case& c : {Case{1, true, false, true}, Case{2, false, true, true}, Case{3, false, false, false}}) {
        SCOPED_TRACE(c.mode);
        clsGraph graph;
        graph.Init(&group, c.mode, nullptr, nullptr);
        EXPECT_EQ(graph.GraphDataMode(), c.mode);
        EXPECT_EQ(graph.DataGroup(), &group);
        const std::shared_ptr<clsDataPointList> points = graph.DataPointList();
        EXPECT_EQ(points == group.Points, c.groupPoints);
        EXPECT_EQ(points != nullptr && points != group.Points, c.ownPoints);
        if (c.ownPoints) {
            EXPECT_EQ(points->count(), 0);
            // Repeated calls give the same own list rather than a new empty one each time.
            EXPECT_EQ(graph.DataPointList(), points); // one list, kept
        }
        EXPECT_EQ(graph.EquationPointList() == group.Equations, c.equations);
        EXPECT_EQ(graph.FileList(), group.Files);
    }
    // Each graph is destroyed at the end of its loop pass, and none is left subscribed.
    EXPECT_TRUE(group.Subscribers.empty()); // each graph let go of the group when released
}

TEST(clsGraph, NewPointsRaiseTheirFlagsAndStayPendingUntilHandled)
{
    RecordingDataGroup first;
    RecordingDataGroup second;
    clsGraph graph;
    graph.Init(&first, 1, nullptr, nullptr);
    clearFlags(graph);
    // The group's notification reaches the graph's handler, which raises flags 3 and 4 and marks
    // new points as pending.
    first.RaiseNewPointsAddedComplete();
    EXPECT_EQ(raisedFlags(graph), (std::vector<qint32>{3, 4}));
    EXPECT_TRUE(graph.NewPointsPending());
    // NewPointsHandled clears only the pending mark.
    graph.NewPointsHandled();
    EXPECT_FALSE(graph.NewPointsPending());

    // Moved to another group: the first one's notifications no longer reach it.
    graph.DataGroup(&second);
    // Switching group unsubscribes from the old one and subscribes to the new one once.
    EXPECT_TRUE(first.Subscribers.empty());
    ASSERT_EQ(second.Subscribers.size(), 1u);
    clearFlags(graph);
    first.RaiseNewPointsAddedComplete();
    // The old group's notification no longer marks the graph.
    EXPECT_FALSE(graph.NewPointsPending());
    second.RaiseNewPointsAddedComplete();
    EXPECT_TRUE(graph.NewPointsPending());
}

TEST(clsGraph, ParameterNamesIgnoreLetterCase)
{
    clsGraph graph;
    // PerameterName_Add returns true for a new name and also for a name that differs only in case,
    // but that duplicate keeps the first entry's spelling and units, so the list stays at 2.
    EXPECT_TRUE(graph.PerameterName_Add(QStringLiteral("Flow Energy"), QStringLiteral("mJ")));
    EXPECT_TRUE(graph.PerameterName_Add(QStringLiteral("Stability Index"), QString()));
    // Preset to -5, so the check shows Exists really wrote the index.
    qint32 index = -5;
    EXPECT_TRUE(graph.ParameterName_Exists(QStringLiteral("stability index"), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(graph.PerameterName_Add(QStringLiteral("FLOW ENERGY"), QStringLiteral("kJ")));
    ASSERT_EQ(graph.ParameterName_StringList()->count(), 2);
    EXPECT_EQ(graph.ParameterName_StringList()->ValStr(0), QStringLiteral("Flow Energy"));
    EXPECT_EQ(graph.ParameterName_StringList()->ValUnits(0), QStringLiteral("mJ"));
    // Only whole names match; on a miss the index is set to -1.
    EXPECT_FALSE(graph.ParameterName_Exists(QStringLiteral("Flow"), index));
    EXPECT_EQ(index, -1);
}

TEST(clsGraph, UserSeriesOrderAppliesByDrawType)
{
    struct Case {
        qint32 drawType;
        bool byEquation;
        bool expected;
    };
    // The user series order applies for draw types 1 and 3, and for type 2 only when
    // BarGroupByEquation is true.
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{2, false, false}, Case{3, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.drawType << " " << c.byEquation);
        clsGraph graph;
        graph.Loading(true); // the draw type alone, without the stored style
        graph.GraphDrawType(c.drawType);
        // Stored without a flag, since the graph is loading.
        graph.BarGroupByEquation(c.byEquation);
        EXPECT_EQ(graph.PreferredOrder_UserSeries(), c.expected);
    }
}

TEST(clsGraph, UserVariablesOfTheDataFiles)
{
    RecordingDataGroup group;
    clsGraph graph;
    graph.Init(&group, 1, nullptr, nullptr);
    // Asking through ITextLookupGraph checks that the graph answers as that interface, the way
    // other code reaches it.
    const ITextLookupGraph& lookup = graph;

    // No data files: nothing is found and the texts stay as they were.
    std::shared_ptr<clsStringList> list;
    // The list starts null; Count always hands back a list, empty when there are no files.
    EXPECT_EQ(graph.DSUserVariable_Count(list), 0);
    ASSERT_NE(list, nullptr);
    QString names = QStringLiteral("kept");
    QString units = QStringLiteral("kept");
    // 256 is the ID of user-variable slot 0, as the lists below show (slot 0 gives 256, slot 1
    // gives 257).
    EXPECT_TRUE(lookup.DSUserVariable_NameAndUnits(256, names, units).isEmpty());
    EXPECT_EQ(names, QStringLiteral("kept"));
    EXPECT_EQ(units, QStringLiteral("kept"));

    const QString batch = QStringLiteral("Batch Code");
    // File a.tzb has two steps, both with Batch Code in slot 0 and only the first with Speed in
    // slot 1; b.tzb has one step with Batch Code and Rate.
    group.Files = std::make_shared<clsDataFileList>();
    group.Files->AddDataFile_Ptr(fileWithSteps(QStringLiteral("/data/a.tzb"),
                                               {{{batch, QString()}, {QStringLiteral("Speed"), QStringLiteral("mm/s")}},
                                                {{batch, QString()}}}));
    group.Files->AddDataFile_Ptr(fileWithSteps(QStringLiteral("/data/b.tzb"),
                                               {{{batch, QString()}, {QStringLiteral("Rate"), QStringLiteral("g/s")}}}));
    ASSERT_EQ(group.Files->count(), 2);

    // Three entries: Batch Code once for all three steps, then Speed and Rate separately, because
    // their names differ even though both have ID 257.
    EXPECT_EQ(graph.DSUserVariable_Count(list), 3);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->ValStr(0), batch);
    EXPECT_EQ(list->ValCount(0), 3); // every step that has it
    // IDs come from the slot, so Batch Code in slot 0 is 256.
    EXPECT_EQ(list->ValID(0), 256);
    EXPECT_EQ(list->ValStr(1), QStringLiteral("Speed"));
    EXPECT_EQ(list->ValUnits(1), QStringLiteral("mm/s"));
    EXPECT_EQ(list->ValID(1), 257);
    EXPECT_EQ(list->ValStr(2), QStringLiteral("Rate"));
    EXPECT_EQ(list->ValID(2), 257);

    names.clear();
    units.clear();
    // For 257, the return joins the TitleWithUnits of each name with " | ", and the names and
    // units are joined the same way.
    const QString both = lookup.DSUserVariable_NameAndUnits(257, names, units);
    EXPECT_EQ(both, TitleWithUnits(QStringLiteral("Speed"), QStringLiteral("mm/s")) + QStringLiteral(" | ")
                        + TitleWithUnits(QStringLiteral("Rate"), QStringLiteral("g/s")));
    EXPECT_EQ(names, QStringLiteral("Speed | Rate"));
    EXPECT_EQ(units, QStringLiteral("mm/s | g/s"));

    // A name shared by several steps is given once; texts are extended, not replaced.
    names = QStringLiteral("First");
    units.clear();
    // Batch Code is given once although three steps have it; it is appended after the existing
    // "First | ", and its empty units add nothing.
    EXPECT_EQ(lookup.DSUserVariable_NameAndUnits(256, names, units), batch);
    EXPECT_EQ(names, QStringLiteral("First | ") + batch);
    EXPECT_TRUE(units.isEmpty());

    // A code no step has.
    names = QStringLiteral("kept");
    // No step has 300, so the result is empty and names is left as it was.
    EXPECT_TRUE(lookup.DSUserVariable_NameAndUnits(300, names, units).isEmpty());
    EXPECT_EQ(names, QStringLiteral("kept"));
}

TEST(clsGraph, UserVariableNamesThatArePartOfOthersAreStillListed)
{
    RecordingDataGroup group;
    group.Files = std::make_shared<clsDataFileList>();
    // "Batch" is part of "Batch Code", yet both are listed, so names are compared whole, not by
    // containment.
    group.Files->AddDataFile_Ptr(fileWithSteps(QStringLiteral("/data/a.tzb"), {{{QStringLiteral("Batch Code"), QStringLiteral("mm")}}}));
    group.Files->AddDataFile_Ptr(fileWithSteps(QStringLiteral("/data/b.tzb"), {{{QStringLiteral("Batch"), QStringLiteral("m")}}}));
    clsGraph graph;
    graph.Init(&group, 1, nullptr, nullptr);
    QString names;
    QString units;
    // Called on the graph directly here rather than through the interface.
    graph.DSUserVariable_NameAndUnits(256, names, units);
    EXPECT_EQ(names, QStringLiteral("Batch Code | Batch"));
    EXPECT_EQ(units, QStringLiteral("mm | m"));
}

TEST(clsGraph, ManagementDialogsAndTheGroupUpdate)
{
    auto dialogs = std::make_shared<RecordingDialogs>();
    struct Case {
        const char* name;
        qint32 drawType;
        bool registered;
        bool answer;
        bool opensGraphDialog;
        bool result;
    };
    // A line graph opens the graph dialog and returns its answer; draw types 2 and 3 here open
    // nothing and return false, as does a graph with no dialogs registered.
    for (const Case& c : {Case{"line, applied", 1, true, true, true, true},
                          Case{"line, cancelled", 1, true, false, true, false},
                          Case{"bar without an index list", 2, true, true, false, false},
                          Case{"other draw type", 3, true, true, false, false},
                          Case{"no dialogs", 1, false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        *dialogs = RecordingDialogs();
        dialogs->Answer = c.answer;
        // Registers the dialogs for every graph; null leaves no dialogs registered.
        SetGraphDialogs(c.registered ? dialogs : nullptr);
        RecordingDataGroup group;
        clsGraph graph;
        // The draw type is set while loading so that no stored style is applied, and loading ends
        // before Init.
        graph.Loading(true);
        graph.GraphDrawType(c.drawType);
        graph.Loading(false);
        graph.Init(&group, 1, nullptr, nullptr);

        EXPECT_EQ(graph.ManageGraph(), c.result);
        EXPECT_EQ(dialogs->ManageGraphCalls, c.opensGraphDialog ? 1 : 0);
        // The group refreshes only when the graph dialog returned true.
        EXPECT_EQ(group.Updates, c.result ? 1 : 0);

        group.Updates = 0;
        // ManageData succeeds only with dialogs registered and a true answer; the draw type plays
        // no part.
        EXPECT_EQ(graph.ManageData(), c.registered && c.answer);
        EXPECT_EQ(dialogs->ManageDataCalls, c.registered ? 1 : 0);
        if (c.registered) {
            EXPECT_EQ(dialogs->LastGraph, &graph);
            EXPECT_EQ(dialogs->LastGroup, &group);
        }
        // An accepted data dialog also makes the group refresh once.
        EXPECT_EQ(group.Updates, c.registered && c.answer ? 1 : 0);

        graph.ApplyManageGraph();
        // ApplyManageGraph reaches the group once in each of the five cases, with or without
        // dialogs.
        EXPECT_EQ(group.Applies, 1);
    }
    // Unregisters the dialogs so later tests find none.
    SetGraphDialogs(nullptr);
}

TEST(clsGraph, ConversionsPassThroughToTheLayout)
{
    clsGraph graph;
    clsGraphSetup& setup = *graph.GraphSetup();
    // The data area is given 20, 10, 100 and 50 as its four values.
    setup.DataArea()->SetValues(20.0f, 10.0f, 100.0f, 50.0f);
    auto range = [](float min, float max) {
        auto r = std::make_shared<clsGraphRange>();
        r->Min(min);
        r->Max(max);
        return r;
    };
    // The first range, 0 to 10, is the one GraphToPageX reads, as the worked value below shows.
    setup.SetScales(range(0.0f, 10.0f), range(-5.0f, 5.0f), range(100.0f, 300.0f));
    for (const float v : {-3.5f, 0.0f, 2.25f, 42.0f}) {
        SCOPED_TRACE(v);
        // EXPECT_EQ rather than a float tolerance, because the graph should return exactly what
        // its setup computes.
        EXPECT_EQ(graph.GraphToPageX(v), setup.GraphXToPage(v));
        EXPECT_EQ(graph.PageToGraphX(v), setup.PageToGraphX(v));
        // Both Y axes are checked, with primary true and false.
        for (const bool primary : {true, false}) {
            EXPECT_EQ(graph.GraphToPageY(v, primary), setup.GraphYToPage(v, primary));
            EXPECT_EQ(graph.PageToGraphY(v, primary), setup.PageToGraphY(v, primary));
        }
    }
    // One worked value, so that agreement is not agreement on nothing.
    EXPECT_FLOAT_EQ(graph.GraphToPageX(2.5f), 45.0f);
}

TEST_F(GraphDefaultStyles, BuiltInPensAreWrittenAsTheStoredDefaultsWriteThem)
{
    clsGraph graph;
    const clsGraphDefaults defaults(1);
    // A new graph's built-in pens and brushes print exactly as a clsGraphDefaults made with 1
    // prints its own.
    EXPECT_EQ(styleText(graph), styleText(defaults));
    pugi::xml_document document;
    graph.XML_Save_Defaults(document.append_child("Graph"));
    // The saved "Graph" element holds both a Pens and a Brushes child; a missing child converts to
    // false.
    EXPECT_TRUE(document.first_child().child("Pens"));
    EXPECT_TRUE(document.first_child().child("Brushes"));
}

TEST_F(GraphDefaultStyles, SettingTheDrawTypeAppliesTheStoredStyleOfThatType)
{
    clsGraphDefaults& line = App().Opts().DefaultGraph_Line();
    clsGraphDefaults& bar = App().Opts().DefaultGraph_Bar();
    // Alters the stored line and bar styles so they differ from the built-in ones; TearDown puts
    // them back.
    line.GraphPen(clsGraphStyle::PlotAreaPen)->ColourIndex(12);
    line.GraphBrush(clsGraphStyle::BackgroundBrush)->ShowGradients(false);
    bar.GraphPen(clsGraphStyle::XAxisPen)->PenWidth(3.5f);

    for (const qint32 drawType : {1, 2}) {
        SCOPED_TRACE(drawType);
        clsGraph graph;
        // Before the draw type is set, the graph holds the built-in style, which must differ from
        // the altered one, so the next check proves a change.
        ASSERT_NE(styleText(graph), styleText(drawType == 1 ? line : bar));
        // Outside loading, draw type 1 copies the stored line style and 2 the stored bar style.
        graph.GraphDrawType(drawType);
        EXPECT_EQ(styleText(graph), styleText(drawType == 1 ? line : bar));
        // Copies: the graph does not hold the options' objects.
        EXPECT_NE(graph.PlotAreaPen(), line.GraphPen(clsGraphStyle::PlotAreaPen));
        EXPECT_NE(graph.XAxisPen(), bar.GraphPen(clsGraphStyle::XAxisPen));
    }
}

TEST_F(GraphDefaultStyles, SavedStyleOfOneGraphReachesTheNextGraphOfThatType)
{
    clsGraph styled;
    styled.GraphDrawType(1);
    styled.PlotAreaPen()->ColourIndex(21);
    styled.PlotAreaPen()->PenWidth(0.75f);
    // Stores the styled graph's pens and brushes as the stored style for its draw type, 1, in the
    // shared options.
    App().Opts().GraphDafault_SaveDafaults(styled);

    clsGraph next;
    next.GraphDrawType(1);
    EXPECT_EQ(next.PlotAreaPen()->ColourIndex(), 21);
    EXPECT_FLOAT_EQ(next.PlotAreaPen()->PenWidth(), 0.75f);
    // The next graph of type 1 gets the saved colour and width in a pen object of its own.
    EXPECT_NE(next.PlotAreaPen(), styled.PlotAreaPen());

    clsGraph barGraph;
    barGraph.GraphDrawType(2);
    // The bar style is not touched by saving a line graph's style.
    EXPECT_NE(barGraph.PlotAreaPen()->ColourIndex(), 21);
}

TEST(clsGraph, DebugPrintWritesTheConfigurationToTheDebugLog)
{
    // The temporary directory and the log in it are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    clsGraph graph;
    graph.GraphName(QStringLiteral("Main"));
    graph.SetYBy(3, QStringLiteral("Energy"));
    clearFlags(graph);
    // Only flag 19 is raised, so the flags print as nineteen zeros and a final 1, index 0 first.
    graph.SetupChanged(19, true);

    // SORVALA_DEBUG_LOG names the log file, and InitDebugLogger reads it, so the logger must be
    // initialised again after the variable is set and again after it is removed.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    graph.DebugPrint();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    // Printed again with logging off, so that the count below can show nothing more was written.
    graph.DebugPrint(); // off again: nothing more is written

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Exactly one header line proves the second DebugPrint wrote nothing.
    EXPECT_EQ(log.count(QStringLiteral("clsGraph \"Main\"")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("YBy=3 \"Energy\"")));
    // SC_ShowPreShear is printed as True, the value a new graph starts with.
    EXPECT_TRUE(log.contains(QStringLiteral("SC_ShowPreShear=True")));
    EXPECT_TRUE(log.contains(QStringLiteral("SetupChanged=00000000000000000001")));
}
