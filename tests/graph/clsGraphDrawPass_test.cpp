// The graph's drawing pass: its guard, what pending changes it turns into
// names, colours and tables, its layout choices, its status texts and the
// order of its layers; and the data ranges it computes.
#include "graph/clsGraph.h"

#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphXLabels.h"
#include "model/clsDataPointList.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "support/CanvasTestSupport.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScopedSettingsFolder.h"

#include "GraphDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace sorvala;
using test::AddValuePoint;
using test::LoggingPageObject;
using test::RecordedEvent;
using test::RecordingCanvas;
using test::RecordingTable;

namespace {

// A pass on a recording canvas with fixed text metrics, the application's
// windows recorded and restored afterwards.
class DrawPass : public ::testing::Test {
protected:
    // The recording windows object takes the status texts that Status() returns, and the location
    // gives every pass a placed graph.
    void SetUp() override
    {
        m_Windows = std::make_shared<test::RecordingWindows>();
        App().SetWindows(m_Windows);
        graph.SetGraphLocation(10.0f, 10.0f, 160.0f, 100.0f);
    }
    // The session is cleared while the recording windows are still installed; they are removed
    // only afterwards.
    void TearDown() override
    {
        graph.Master_ClearSession();
        App().SetWindows(nullptr);
    }
    // Each pass draws on a new canvas, passes force straight to DrawGraph and keeps that canvas's
    // recorded events for the test to search.
    void Pass(bool force = false)
    {
        RecordingCanvas canvas(10.0, &fixed);
        graph.DrawGraph(canvas.dc(), 1.0f, force);
        events = canvas.Events();
    }
    QStringList& Status() { return m_Windows->statusTexts; }
    // Called after points are added and before a pass; both flags are lowered without being
    // applied.
    static void KeepValues(clsGraph& g)
    {
        // Points made from values keep them: no recalculation from data points.
        g.SetupChanged(16, false);
        g.SetupChanged(19, false);
    }

    test::FixedTextMeasurer fixed;
    clsGraph graph;
    QList<RecordedEvent> events;

private:
    std::shared_ptr<test::RecordingWindows> m_Windows;
};

} // namespace

TEST_F(DrawPass, NestedCallDrawsOnceAndEachPassCountsOnce)
{
    ctrlGCanvas canvas;
    graph.GCanvas(&canvas);
    QStringList log;
    auto reentering = std::make_shared<LoggingPageObject>("outer", &log);
    // The callback runs inside the outer pass and calls DrawGraph again. The log holding a single
    // "outer" and the plot count rising by one show that the inner call neither draws nor counts.
    reentering->OnDraw = [&](const DrawingContext& dc) {
        EXPECT_TRUE(graph.DrawingGraph());
        graph.DrawGraph(dc, 1.0f, false);
    };
    qint32 at = 0;
    graph.VectorAdd(reentering, at);
    const qint32 before = App().PlotCount();
    Pass();
    EXPECT_EQ(log, QStringList{"outer"});
    EXPECT_EQ(App().PlotCount(), before + 1);
    // The drawing flag is lowered when the outer pass ends, so the second pass draws and counts
    // again.
    EXPECT_FALSE(graph.DrawingGraph());
    Pass();
    EXPECT_EQ(App().PlotCount(), before + 2);
    graph.GCanvas(nullptr);
}

TEST_F(DrawPass, FirstPassNamesAndColoursSeriesAndClearsEveryFlag)
{
    auto a = graph.SeriesList().AddSeries("Lot 1", "", &graph);
    auto b = graph.SeriesList().AddSeries("Lot 2", "", &graph);
    // An index no colour table gives, so the pass must have chosen one.
    a->SeriesColourIndex(99);
    b->SeriesColourIndex(99);
    // A new graph starts with every change flag raised; one pass applies and lowers them all.
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        EXPECT_TRUE(graph.SetupChanged(i)) << i;
    Pass();
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        EXPECT_FALSE(graph.SetupChanged(i)) << i;
    QString str;
    qint32 id = 0;
    // The colour choice as the pass settled it; its id and string give the index each series
    // should have got from the options.
    graph.SeriesColourBy_Final(str, id);
    for (const auto& s : {a, b}) {
        SCOPED_TRACE(qPrintable(s->SeriesIDStr()));
        EXPECT_FALSE(s->SeriesIsNew());
        // The default name follows the graph's series-by choice.
        EXPECT_EQ(s->SeriesNameDefault(), s->SeriesID(graph.SeriesBy(), graph.SeriesByStr()));
        EXPECT_EQ(s->SeriesColourIndex(), App().Opts().GetSeriesColourIndex(id, s->SeriesID(id, str)));
    }

    // Only the X error-bar switch changes: both switches are applied again,
    // nothing is renamed or recoloured.
    a->SeriesNameDefault("kept");
    a->ErrorBarsYVisible(false);
    a->SeriesColourIndex(5);
    graph.SeriesShowXErrorBars(false);
    Pass();
    EXPECT_EQ(a->SeriesNameDefault(), "kept");
    EXPECT_FALSE(a->ErrorBarsXVisible());
    // True again although set false above: the graph's own Y setting replaced the series' one.
    EXPECT_TRUE(a->ErrorBarsYVisible());
    EXPECT_EQ(a->SeriesColourIndex(), 5);
}

// A reader gives the series their names before the pass (an index graph
// brought up to date as it is read, then drawn): the pass gives them again
// only where what a name reads moved in between, never for nothing.
TEST_F(DrawPass, NamesGivenBeforeThePassAreGivenAgainOnlyWhereWhatTheyReadMoved)
{
    struct Case {
        const char* Name;
        std::function<void(clsGraph&, clsDataFile&)> Move; // empty: nothing moves
        bool NamedAgain;
    };
    // The current language is a global, so it is saved here and put back after each case's second
    // pass, before the checks.
    const qint32 language = gCurrentLanguageId;
    // Each case moves one thing between the reader's naming and the pass; only the case that moves
    // nothing keeps the name.
    const Case cases[] = {
        {"nothing moved", {}, false},
        {"a change flag raised", [](clsGraph& g, clsDataFile&) { g.SetupChanged(3, true); }, true},
        {"the name choice", [](clsGraph& g, clsDataFile&) { g.SeriesNameFromDefault(false); }, true},
        {"a user value of a file", [](clsGraph&, clsDataFile& f) { f.UserVariable_Add("Lot", "L9"); }, true},
        {"the language", [language](clsGraph&, clsDataFile&) { gCurrentLanguageId = language == 1031 ? 9 : 1031; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::DrawTestGroup group;
        group.Files = std::make_shared<clsDataFileList>();
        auto file = std::make_shared<clsDataFile>();
        file->DFNameFull("/data/a.tzb");
        group.Files->AddDataFile_Ptr(file);
        clsGraph g;
        g.DataGroup(&group);
        g.SetGraphLocation(0.0f, 0.0f, 160.0f, 100.0f);
        auto s = g.SeriesList().AddSeries("Lot 1", "", &g);
        AddValuePoint(*s, 1.0f, 1.0f);
        KeepValues(g);
        {
            // The first pass applies the flags a new graph starts with, leaving none raised for
            // the second pass.
            RecordingCanvas canvas(10.0, &fixed);
            g.DrawGraph(canvas.dc(), 1.0f, false);
        }
        // What a rebuild raises; the reader's call gives the names.
        g.SetupChanged(3, true);
        // Names are given here and then overwritten with "kept", so any renaming by the next pass
        // shows as a different name.
        g.ApplyPendingChanges();
        s->SeriesNameDefault("kept");
        if (c.Move)
            c.Move(g, *file);
        {
            RecordingCanvas canvas(10.0, &fixed);
            g.DrawGraph(canvas.dc(), 1.0f, false);
        }
        gCurrentLanguageId = language;
        if (c.NamedAgain)
            EXPECT_NE(s->SeriesNameDefault().toStdString(), "kept");
        else
            EXPECT_EQ(s->SeriesNameDefault().toStdString(), "kept");
        // The pass ends with nothing asked: the next reader gives no names.
        s->SeriesNameDefault("kept");
        g.ApplyPendingChanges();
        EXPECT_EQ(s->SeriesNameDefault().toStdString(), "kept");
        // The group and file are local to the loop, so the graph is detached from them and cleared
        // before they go.
        g.DataGroup(nullptr);
        g.Master_ClearSession();
    }
}

TEST_F(DrawPass, EqualAspectOnlyForAShearCellFirstSeriesShowingCircleTwo)
{
    struct Case {
        const char* Name;
        qint32 Type;
        bool WithSeries;
        bool Option;
        bool Mohr2;
        bool Equal;
    };
    const Case cases[] = {
        {"shear cell", 33, true, true, true, true},        {"option off", 33, true, false, true, false},
        {"circle 2 hidden", 33, true, true, false, false}, {"wall friction", 34, true, true, true, false},
        {"no series", 33, false, true, true, false},
    };
    test::ScopedSettingsFolder settings;
    // The option is an application setting; it is saved here and put back after all cases.
    const bool option = App().Opts().SC_MaintainAspect_MohrsCircles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        clsGraph g;
        g.SetGraphLocation(0.0f, 0.0f, 200.0f, 100.0f);
        if (c.WithSeries) {
            auto s = g.SeriesList().AddSeries("S", "S", &g);
            s->AnalysisTypeID(c.Type);
            AddValuePoint(*s, 10.0f, 10.0f);
        }
        g.SC_ShowMohr2(c.Mohr2);
        KeepValues(g);
        App().Opts().SC_MaintainAspect_MohrsCircles(c.Option);
        RecordingCanvas canvas(10.0, &fixed);
        g.DrawGraph(canvas.dc(), 1.0f, false);
        const clsGraphSetup& setup = *g.GraphSetup();
        // One graph unit along each axis is turned into page length. The two agree within a
        // relative 1e-3 of the larger only when the aspect is kept equal; for an xMM of 2.0, yMM
        // may differ by at most 0.002.
        const float xMM = setup.GraphXToPageLen(1.0f);
        const float yMM = setup.GraphYToPageLen(1.0f, true);
        EXPECT_EQ(std::fabs(xMM - yMM) < 1e-3f * std::max(xMM, yMM), c.Equal) << xMM << " " << yMM;
        g.Master_ClearSession();
    }
    App().Opts().SC_MaintainAspect_MohrsCircles(option);
}

TEST_F(DrawPass, CategoryLabelsOnlyForLineGraphsWithAnXTwoChoice)
{
    struct Case {
        const char* Name;
        qint32 DrawType;
        qint32 X2By;
        bool Labels;
    };
    for (const Case& c : {Case{"line with X2", 1, 3, true}, Case{"line without X2", 1, 0, false},
                          Case{"bar with X2", 2, 3, false}}) {
        SCOPED_TRACE(c.Name);
        clsGraph g;
        g.SetGraphLocation(0.0f, 0.0f, 200.0f, 120.0f);
        // Per the case names, draw type 1 is a line graph and 2 a bar graph; X2By 3 is a choice
        // and 0 is none.
        g.GraphDrawType(c.DrawType);
        g.SetX2By(c.X2By, "");
        auto s = g.SeriesList().AddSeries("S", "S", &g);
        auto p = AddValuePoint(*s, 1.0f, 1.0f);
        p->SetPointLabelX("Lot A");
        KeepValues(g);
        RecordingCanvas canvas(10.0, &fixed);
        g.DrawGraph(canvas.dc(), 1.0f, false);
        // A null label list counts as no labels, as does an empty one.
        EXPECT_EQ(g.GraphSetup()->XLabels() != nullptr && g.GraphSetup()->XLabels()->count() > 0, c.Labels);
        // Collected again after the series were drawn: at the point's page x.
        if (c.Labels) {
            // A positive page x shows the point was placed before the labels were collected.
            EXPECT_GT(p->AreaPage()->MiddleX(), 0.0f);
            EXPECT_FLOAT_EQ(g.GraphSetup()->XLabels()->XPos(0), p->AreaPage()->MiddleX());
        }
        g.Master_ClearSession();
    }
}

// The second X row names the places of the points drawn: a point whose values
// nobody worked out is drawn nowhere, and its category is not named either.
TEST_F(DrawPass, CategoryLabelsNameNoPointDrawnNowhere)
{
    graph.SetX2By(3, "");
    auto s = graph.SeriesList().AddSeries("S", "S", &graph);
    AddValuePoint(*s, 1.0f, 1.0f)->SetPointLabelX("A");
    auto missing = test::AddMissingPoint(*s);
    // The point added without values has nothing to plot.
    ASSERT_FALSE(missing->PointPlot_Available());
    // Its files still name it, as those of a point of missing values do.
    missing->SetPointLabelX("B");
    AddValuePoint(*s, 2.0f, 2.0f)->SetPointLabelX("C");
    KeepValues(graph);
    Pass();
    ASSERT_NE(graph.GraphSetup()->XLabels(), nullptr);
    const clsGraphXLabels& labels = *graph.GraphSetup()->XLabels();
    QStringList named;
    for (qint32 i = 0; i < labels.count(); ++i)
        named.append(labels.LabelStr(i));
    // B, the label of the point without values, is not among the collected labels.
    EXPECT_EQ(named, (QStringList{"A", "C"}));
    QStringList drawn;
    // Only texts equal to a label are counted. They are sorted because the check is about which
    // labels were drawn, not their order.
    for (const RecordedEvent& e : events)
        if (e.EventKind == RecordedEvent::Text
            && QStringList({"A", "B", "C"}).contains(e.TextString))
            drawn.append(e.TextString);
    drawn.sort();
    EXPECT_EQ(drawn, (QStringList{"A", "C"}));
}

TEST_F(DrawPass, TablesRebuiltForTheirFlagsOnly)
{
    test::DrawTestGroup group;
    graph.DataGroup(&group);
    QStringList log;
    auto table = std::make_shared<RecordingTable>("table", &log);
    qint32 at = 0;
    graph.VectorAdd(table, at);
    Pass();
    // The first pass, with every flag raised, rebuilds the table once and hands it this graph.
    EXPECT_EQ(table->Rebuilds, 1);
    EXPECT_EQ(table->LastGraph, &graph);
    // The X2 choice's flag does not rebuild the table; the Y choice's flag does.
    graph.SetX2By(5, "");
    Pass();
    EXPECT_EQ(table->Rebuilds, 1);
    graph.SetYBy(7, "");
    Pass();
    EXPECT_EQ(table->Rebuilds, 2);
    // Nothing has changed since the last pass, so there is no rebuild.
    Pass();
    EXPECT_EQ(table->Rebuilds, 2);
    graph.DataGroup(nullptr);
}

TEST_F(DrawPass, StatusTextsAndUnplacedGraph)
{
    clsGraph g;
    g.GraphName("Run 1");
    RecordingCanvas canvas(10.0, &fixed);
    // This graph has no location and no series. The status names it and reports no data, and the
    // pass gives it a 50 by 50 location.
    g.DrawGraph(canvas.dc(), 1.0f, false);
    EXPECT_EQ(Status(), (QStringList{"Drawing Graph: Run 1", "Graph Drawn: Run 1   (No data to plot)"}));
    EXPECT_EQ(g.GraphLocation()->Width(), 50.0f);
    EXPECT_EQ(g.GraphLocation()->Height(), 50.0f);
    // The setup's page area is the location less one border on each side; for a border of 1, 50 -
    // 2 = 48.
    EXPECT_NEAR(g.GraphSetup()->AreaPage()->Width(), 50.0f - 2.0f * g.BorderWidth(), 1e-4);

    Status().clear();
    auto s = g.SeriesList().AddSeries("S", "S", &g);
    AddValuePoint(*s, 1.0f, 2.0f);
    KeepValues(g);
    g.DrawGraph(canvas.dc(), 1.0f, false);
    // With a point to plot, the closing text drops the no-data note.
    EXPECT_EQ(Status(), (QStringList{"Drawing Graph: Run 1", "Graph Drawn: Run 1"}));

    // Points whose values are all exactly 0 (a compressibility of 0 %) are
    // drawn: they are data, though they leave the ranges looking empty.
    Status().clear();
    g.SeriesList().Master_ClearSession();
    auto zeros = g.SeriesList().AddSeries("Z", "Z", &g);
    AddValuePoint(*zeros, 7.0f, 0.0f);
    AddValuePoint(*zeros, 9.0f, 0.0f);
    KeepValues(g);
    g.DrawGraph(canvas.dc(), 1.0f, false);
    // HasNoData is true here while the status carries no no-data note, so that note is not decided
    // by the Y range alone.
    EXPECT_TRUE(g.Y1Range()->HasNoData());
    EXPECT_EQ(Status(), (QStringList{"Drawing Graph: Run 1", "Graph Drawn: Run 1"}));
    g.Master_ClearSession();
}

TEST_F(DrawPass, NewPointsAreHandledOnceAndPageObjectsDrawLast)
{
    test::DrawTestGroup group;
    group.Points = std::make_shared<clsDataPointList>();
    // Init links the graph to the group, and the test counts the group's point-list reads.
    graph.Init(&group, 1, nullptr, nullptr);
    ctrlGCanvas canvas;
    graph.GCanvas(&canvas);
    Pass();
    // Reads are counted before the new-points notice, whose handler is then called directly after
    // subscribing.
    const qint32 reads = group.PointListReads;
    group.NewPointsAddedComplete_Subscribe(&graph);
    graph.m_DataGroup_NewPointsAddedComplete();
    // The pass after the notice reads the point list again and clears the pending state.
    Pass();
    EXPECT_GT(group.PointListReads, reads);
    EXPECT_FALSE(graph.NewPointsPending());
    const qint32 afterRebuild = group.PointListReads;
    // With no notice and no force, the list is not read.
    Pass();
    EXPECT_EQ(group.PointListReads, afterRebuild);
    // A forced pass reads the list even with nothing pending.
    Pass(true);
    EXPECT_GT(group.PointListReads, afterRebuild);

    // Page objects come after every series and in list order.
    auto s = graph.SeriesList().AddSeries("S", "S", &graph);
    // This pen colour makes the series' strokes findable: the loop below takes the last stroke in
    // red 200 as the series' last.
    s->LinePen()->ColourRGB(0x0000C8);
    AddValuePoint(*s, 1.0f, 1.0f);
    AddValuePoint(*s, 2.0f, 2.0f);
    QStringList log;
    for (const char* name : {"first", "second"}) {
        auto object = std::make_shared<LoggingPageObject>(name, &log);
        object->OnDraw = [](const DrawingContext& dc) { dc.Painter().drawLine(QPointF(0, 0), QPointF(1, 1)); };
        qint32 at = 0;
        graph.VectorAdd(object, at);
    }
    KeepValues(graph);
    Pass();
    EXPECT_EQ(log, (QStringList{"first", "second"}));
    qsizetype lastSeries = -1;
    for (qsizetype i = 0; i < events.size(); ++i)
        if (events[i].EventKind == RecordedEvent::Stroke && events[i].Colour.rgb() == QColor(200, 0, 0).rgb())
            lastSeries = i;
    ASSERT_GE(lastSeries, 0);
    qsizetype objectLines = 0;
    // Each page object draws one line, so two lines after the last series stroke show that both
    // objects were drawn after it.
    for (qsizetype i = lastSeries + 1; i < events.size(); ++i)
        objectLines += events[i].Shape == "line";
    EXPECT_EQ(objectLines, 2);
    // The canvas and the group are detached before they go out of scope.
    graph.GCanvas(nullptr);
    graph.DataGroup(nullptr);
}

TEST(GraphDataRanges, ExtentsBuffersAndDrawTypes)
{
    {
        SCOPED_TRACE("tests 1 to 5 by test number");
        clsGraph g;
        // X is by choice 3, the test number as the trace reads; the points run 1 to 5 with Y ten
        // times that.
        g.SetX1By(3, "");
        auto s = g.SeriesList().AddSeries("S", "S", &g);
        for (int i = 1; i <= 5; ++i)
            AddValuePoint(*s, static_cast<float>(i), 10.0f * i);
        g.SetDataRanges();
        // Data from 1 to 5 gives an axis from 0 to 5.2.
        EXPECT_FLOAT_EQ(g.X1Range()->Min(), 0.0f);
        EXPECT_FLOAT_EQ(g.X1Range()->Max(), 5.2f);
        // Without series the last extents stay.
        g.SeriesList().Clear();
        g.SetDataRanges();
        EXPECT_FLOAT_EQ(g.X1Range()->DataMax(), 5.0f);
        EXPECT_FLOAT_EQ(g.Y1Range()->DataMax(), 50.0f);
        g.Master_ClearSession();
    }
    {
        SCOPED_TRACE("shear cell");
        clsGraph g;
        auto s = g.SeriesList().AddSeries("S", "S", &g);
        s->AnalysisTypeID(33);
        g.TakeAnalysisTypeFromSeries(33);
        AddValuePoint(*s, 2.0f, 1.0f);
        AddValuePoint(*s, 12.0f, 6.0f);
        // Buffer values set beforehand are replaced; for this shear-cell graph they come out as 0
        // and 2.
        g.X1Range()->BufferMinValue(7.0f);
        g.X1Range()->BufferMaxValue(9.0f);
        g.SetDataRanges();
        EXPECT_FLOAT_EQ(g.X1Range()->BufferMinValue(), 0.0f);
        EXPECT_FLOAT_EQ(g.X1Range()->BufferMaxValue(), 2.0f);
        g.Master_ClearSession();
    }
    {
        SCOPED_TRACE("bar graph");
        clsGraph g;
        g.GraphDrawType(2);
        // Auto limits are off, yet the bar graph's X axis is set to its data extent, which spans
        // the three groups.
        g.X1Range()->UseAutoMin(false);
        g.X1Range()->UseAutoMax(false);
        auto s = g.SeriesList().AddSeries("S", "S", &g);
        for (const char* id : {"A", "B", "C"}) {
            auto p = AddValuePoint(*s, 0.0f, 4.0f);
            p->GroupIDStr(QString::fromLatin1(id));
            g.SeriesList().SeriesGroupList().AddSeriesPoint(p);
        }
        g.SetDataRanges();
        EXPECT_FLOAT_EQ(g.X1Range()->Min(), g.X1Range()->DataMin());
        EXPECT_FLOAT_EQ(g.X1Range()->Max(), g.X1Range()->DataMax());
        EXPECT_LT(g.X1Range()->DataMin(), g.X1Range()->DataMax());
        g.Master_ClearSession();
    }
}

// A bar graph of two series, one with bars of 5 and 8, the other whose only
// bar has no value (an index nobody worked out for it): that bar is drawn
// nowhere, so its series widens no axis, and the Y axis starts at 0 (the zero
// the axis keeps in view), not below it as for a bar of 0. A bar graph whose
// every bar has no value has no extent at all.
TEST(GraphDataRanges, ABarWithoutAValueWidensNoAxis)
{
    // A bar is a value point, or a missing point when there is no value, added under the named
    // group of the graph's group list.
    const auto addBar = [](clsGraph& g, clsSeries& series, const char* group, std::optional<float> value) {
        auto bar = value ? AddValuePoint(series, 0.0f, *value) : test::AddMissingPoint(series);
        bar->GroupIDStr(QString::fromLatin1(group));
        g.SeriesList().SeriesGroupList().AddSeriesPoint(bar);
        return bar;
    };
    clsGraph g;
    g.GraphDrawType(2);
    auto measured = g.SeriesList().AddSeries("S", "S", &g);
    auto missing = g.SeriesList().AddSeries("T", "T", &g);
    addBar(g, *measured, "A", 5.0f);
    addBar(g, *measured, "B", 8.0f);
    ASSERT_FALSE(addBar(g, *missing, "A", std::nullopt)->PointPlot_Available());

    float minX = -1.0f, maxX = -1.0f, minY = -1.0f, maxY = -1.0f;
    // No extent is reported for a series whose only bar has no value.
    EXPECT_FALSE(missing->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    g.SetDataRanges();
    // The data extent comes from the measured bars alone: 5 to 8.
    EXPECT_FLOAT_EQ(g.Y1Range()->DataMin(), 5.0f);
    EXPECT_FLOAT_EQ(g.Y1Range()->DataMax(), 8.0f);
    EXPECT_FLOAT_EQ(g.Y1Range()->Min(), 0.0f);
    EXPECT_GE(g.Y1Range()->Max(), 8.0f);
    // X runs from 0 to 2 across the two groups A and B.
    EXPECT_FLOAT_EQ(g.X1Range()->Min(), 0.0f);
    EXPECT_FLOAT_EQ(g.X1Range()->Max(), 2.0f);
    g.Master_ClearSession();

    clsGraph empty;
    empty.GraphDrawType(2);
    auto only = empty.SeriesList().AddSeries("T", "T", &empty);
    addBar(empty, *only, "A", std::nullopt);
    // Stale extents 3 and 4 are set first and dropped by the pass, unlike the earlier case where
    // clearing the series kept the last extents.
    empty.Y1Range()->DataMin(3.0f);
    empty.Y1Range()->DataMax(4.0f);
    empty.SetDataRanges();
    EXPECT_TRUE(empty.Y1Range()->HasNoData());
    EXPECT_FLOAT_EQ(empty.X1Range()->Max(), 0.0f);
    empty.Master_ClearSession();
}
