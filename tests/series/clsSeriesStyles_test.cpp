// Series looks and extent: the two style resets over data modes and options,
// the data extent of a series and of a list, the point's plot flags and the
// pre-shear means of a shear-test point on builder files.
#include "SeriesTestSupport.h"

#include "settings/modGlobals.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "graph/clsGraphRange.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"

#include <cmath>
#include <limits>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

class SeriesStylesTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        // The base SetUp runs first, then the three global options these tests change are saved,
        // so TearDown can write them back and no test's settings reach a later test.
        savedVaryLine = App().Opts().LineGraphVaryLineColour();
        savedVaryStyle = App().Opts().LineGraphVaryPointStyle();
        savedDerivedFrom = App().Opts().SC_PS_DerivedFrom();
    }
    void TearDown() override
    {
        // The options are restored before the base TearDown runs, mirroring the order used in
        // SetUp.
        App().Opts().LineGraphVaryLineColour(savedVaryLine);
        App().Opts().LineGraphVaryPointStyle(savedVaryStyle);
        App().Opts().SC_PS_DerivedFrom(savedDerivedFrom);
        SeriesSessionTest::TearDown();
    }

    // Builds a bare data point whose user X and Y are taken as floats and tagged "u"; the user
    // points below are made only through this helper.
    static std::shared_ptr<clsDataPoint> User(float x, float y)
    {
        auto d = std::make_shared<clsDataPoint>();
        d->SetZZValues(x, y, QStringLiteral("u"));
        return d;
    }

    // A normal point of user values, calculated once.
    std::shared_ptr<clsSeriesPoint> UserPoint(clsSeries& series, const QList<QPointF>& values)
    {
        QList<std::shared_ptr<clsDataPoint>> users;
        for (const QPointF& v : values)
            users.append(User(static_cast<float>(v.x()), static_cast<float>(v.y())));
        // The point is always of the normal type, whatever the test later does with it.
        auto point = AddPoint(series, clsSeriesPoint::TypeNormal, users);
        // The returned value is thrown away; the call is made only so that the point computes its
        // values now, before the test reads or overwrites them.
        point->YValue_Shifted();
        return point;
    }

    // These hold each option's value from before the test and are only read back in TearDown.
    bool savedVaryLine = false;
    bool savedVaryStyle = false;
    qint32 savedDerivedFrom = 0;
};

// The colour index and width a replaced pen must have; the dash style is checked separately and is
// always expected to be 0.
struct PenLook {
    qint32 colour;
    float width;
};

// Each row gives the graph's data mode, the reset's force flag, the series colour flags and the
// two colour options, and names which of the five pens and which point brush the reset should
// leave behind.
TEST_F(SeriesStylesTest, ResetStylesColoursOverDataModesAndOptions)
{
    // Series colour index 3: the series colour is palette index 51.
    enum BrushOutcome { Unchanged, Gradient, SolidFromSeries, KeptLoaded };
    // pensReplaced says whether all five pens must be new objects; when it is false the PenLook
    // values are never read.
    struct Case {
        const char* name;
        qint32 dataMode;
        bool force;
        bool colourDefault;
        bool varyLine;
        qint32 coloursFrom;
        bool justLoaded;
        bool pensReplaced;
        PenLook line, point, errors, mohr, fit;
        BrushOutcome brush;
    };
    // s06 is the series colour 51 at width 0.6 and b06 is colour 48 at width 0.6; none only fills
    // the row in which the pens are expected to stay the same.
    const PenLook s06{51, 0.6F}, b06{48, 0.6F}, none{0, 0.0F};
    // Only mode 1 with a user colour and no force keeps the old pens. Mode 2 always gives pens
    // 7/31/7 at 0.3 and series-coloured Mohr and fit pens at 0.4. The brush depends on
    // coloursFrom: 0 gives a gradient, 1 gives a solid series fill unless the brush was just
    // loaded, and 2 leaves it alone.
    const Case cases[] = {
        {"mode 1, default colour", 1, false, true, true, 0, false, true, s06, s06, s06, s06, s06, Unchanged},
        {"mode 1, user colour, not forced", 1, false, false, true, 0, false, false, none, none, none, none, none,
         Unchanged},
        {"mode 1, user colour, forced", 1, true, false, true, 0, false, true, s06, s06, s06, s06, s06, Unchanged},
        {"mode 1, one line colour", 1, false, true, false, 0, false, true, b06, b06, b06, b06, b06, Unchanged},
        {"mode 0, series colour", 0, false, false, true, 0, false, true, s06, s06, s06, s06, s06, Unchanged},
        {"mode 5, one line colour", 5, false, false, false, 1, false, true, b06, b06, b06, b06, b06, Unchanged},
        {"mode 2, bars from 0", 2, false, false, false, 0, false, true, {7, 0.3F}, {31, 0.3F}, {7, 0.3F},
         {51, 0.4F}, {51, 0.4F}, Gradient},
        {"mode 2, bars from 1", 2, false, false, false, 1, false, true, {7, 0.3F}, {31, 0.3F}, {7, 0.3F},
         {51, 0.4F}, {51, 0.4F}, SolidFromSeries},
        {"mode 2, bars from 1, just loaded", 2, false, false, false, 1, true, true, {7, 0.3F}, {31, 0.3F},
         {7, 0.3F}, {51, 0.4F}, {51, 0.4F}, KeptLoaded},
        {"mode 2, bars from 2", 2, true, true, true, 2, false, true, {7, 0.3F}, {31, 0.3F}, {7, 0.3F},
         {51, 0.4F}, {51, 0.4F}, Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh graph is made per row, so the data mode and the bar colour source cannot carry
        // over from one row to the next.
        clsGraph g;
        g.Init(nullptr, c.dataMode, nullptr, nullptr);
        g.BarGraphColoursFrom(c.coloursFrom);
        App().Opts().LineGraphVaryLineColour(c.varyLine);
        clsSeries series;
        series.OwnerGraph(&g);
        series.SeriesColourIndex(3);
        series.SeriesColourIndexDefault(c.colourDefault);
        // Point styles are marked as set, so the colour reset does not also reset them, and any
        // brush change comes from the colour rules alone.
        series.PointStylesSet(true);
        series.PointFillBrush()->XML_JustBeenLoaded(c.justLoaded);
        // Both the brush and the pens are saved as pointers, so each check after the reset
        // compares object identity, not looks.
        const auto oldBrush = series.PointFillBrush();
        const std::shared_ptr<clsGDIPen> oldPens[] = {series.LinePen(), series.PointPen(), series.ErrorBarsPen(),
                                                      series.SCMohrPen(), series.FitLinePen()};

        series.ResetStyles_Colours(c.force);

        const std::shared_ptr<clsGDIPen> pens[] = {series.LinePen(), series.PointPen(), series.ErrorBarsPen(),
                                                   series.SCMohrPen(), series.FitLinePen()};
        const PenLook looks[] = {c.line, c.point, c.errors, c.mohr, c.fit};
        // Each replaced pen must be a new object with the row's colour and width and a dash style
        // of 0.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            if (!c.pensReplaced) {
                EXPECT_EQ(pens[i], oldPens[i]);
                continue;
            }
            EXPECT_NE(pens[i], oldPens[i]);
            EXPECT_EQ(pens[i]->ColourIndex(), looks[i].colour);
            EXPECT_FLOAT_EQ(pens[i]->PenWidth(), looks[i].width);
            EXPECT_EQ(pens[i]->PenDashStyle(), 0);
            // A pen must also differ from every earlier pen in the array, so no two of the five
            // slots share one object.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(pens[i], pens[j]);
        }
        const auto brush = series.PointFillBrush();
        switch (c.brush) {
        case Unchanged:
            EXPECT_EQ(brush, oldBrush);
            break;
        // The just-loaded brush survives the reset, but the reset clears its loaded flag.
        case KeptLoaded:
            EXPECT_EQ(brush, oldBrush);
            EXPECT_FALSE(brush->XML_JustBeenLoaded());
            break;
        // Bars coloured from source 0 get a two-colour gradient brush (colours 7 and 47) with
        // colours disabled.
        case Gradient:
            ASSERT_NE(brush, oldBrush);
            EXPECT_EQ(brush->BrushIndex(), 1);
            EXPECT_EQ(brush->BrushMode(), 1);
            EXPECT_EQ(brush->ColourIndex(0), 7);
            EXPECT_EQ(brush->ColourIndex(1), 47);
            EXPECT_TRUE(brush->ShowGradients());
            EXPECT_TRUE(brush->DisableColours());
            break;
        // Bars coloured from source 1 get a solid brush in the series colour 51, with a second
        // colour of 0 and fills disabled.
        case SolidFromSeries:
            ASSERT_NE(brush, oldBrush);
            EXPECT_EQ(brush->BrushIndex(), 1);
            EXPECT_EQ(brush->BrushMode(), 0);
            EXPECT_EQ(brush->ColourIndex(0), 51);
            EXPECT_EQ(brush->ColourIndex(1), 0);
            EXPECT_FALSE(brush->ShowGradients());
            EXPECT_TRUE(brush->DisableFills());
            break;
        }
    }
}

TEST_F(SeriesStylesTest, CopiedPensAreSeparateAndPointStylesResetOnce)
{
    clsGraph g;
    g.Init(nullptr, 1, nullptr, nullptr);
    clsSeries series;
    series.OwnerGraph(&g);
    // A forced reset on a mode 1 graph gives every pen its own object. Widening the line pen or
    // recolouring the point pen therefore leaves the other pens at 0.6 and not at colour 9.
    series.ResetStyles_Colours(true);
    series.LinePen()->PenWidth(2.5F);
    series.PointPen()->ColourIndex(9);
    EXPECT_FLOAT_EQ(series.PointPen()->PenWidth(), 0.6F);
    for (const auto& pen : {series.ErrorBarsPen(), series.SCMohrPen(), series.FitLinePen()}) {
        EXPECT_FLOAT_EQ(pen->PenWidth(), 0.6F);
        EXPECT_NE(pen->ColourIndex(), 9);
    }
    // The setters keep the object itself, so one pen can be shared.
    series.FitLinePen(series.LinePen());
    EXPECT_EQ(series.FitLinePen(), series.LinePen());

    // The first reset set the point styles; a later one leaves them alone.
    EXPECT_TRUE(series.PointStylesSet());
    // A custom style and size are set after the first reset, so a second forced reset can be seen
    // leaving them unchanged.
    series.PointStyle(4);
    series.PointSize(7.0F);
    series.ResetStyles_Colours(true);
    EXPECT_EQ(series.PointStyle(), 4);
    EXPECT_EQ(series.PointSize(), 7.0F);
    // Styles never set (a series loaded without them): the reset gives them.
    series.PointStylesSet(false);
    // A user colour with no force keeps the pens (as in the table above), yet the point styles are
    // still reset because they are marked as not set; the size goes back to 2.
    series.SeriesColourIndexDefault(false);
    series.ResetStyles_Colours(false);
    EXPECT_TRUE(series.PointStylesSet());
    EXPECT_EQ(series.PointSize(), 2.0F);
}

TEST_F(SeriesStylesTest, ResetStylesPointByColourIndexAndDataMode)
{
    clsGraph lineGraph;
    lineGraph.Init(nullptr, 1, nullptr, nullptr);
    // With point styles varying on a line graph, the style follows the colour index in a cycle of
    // five: index 5 gives 0 and index 6 gives 1.
    App().Opts().LineGraphVaryPointStyle(true);
    const qint32 expected[] = {0, 1, 2, 3, 4, 0, 1};
    for (qint32 index = 0; index <= 6; ++index) {
        SCOPED_TRACE(index);
        clsSeries series;
        series.OwnerGraph(&lineGraph);
        series.SeriesColourIndex(index);
        // The size is set to 9 beforehand so that the reset back to 2 can be seen.
        series.PointSize(9.0F);
        series.ResetStyles_Point();
        EXPECT_EQ(series.PointStyle(), expected[index]);
        EXPECT_EQ(series.PointSize(), 2.0F);
        EXPECT_TRUE(series.PointStylesSet());
        const auto brush = series.PointFillBrush();
        EXPECT_FALSE(brush->ShowGradients());
        EXPECT_EQ(brush->BrushIndex(), 0);
        EXPECT_EQ(brush->BrushMode(), 0);
        // Every reset point brush is a plain solid fill in colour 47, whatever the colour index.
        EXPECT_EQ(brush->ColourIndex(0), 47);
        EXPECT_EQ(brush->ColourIndex(1), 0);
    }
    // With varying off, index 3 still gets style 0.
    App().Opts().LineGraphVaryPointStyle(false);
    clsSeries plain;
    plain.OwnerGraph(&lineGraph);
    plain.SeriesColourIndex(3);
    plain.ResetStyles_Point();
    EXPECT_EQ(plain.PointStyle(), 0);

    // The graph's own parameter points keep their styles.
    clsGraph parameterGraph;
    // On a mode 2 graph the reset keeps the style, the size and the brush object, but still marks
    // the styles as set.
    parameterGraph.Init(nullptr, 2, nullptr, nullptr);
    clsSeries own;
    own.OwnerGraph(&parameterGraph);
    own.PointStyle(3);
    own.PointSize(6.0F);
    const auto brush = own.PointFillBrush();
    own.ResetStyles_Point();
    EXPECT_EQ(own.PointStyle(), 3);
    EXPECT_EQ(own.PointSize(), 6.0F);
    EXPECT_EQ(own.PointFillBrush(), brush);
    EXPECT_TRUE(own.PointStylesSet());
}

TEST_F(SeriesStylesTest, MaxMinXYOfOneSeries)
{
    // Averaging method 1 counts as averaged (see the plot-flag test), but every point here has a
    // single value, so none shows data clusters and only the means and SDs shape the extent.
    graph.AveragingMethod(1);
    graph.SeriesShowDataClusters(true);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Extent {
        float minX, maxX, minY, maxY;
    };
    // Each case: the points (mean X, X SD, mean Y, Y SD, visible), the error
    // bar switches and the extent.
    struct PointSpec {
        float x, sdX, y, sdY;
        bool visible;
    };
    struct Case {
        const char* name;
        QList<PointSpec> points;
        bool barsX, barsY;
        Extent expected;
    };
    // Error bars widen only their own axis: 10±2 gives X 8..12 while Y stays at 4. Hidden points
    // are skipped, and an all-hidden series still returns true but with zeros. A non-finite value
    // is dropped per coordinate, so the first point's Y of 2 still counts.
    const Case cases[] = {
        {"X error bars", {{10, 2, 4, 1, true}}, true, false, {8, 12, 4, 4}},
        {"Y error bars", {{10, 2, 4, 1, true}}, false, true, {10, 10, 3, 5}},
        {"hidden points do not count", {{1, 0, 1, 0, true}, {-50, 0, 90, 0, false}, {3, 0, -2, 0, true}}, false,
         false, {1, 3, -2, 1}},
        {"all hidden", {{5, 0, 5, 0, false}, {6, 0, 6, 0, false}}, true, true, {0, 0, 0, 0}},
        {"a value that is not finite is left out", {{kNaN, 0, 2, 0, true}, {4, 0, kNaN, 0, true}, {6, 0, 3, 0, true}},
         false, false, {4, 6, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.ErrorBarsXVisible(c.barsX);
        series.ErrorBarsYVisible(c.barsY);
        for (const PointSpec& p : c.points) {
            // Each point starts from one dummy user value at (0,0); its shifted means and SDs are
            // then overwritten with the row's numbers.
            auto point = UserPoint(series, {{0, 0}});
            point->SetPointValuesX_Shifted(p.x, p.sdX);
            point->SetPointValuesY_Shifted(p.y, p.sdY);
            point->Visible(p.visible);
        }
        // The -99 start values show that the call writes every output.
        float minX = -99, maxX = -99, minY = -99, maxY = -99;
        ASSERT_TRUE(series.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(minX, c.expected.minX);
        EXPECT_EQ(maxX, c.expected.maxX);
        EXPECT_EQ(minY, c.expected.minY);
        EXPECT_EQ(maxY, c.expected.maxY);
        // The series keeps its own X and Y ranges equal to the extent it returns, and it stops
        // counting as new once it has been measured with points.
        EXPECT_EQ(series.SeriesRangeX()->Min(), c.expected.minX);
        EXPECT_EQ(series.SeriesRangeX()->Max(), c.expected.maxX);
        EXPECT_EQ(series.SeriesRangeY()->Min(), c.expected.minY);
        EXPECT_EQ(series.SeriesRangeY()->Max(), c.expected.maxY);
        EXPECT_FALSE(series.SeriesIsNew());
    }

    // The individual values of an averaged point count as a cluster.
    clsSeries clustered;
    clustered.OwnerGraph(&graph);
    // Three values average to (3, 20); as a cluster, the extent must reach out to the single
    // values 1..5 and 10..30, so only bounds are checked.
    auto point = UserPoint(clustered, {{1, 10}, {5, 30}, {3, 20}});
    ASSERT_TRUE(point->PointPlot_ShowDataClusters());
    ASSERT_EQ(point->XValue_Shifted(), 3.0F);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    ASSERT_TRUE(clustered.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    EXPECT_LE(minX, 1.0F);
    EXPECT_GE(maxX, 5.0F);
    EXPECT_LE(minY, 10.0F);
    EXPECT_GE(maxY, 30.0F);

    // A series without points writes nothing.
    clsSeries empty;
    empty.OwnerGraph(&graph);
    minX = maxX = minY = maxY = -7.0F;
    // With no points the call returns false, leaves the -7 values in place, and the series still
    // counts as new.
    EXPECT_FALSE(empty.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(minX, -7.0F);
    EXPECT_EQ(maxX, -7.0F);
    EXPECT_EQ(minY, -7.0F);
    EXPECT_EQ(maxY, -7.0F);
    EXPECT_TRUE(empty.SeriesIsNew());
}

TEST_F(SeriesStylesTest, MaxMinXYOnABarGraphAndWithMohrCircles)
{
    // A bar graph starts X at 0 .. the number of bar groups.
    clsGraph bars;
    // Draw type 2 makes this a bar graph. Each of the three hidden points gets its own group, so
    // CreatePointGroups yields three bar groups.
    bars.GraphDrawType(2);
    auto series = bars.SeriesList().AddSeries(QStringLiteral("A"), QString(), &bars);
    for (const char* group : {"g1", "g2", "g3"}) {
        auto point = UserPoint(*series, {{1, 1}});
        point->GroupIDStr(QString::fromLatin1(group));
        point->Visible(false);
    }
    bars.SeriesList().CreatePointGroups();
    const qint32 groups = bars.SeriesList().BarGroupCount();
    ASSERT_EQ(groups, 3);
    float minX = -1, maxX = -1, minY = -1, maxY = -1;
    // X runs from 0 to the group count of 3, and Y is 0..0 because every point is hidden.
    ASSERT_TRUE(series->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(minX, 0.0F);
    EXPECT_EQ(maxX, static_cast<float>(groups));
    EXPECT_EQ(minY, 0.0F);
    EXPECT_EQ(maxY, 0.0F);

    // Circle 1 (centre 5, radius 5) starts at the origin, left of the data.
    struct Case {
        const char* name;
        qint32 type;
        bool show1, done1, show2, done2;
        bool widened;
    };
    // Only analysis types 33 and 35 widen the extent, and only when a circle is both shown and
    // found; circle 2 alone is enough.
    const Case cases[] = {
        {"shown and found", 33, true, true, false, false, true},
        {"type 35", 35, true, true, false, false, true},
        {"not shown", 33, false, true, false, false, false},
        {"not found", 33, true, false, false, false, false},
        {"another analysis type", 34, true, true, false, false, false},
        {"through circle 2", 33, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries shear;
        shear.OwnerGraph(&graph);
        shear.AnalysisTypeID(c.type);
        // The data spans X 2..8 and Y 1.8..4.2, while a circle with centre 5 and radius 5 spans X
        // 0..10 and reaches Y 5, so widening is plain to see.
        for (float x : {2.0F, 5.0F, 8.0F})
            UserPoint(shear, {{x, 1.0F + 0.4F * x}});
        shear.SCShowMohr1(c.show1);
        shear.SCShowMohr2(c.show2);
        // Both circles are given centre 5 and radius 5; only the found and shown flags change from
        // row to row.
        shear.SetMohrCircles(c.done1, 5.0F, 5.0F, c.done2, 5.0F, 5.0F);
        // The outputs are reused from the bar graph part and are overwritten on each call.
        ASSERT_TRUE(shear.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
        if (c.widened) {
            EXPECT_LE(minX, 0.0F);
            EXPECT_GE(maxX, 10.0F);
            EXPECT_GE(maxY, 5.0F);
        } else {
            EXPECT_EQ(minX, 2.0F);
            EXPECT_EQ(maxX, 8.0F);
            EXPECT_FLOAT_EQ(maxY, 1.0F + 0.4F * 8.0F);
        }
        // The series' own range keeps to the data.
        EXPECT_EQ(shear.SeriesRangeX()->Min(), 2.0F);
        EXPECT_EQ(shear.SeriesRangeX()->Max(), 8.0F);
        // Shear-cell and wall-friction series refit their locus every time.
        ASSERT_TRUE(shear.Trendline() != nullptr || (c.type != 33 && c.type != 34));
    }
}

TEST_F(SeriesStylesTest, MaxMinXYRefitsTheTrendLineAndCollectsTitles)
{
    clsSeries series;
    series.OwnerGraph(&graph);
    for (float x : {1.0F, 2.0F, 3.0F}) {
        auto p = UserPoint(series, {{x, 2.0F * x + 1.0F}});
        // All three points carry the same titles and units, so the X1 list ends up with just one
        // entry.
        p->X1Title(QStringLiteral("Stress"));
        p->X1Units(QStringLiteral("kPa"));
        p->YTitle(QStringLiteral("Energy"));
        p->YUnits(QStringLiteral("mJ"));
    }
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    clsStringList x1, x2, y1, y2;
    ASSERT_TRUE(series.MaxMinXY(minX, maxX, minY, maxY, &x1, &x2, &y1, &y2));
    // With the trend line not shown, MaxMinXY builds no fit.
    EXPECT_EQ(series.Trendline(), nullptr);
    ASSERT_EQ(x1.count(), 1);
    EXPECT_EQ(x1.StrListItem(0)->Value(), QStringLiteral("Stress"));
    EXPECT_EQ(x1.StrListItem(0)->Units(), QStringLiteral("kPa"));
    // The series is on the primary axis, so its Y title goes to the first Y list and the second
    // stays empty.
    EXPECT_EQ(y1.count(), 1);
    EXPECT_EQ(y2.count(), 0);

    // A second-order fit of y = 2x + 1 gives 21 at x = 10. Moving the series to the secondary axis
    // sends its Y title to the second Y list.
    series.TrendLineShow(true);
    series.TrendLineOrder(2);
    series.PrimaryAxis(false);
    clsStringList y1b, y2b;
    ASSERT_TRUE(series.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, &y1b, &y2b));
    ASSERT_NE(series.Trendline(), nullptr);
    EXPECT_NEAR(series.Trendline()->Fx(10.0F), 21.0F, 1e-4);
    EXPECT_EQ(y1b.count(), 0);
    EXPECT_EQ(y2b.count(), 1);
    const auto first = series.Trendline();
    // Each call builds a new trend line object instead of reusing the last one.
    ASSERT_TRUE(series.MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(series.Trendline(), first);
}

TEST_F(SeriesStylesTest, ListMinMaxXY)
{
    clsGraph g;
    clsSeriesList& list = g.SeriesList();
    clsGraphRange x, y1, y2;
    // Preset data limits on X and Y2 show that an empty list returns false and leaves the ranges
    // as they were.
    x.DataMin(-3);
    x.DataMax(33);
    y2.DataMin(-4);
    y2.DataMax(44);
    EXPECT_FALSE(list.MinMaxXY(x, y1, y2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(x.DataMin(), -3.0F);
    EXPECT_EQ(y2.DataMax(), 44.0F);

    auto a = list.AddSeries(QStringLiteral("A"), QString(), &g);
    auto b = list.AddSeries(QStringLiteral("B"), QString(), &g);
    UserPoint(*a, {{2, 10}});
    UserPoint(*a, {{4, 12}});
    UserPoint(*b, {{-1, 30}});
    UserPoint(*b, {{3, 20}});
    // Y1 covers both series (10..30) and X covers -1..4, while Y2 gets no data at all.
    ASSERT_TRUE(list.MinMaxXY(x, y1, y2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(x.DataMin(), -1.0F);
    EXPECT_EQ(x.DataMax(), 4.0F);
    EXPECT_EQ(y1.DataMin(), 10.0F);
    EXPECT_EQ(y1.DataMax(), 30.0F);
    EXPECT_TRUE(y2.HasNoData());

    // A series on the secondary axis fills Y2 alone; an empty series adds nothing.
    b->PrimaryAxis(false);
    // Series C has no points, and the ranges below match those of A and B alone.
    list.AddSeries(QStringLiteral("C"), QString(), &g);
    ASSERT_TRUE(list.MinMaxXY(x, y1, y2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(y1.DataMin(), 10.0F);
    EXPECT_EQ(y1.DataMax(), 12.0F);
    EXPECT_EQ(y2.DataMin(), 20.0F);
    EXPECT_EQ(y2.DataMax(), 30.0F);
    // X still spans both series, even though B now sits on the secondary axis.
    EXPECT_EQ(x.DataMin(), -1.0F);
}

// Every combination of the four point types, averaging methods 0 to 4, counts of 0, 1 or 3 user
// values, and the two cluster switches is checked against one rule.
TEST_F(SeriesStylesTest, PlotFlagsOverTypesMethodsCountsAndSwitches)
{
    const qint32 types[] = {clsSeriesPoint::TypeNormal, clsSeriesPoint::TypeShearTest, clsSeriesPoint::TypePreShear,
                            clsSeriesPoint::TypeWallFriction};
    for (qint32 type : types) {
        for (qint32 method = 0; method <= 4; ++method) {
            // A point made with no user values still reports one value, as the assertion on
            // ValCount shows.
            for (qint32 values : {0, 1, 3}) {
                for (int switches = 0; switches < 4; ++switches) {
                    const bool seriesClusters = (switches & 1) != 0;
                    const bool preShearClusters = (switches & 2) != 0;
                    SCOPED_TRACE(testing::Message() << "type " << type << " method " << method << " values "
                                                    << values << " switches " << switches);
                    clsGraph g;
                    g.AveragingMethod(method);
                    g.SeriesShowDataClusters(seriesClusters);
                    g.SC_PS_ShowDataClusters(preShearClusters);
                    clsSeries series;
                    series.OwnerGraph(&g);
                    QList<std::shared_ptr<clsDataPoint>> users;
                    for (qint32 i = 0; i < values; ++i)
                        users.append(User(float(i), float(i)));
                    auto point = AddPoint(series, clsSeriesPoint::TypeNormal, users);
                    // The values are computed while the point is still normal, and only then is
                    // its type changed.
                    point->XValue_Shifted();
                    point->SeriesPointType(type);
                    ASSERT_EQ(point->ValCount(), std::max(values, 1));

                    // Methods 0 and 2 do not average.
                    const bool averaged = method != 0 && method != 2;
                    const bool subPoints = point->PointPlot_SubPoints();
                    const bool clusters = point->PointPlot_ShowDataClusters();
                    EXPECT_FALSE(subPoints && clusters);
                    // A point shows sub-points only when it is not averaged, is not a pre-shear
                    // point and has at least one user value. It shows clusters only when it is
                    // averaged, has two or more values and the matching switch is on. The two are
                    // never both true; for example, normal, method 1, three values and switches 1
                    // gives clusters.
                    EXPECT_EQ(subPoints, !averaged && type != clsSeriesPoint::TypePreShear && values > 0);
                    // Pre-shear points follow the graph's pre-shear cluster switch; every other
                    // type follows the series switch.
                    const bool graphSwitch = type == clsSeriesPoint::TypePreShear ? preShearClusters : seriesClusters;
                    EXPECT_EQ(clusters, averaged && values >= 2 && graphSwitch);
                }
            }
        }
    }
}

TEST_F(SeriesStylesTest, VisibilityAndErrorBarFlags)
{
    struct Case {
        qint32 type;
        bool visible, showPreShear;
        bool seriesBarsX, seriesBarsY, preShearBarsX, preShearBarsY;
        bool plotted, barX, barY;
    };
    // In these rows, type 2 is plotted only when the point is visible and pre-shears are shown,
    // and its error bars follow the pre-shear switches. Types 0, 1 and 3 are plotted when visible,
    // and their bars follow the series switches. The bar flags do not depend on visibility.
    const Case cases[] = {
        {0, true, false, true, false, false, true, true, true, false},
        {0, false, true, true, true, true, true, false, true, true},
        {1, true, false, false, true, true, false, true, false, true},
        {3, true, false, true, true, false, false, true, true, true},
        {2, true, true, true, true, false, true, true, false, true},
        {2, true, false, false, false, true, false, false, true, false},
        {2, false, true, false, false, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " visible " << c.visible << " pre-shears shown "
                                        << c.showPreShear);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.SCShowPreShear(c.showPreShear);
        series.ErrorBarsXVisible(c.seriesBarsX);
        series.ErrorBarsYVisible(c.seriesBarsY);
        series.SC_ShowPreShear_ErrorBarX(c.preShearBarsX);
        series.SC_ShowPreShear_ErrorBarY(c.preShearBarsY);
        // The point has no user values, so only its type and the series switches decide the flags.
        auto point = AddPoint(series, c.type, {});
        point->Visible(c.visible);
        EXPECT_EQ(point->PointPlot_Visible(), c.plotted);
        EXPECT_EQ(point->PointPlot_ShowErrorBarX(), c.barX);
        EXPECT_EQ(point->PointPlot_ShowErrorBarY(), c.barY);
    }
}

// Pre-shear steps at three stresses, each followed by its shear step; the
// pre-shear torque carries one spike, so its peak and its mean differ.
DataFileBuilder PreShearFile()
{
    DataFileBuilder b(31);
    const float forces[] = {9.0F, 12.0F, 15.0F};
    const float torques[] = {40.0F, 55.0F, 70.0F};
    for (qint16 k = 0; k < 3; ++k) {
        // Each pre-shear step and its shear step are built by Traverse with different arguments;
        // steps are numbered 1 to 6, with odd numbers for pre-shear and even for shear.
        DS pre = DS::Traverse(12, 60, 40.0F, 38.0F);
        pre.DSNumber = static_cast<qint16>(2 * k + 1);
        for (auto& s : pre.Samples) {
            // Columns 4 and 5 of every sample hold the step's force and torque, so the force stays
            // constant within a step.
            s[4] = forces[k];
            s[5] = torques[k];
        }
        // Sample 30 alone gets 1.5 times the torque, which puts the peak at 60 for the first pair
        // and 105 for the third.
        pre.Samples[30][5] = torques[k] * 1.5F;
        DS shear = DS::Traverse(14, 60, 38.0F, 37.0F);
        shear.DSNumber = static_cast<qint16>(2 * k + 2);
        // Only the shear steps get a type number, counting 1 to 3.
        shear.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(pre);
        b.AppendDataSet(shear);
    }
    b.AppendEndOfFile();
    return b;
}

TEST_F(SeriesStylesTest, SCPreShearValueMeansThePreShearSteps)
{
    auto file = Import(QStringLiteral("PreShear_0001"), PreShearFile());
    ASSERT_TRUE(file);
    // Each shear step (item i+1) is given the step just before it as its pre-shear; pre-shear
    // steps are given none.
    for (qint32 i = 1; i + 1 <= file->DSList().Count(); i += 2)
        file->DSList().Item(i + 1)->SCPreShear(file->DSList().Item(i));
    clsSeries series;
    series.OwnerGraph(&graph);
    // The point holds the shear steps of pairs 1 and 3 and one user value.
    auto point = AddPoint(series, clsSeriesPoint::TypeShearTest,
                          {StepPoint(*file, 1), StepPoint(*file, 5), User(1.0F, 1.0F)});

    // These read each step's X1 or Y value for a value code, in the same way the point does.
    auto stepX = [&](qint32 step, qint32 code) { return Step(*file, step)->X1Value(code, QString(), nullptr, 0); };
    auto stepY = [&](qint32 step, qint32 code) {
        float lo = -1.0F, hi = -1.0F;
        return Step(*file, step)->YValue(code, lo, hi, 0);
    };
    // The builder's numbers: force and torque over the 48 mm head.
    const double r = 0.024;
    const double pi = 3.1415927;
    auto sigma = [&](double force) { return force / (pi * r * r) / 1000.0; };
    auto tau = [&](double torque) { return torque / 1000.0 * 3.0 / (2.0 * pi * r * r * r) / 1000.0; };

    // The values at the peaks are measured by a pre-shear only where its
    // torque has a peak near its end: the mean is of those alone.
    const auto measured = [&](qint32 step, qint32 code) {
        // Codes other than 41 always count; code 41 counts a step only where kinematic peaks were
        // found.
        return code != 41 || Step(*file, step)->KinematicPeaksFound();
    };
    struct Case {
        qint32 derivedFrom, xCode, yCode;
    };
    // Each source option is paired with the X and Y codes its mean is expected to use.
    const Case cases[] = {{0, 16, 17}, {1, 18, 18}, {2, 40, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.derivedFrom);
        App().Opts().SC_PS_DerivedFrom(c.derivedFrom);
        float sumX = 0.0F;
        float sumY = 0.0F;
        qint32 steps = 0;
        // Only the pre-shear steps of the point's two shear steps are summed, and each counted
        // step adds to both sums.
        for (const qint32 step : {0, 4}) {
            if (!measured(step, c.yCode))
                continue;
            sumX += stepX(step, c.xCode);
            sumY += stepY(step, c.yCode);
            ++steps;
        }
        // At least one step must count, or the expected mean would divide by zero.
        ASSERT_GT(steps, 0);
        // The -5 start value shows whether the call writes the normal value.
        float normal = -5.0F;
        const float shear = point->SC_PreShearValue(normal);
        EXPECT_FLOAT_EQ(shear, sumY / static_cast<float>(steps));
        EXPECT_FLOAT_EQ(normal, sumX / static_cast<float>(steps));
        // Constant forces: every source reads the force the builder wrote.
        if (c.derivedFrom != 2) {
            EXPECT_NEAR(normal, (sigma(9.0) + sigma(15.0)) / 2.0, 1e-3);
        }
        // Source 0 takes each step's peak torque: the spike.
        if (c.derivedFrom == 0) {
            EXPECT_NEAR(shear, (tau(60.0) + tau(105.0)) / 2.0, 1e-3);
            // The mean of code 18 differs from this, which shows that source 0 does not fall back
            // to source 1's value.
            EXPECT_NE(shear, (stepY(0, 18) + stepY(4, 18)) / 2.0F);
        }
    }

    // Any other source skips every data point; so does a point of another
    // type and one whose steps have no pre-shear.
    App().Opts().SC_PS_DerivedFrom(3);
    float normal = -5.0F;
    EXPECT_EQ(point->SC_PreShearValue(normal), 0.0F);
    EXPECT_EQ(normal, -5.0F);
    App().Opts().SC_PS_DerivedFrom(1);
    // A normal point returns 0 even though its step has a pre-shear.
    auto normalPoint = AddPoint(series, clsSeriesPoint::TypeNormal, {StepPoint(*file, 1)});
    EXPECT_EQ(normalPoint->SC_PreShearValue(normal), 0.0F);
    EXPECT_EQ(normal, -5.0F);
    // Step 0 is a pre-shear step that was never given a pre-shear of its own, so this shear-test
    // point has nothing to average.
    auto lonely = AddPoint(series, clsSeriesPoint::TypeShearTest, {StepPoint(*file, 0), User(2.0F, 2.0F)});
    EXPECT_EQ(lonely->SC_PreShearValue(normal), 0.0F);
    EXPECT_EQ(normal, -5.0F);
}

} // namespace
