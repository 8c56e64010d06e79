// The raw-data model's settings, axis defaults, ranges and zoom, its graph
// link, caption and live count.
#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "platform/LiveObjectCounter.h"
#include "rawdata/clsRangeSg.h"
#include "rawdata/clsRawData.h"
#include "settings/clsApplicationOptions.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"

#include <QList>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace sorvala;

namespace {

// The values come in the order VarX, then Y1 for graphs 0 to 2, then Y2 for graphs 0 to 2.
QList<qint32> AxisVariables(const clsRawData& m)
{
    return {m.VarX(), m.VarY1(0), m.VarY1(1), m.VarY1(2), m.VarY2(0), m.VarY2(1), m.VarY2(2)};
}

// SetRange marks the range as set before writing all six limits.
void SetRange(clsRangeSg& r, float minX, float maxX, float minY1, float maxY1, float minY2, float maxY2)
{
    r.IsSet(true);
    r.MinX(minX);
    r.MaxX(maxX);
    r.MinY1(minY1);
    r.MaxY1(maxY1);
    r.MinY2(minY2);
    r.MaxY2(maxY2);
}

} // namespace

TEST(clsRawData, ANewModelTakesTheOptionsOnce)
{
    test::ScopedSettingsFolder settings;
    {
        const clsRawData m;
        EXPECT_EQ(m.GraphCount(), 2);
        EXPECT_EQ(m.GraphOrientation(), 2);
        EXPECT_FALSE(m.SecondaryY());
        EXPECT_EQ(m.ColourBy(), 0);
        EXPECT_EQ(m.ShowDataPoints(), 0);
        EXPECT_TRUE(m.HighlightSeriesWhenOver());
        // A new model takes VarX 14, and both Y1 and Y2 start as 5, 4, 3 across the three graphs.
        EXPECT_EQ(AxisVariables(m), (QList<qint32>{14, 5, 4, 3, 5, 4, 3}));
        EXPECT_FALSE(m.ShowAllDataSets());
        EXPECT_FALSE(m.ShowRawDataAids());
        EXPECT_FALSE(m.ShowShadedData());
        EXPECT_TRUE(m.FirstTime());
        EXPECT_EQ(m.HRangeVariable(), 0);
        EXPECT_FALSE(m.IsHRange());
        EXPECT_EQ(m.HMin(), 0.0f);
        EXPECT_EQ(m.HMax(), 0.0f);
        EXPECT_EQ(m.ProgramAnalysisTypeID(), 0);
        EXPECT_EQ(m.Graph(), nullptr);
        for (qint32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(m.UseZoom(i));
            // Each graph has four range records (data, graph, zoom, current), and none of them
            // starts set.
            for (const auto& r : {m.R_Data(i), m.R_Graph(i), m.R_Zoom(i), m.R_Current(i)}) {
                ASSERT_TRUE(r);
                EXPECT_FALSE(r->IsSet());
            }
            // Four records of their own per graph.
            EXPECT_NE(m.R_Data(i), m.R_Zoom(i));
            EXPECT_NE(m.R_Current(i), m.R_Current((i + 1) % 3));
        }
        EXPECT_TRUE(m.CollDataSets_All() && m.CollDataSets_Default() && m.CollDataSets_Selected());
        EXPECT_TRUE(m.VariableListX() && m.VariableListY());
    }

    // Other options: a model made before the change keeps what it took.
    const clsRawData before;
    // The options are changed after `before` has been built, so only `after` reads them.
    // SecondaryY is compared as 1 or 0 in the lists below.
    App().Opts().RawData_DefaultGraphCount(3);
    App().Opts().RawData_GraphOrientation(1);
    App().Opts().RawData_SecondaryY(true);
    App().Opts().RawData_ColourBy(3);
    App().Opts().RawData_ShowDataPoints(2);
    const clsRawData after;
    EXPECT_EQ((QList<qint32>{after.GraphCount(), after.GraphOrientation(), after.SecondaryY(), after.ColourBy(),
                             after.ShowDataPoints()}),
              (QList<qint32>{3, 1, 1, 3, 2}));
    EXPECT_EQ((QList<qint32>{before.GraphCount(), before.GraphOrientation(), before.SecondaryY(), before.ColourBy(),
                             before.ShowDataPoints()}),
              (QList<qint32>{2, 2, 0, 0, 0}));
}

TEST(clsRawData, GraphCountStaysWithinOneToThree)
{
    test::ScopedSettingsFolder settings;
    clsRawData m;
    using Count = std::pair<qint32, qint32>; // set, read back
    // Each pair is the value set and the value read back: anything below 1 reads as 1, and
    // anything above 3 reads as 3.
    const std::initializer_list<Count> counts{{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {4, 3}, {2, 2}};
    for (const auto& [value, expected] : counts) {
        SCOPED_TRACE(value);
        m.GraphCount(value);
        EXPECT_EQ(m.GraphCount(), expected);
    }
}

TEST(clsRawData, AnalysisTypeDefaults)
{
    test::ScopedSettingsFolder settings;
    struct Case {
        qint32 programType;
        QList<qint32> axes; // VarX, VarY1(0..2)
        qint32 graphCount;
    };
    // Types 32 to 256 set their own X and Y1 variables with three graphs, and 512 gives a single
    // graph. Types -1, 0 and 17 get the same axes as 16, so unmatched types still overwrite the
    // preset 9 and 20..22.
    const Case cases[] = {
        {16, {3, 5, 4, 7}, 3},   {32, {0, 16, 17, 3}, 3}, {64, {0, 17, 3, 23}, 3}, {128, {0, 17, 12, 3}, 3},
        {256, {0, 4, 5, 3}, 3},  {512, {22, 4, 17, 3}, 1}, {-1, {3, 5, 4, 7}, 3},   {0, {3, 5, 4, 7}, 3},
        {17, {3, 5, 4, 7}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programType);
        clsRawData m;
        m.GraphCount(3);
        m.VarX(9);
        for (qint32 i = 0; i < 3; ++i) {
            m.VarY1(i, 20 + i);
            m.VarY2(i, 10 + i);
        }
        m.SetAnalysisTypeDefaults(c.programType);
        EXPECT_EQ((QList<qint32>{m.VarX(), m.VarY1(0), m.VarY1(1), m.VarY1(2)}), c.axes);
        // Y2 is never changed by the defaults.
        EXPECT_EQ((QList<qint32>{m.VarY2(0), m.VarY2(1), m.VarY2(2)}), (QList<qint32>{10, 11, 12}));
        EXPECT_EQ(m.GraphCount(), c.graphCount);
    }
}

TEST(clsRawData, ZoomOut)
{
    test::ScopedSettingsFolder settings;
    struct Case {
        const char* name;
        float dataMinX;
        float zoomMinX, zoomMaxX;
    };
    // Current X 40..60 spans 20 around a centre of 50, so zooming out doubles the span to 30..70.
    // Y1 -10..10 becomes -20..20, and Y2 4..5 becomes 3.5..5.5. When the data range starts at 35,
    // the new minimum is held to 35.
    const Case cases[] = {{"data range wider", 0.0f, 30.0f, 70.0f}, {"data range cuts below", 35.0f, 35.0f, 70.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsRawData m;
        SetRange(*m.R_Data(1), c.dataMinX, 100.0f, -50.0f, 50.0f, 0.0f, 10.0f);
        SetRange(*m.R_Current(1), 40.0f, 60.0f, -10.0f, 10.0f, 4.0f, 5.0f);
        m.UpdateZoom_ZoomOut(1);
        const clsRangeSg& z = *m.R_Zoom(1);
        EXPECT_EQ(z.MinX(), c.zoomMinX);
        EXPECT_EQ(z.MaxX(), c.zoomMaxX);
        EXPECT_EQ(z.MinY1(), -20.0f);
        EXPECT_EQ(z.MaxY1(), 20.0f);
        EXPECT_EQ(z.MinY2(), 3.5f);
        EXPECT_EQ(z.MaxY2(), 5.5f);
        // Its IsSet and the zoom switch are the caller's.
        EXPECT_FALSE(z.IsSet());
        EXPECT_FALSE(m.UseZoom(1));
        // The other graphs are untouched.
        EXPECT_EQ(m.R_Zoom(0)->MaxX(), 0.0f);
    }

    // A current range never set changes nothing.
    clsRawData m;
    SetRange(*m.R_Data(0), 0.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f);
    SetRange(*m.R_Current(0), 40.0f, 60.0f, 40.0f, 60.0f, 40.0f, 60.0f);
    // With the current range unset, the zoom record keeps its earlier values, 1..6, exactly as
    // they were.
    m.R_Current(0)->IsSet(false);
    SetRange(*m.R_Zoom(0), 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    m.UpdateZoom_ZoomOut(0);
    EXPECT_EQ(m.R_Zoom(0)->MinX(), 1.0f);
    EXPECT_EQ(m.R_Zoom(0)->MaxY2(), 6.0f);
}

TEST(clsRawData, AGraphIndexOutsideZeroToTwoThrowsAndChangesNothing)
{
    test::ScopedSettingsFolder settings;
    clsRawData m;
    // Graph 0's current range is set so that a zoom-out that went through for a bad index would
    // have something to change.
    SetRange(*m.R_Current(0), 40.0f, 60.0f, 40.0f, 60.0f, 40.0f, 60.0f);
    const QList<qint32> axes = AxisVariables(m);
    // Every index outside 0..2 must throw std::out_of_range, from each getter and setter and from
    // UpdateZoom_ZoomOut, and must leave the model unchanged afterwards.
    for (const qint32 index : {3, -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(m.VarY1(index), std::out_of_range);
        EXPECT_THROW(m.VarY1(index, 1), std::out_of_range);
        EXPECT_THROW(m.VarY2(index), std::out_of_range);
        EXPECT_THROW(m.VarY2(index, 1), std::out_of_range);
        EXPECT_THROW(m.UseZoom(index), std::out_of_range);
        EXPECT_THROW(m.UseZoom(index, true), std::out_of_range);
        EXPECT_THROW(m.R_Data(index), std::out_of_range);
        EXPECT_THROW(m.R_Graph(index), std::out_of_range);
        EXPECT_THROW(m.R_Zoom(index), std::out_of_range);
        EXPECT_THROW(m.R_Current(index), std::out_of_range);
        EXPECT_THROW(m.UpdateZoom_ZoomOut(index), std::out_of_range);
    }
    EXPECT_EQ(AxisVariables(m), axes);
    for (qint32 i = 0; i < 3; ++i) {
        EXPECT_FALSE(m.UseZoom(i));
        EXPECT_FALSE(m.R_Zoom(i)->IsSet());
        EXPECT_EQ(m.R_Zoom(i)->MaxX(), 0.0f);
    }
}

TEST(clsRawData, SwitchesCaptionAndKeys)
{
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    InitLanguageStrings();
    clsRawData m;
    // SetupShowShadedData sets the switch together with both H limits, and the Clear below leaves
    // the switch on.
    m.SetupShowShadedData(true, 12.5f, 80.0f);
    EXPECT_TRUE(m.ShowShadedData());
    EXPECT_EQ(m.HMin(), 12.5f);
    EXPECT_EQ(m.HMax(), 80.0f);
    // HandleKeyDown(46, 0) reports the key as not handled.
    EXPECT_FALSE(m.HandleKeyDown(46, 0));
    m.Clear(); // nothing to empty
    EXPECT_TRUE(m.ShowShadedData());

    // The caption follows gCurrentLanguageId, which has to be set after InitLanguageStrings has
    // loaded the text tables.
    gCurrentLanguageId = 9;
    EXPECT_EQ(m.TabCaption(), QStringLiteral("Raw Data"));
    gCurrentLanguageId = 1031;
    EXPECT_EQ(m.TabCaption(), QStringLiteral("Rohdaten"));
}

TEST(clsRawData, GraphLinkSessionClearAndLiveCount)
{
    test::ScopedSettingsFolder settings;
    // The live count is read before the model is made: it rises by one while the model exists and
    // returns to this value once the model is gone.
    const qint32 live = LiveObjectCounts::Count(QStringLiteral("clsRawData"));
    {
        auto m = std::make_shared<clsRawData>();
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsRawData")), live + 1);
        auto graph = std::make_shared<clsGraph>();
        m->Graph(graph);
        EXPECT_EQ(m->Graph(), graph);
        // The model does not keep its graph alive.
        graph.reset();
        EXPECT_EQ(m->Graph(), nullptr);

        graph = std::make_shared<clsGraph>();
        m->Graph(graph);
        const auto all = m->CollDataSets_All();
        const auto selected = m->CollDataSets_Selected();
        // Master_ClearSession drops the graph link and replaces the All and Selected collections
        // with new ones, leaving Default empty.
        m->Master_ClearSession();
        EXPECT_EQ(m->Graph(), nullptr);
        // New, empty collections.
        EXPECT_NE(m->CollDataSets_All(), all);
        EXPECT_NE(m->CollDataSets_Selected(), selected);
        EXPECT_TRUE(m->CollDataSets_Default()->IsEmpty());
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsRawData")), live);
}
