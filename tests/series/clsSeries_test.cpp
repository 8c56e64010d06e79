// Series: the new-series defaults, marker size, the shear-cell plotting options
// that follow the graph, the pens' back links, and the fit and data-set
// collectors over a real series.
#include "SeriesTestSupport.h"

#include "settings/modGlobals.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsSeriesAnalysis_Fit.h"

#include <QSet>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

// Each test gets the graph and the import, step and point helpers of the series session fixture.
class SeriesTest : public test::SeriesSessionTest {};

} // namespace

TEST_F(SeriesTest, NewSeriesDefaults)
{
    clsSeries series;
    // The UID is the prefix "SERIES_" followed by the object number, and that number finds the
    // same object again.
    EXPECT_EQ(series.UID(), QStringLiteral("SERIES_") + QString::number(series.UIDNumber()));
    EXPECT_EQ(clsSeries::FromObjectId(series.UIDNumber()), &series);
    clsSeries other;
    // A second series gets a different UID, so numbers are not shared between live series.
    EXPECT_NE(other.UID(), series.UID());
    EXPECT_EQ(series.ObjectType(), 2048);

    // The table is checked with SCOPED_TRACE, so a failing flag is reported by name.
    struct Flag { const char* name; bool value; bool expected; };
    // Read through references to the series' own setup and plotting records, not through the
    // accessors.
    const clsSeries::SCSetupRecord& setup = series.SCSetup();
    const clsSeries::SCPlottingOptionsRecord& plot = series.SCPlottingOptions();
    const Flag flags[] = {
        {"Dirty", series.Dirty(), true},
        {"PrimaryAxis", series.PrimaryAxis(), true},
        {"SeriesNameFromDefault", series.SeriesNameFromDefault(), true},
        {"SeriesColourIndexDefault", series.SeriesColourIndexDefault(), true},
        {"LinkPensToLinePen", series.LinkPensToLinePen(), true},
        {"ErrorBarsYVisible", series.ErrorBarsYVisible(), true},
        {"SeriesIsNew", series.SeriesIsNew(), true},
        {"PreShear_FromAverage", setup.PreShear_FromAverage, true},
        {"UseDefaults", plot.UseDefaults, true},
        {"ShearTest_ProRatingOn", plot.ShearTest_ProRatingOn, true},
        {"Show_PreShear", plot.Show_PreShear, true},
        {"ErrorBarsXVisible", series.ErrorBarsXVisible(), false},
        {"SmoothLine", series.SmoothLine(), false},
        {"GroupPointValues", series.GroupPointValues(), false},
        {"PointStylesSet", series.PointStylesSet(), false},
        {"Selected", series.Selected(), false},
        {"TrendLineShow", series.TrendLineShow(), false},
        {"RecalcPending", series.RecalcPending(), false},
        {"SCCalcBusy", series.SCCalcBusy(), false},
        {"SCCalcFailed", series.SCCalcFailed(), false},
        {"SCMohr1Done", series.SCMohr1Done(), false},
        {"SCMohr2Done", series.SCMohr2Done(), false},
        {"Show_PreShear_ErrorBarX", plot.Show_PreShear_ErrorBarX, false},
        {"Show_YieldLoci", plot.Show_YieldLoci, false},
        {"Show_Mohr2", plot.Show_Mohr2, false},
        {"PS_Translate", plot.PS_Translate, false},
        {"PS_ShowDataClusters", plot.PS_ShowDataClusters, false},
        {"TC_Mohr1OK", series.TC_Mohr1OK(), false},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.value, f.expected);
    }
    EXPECT_EQ(series.PointSize(), 2.0F);
    EXPECT_EQ(series.XOffSet(), 0.0F);
    EXPECT_EQ(series.PointCount(), 0);
    EXPECT_EQ(series.SC_PreShearSinglePointIndex(), 0);
    EXPECT_FALSE(series.Trendline());
    EXPECT_EQ(series.OwnerGraph(), nullptr);
    // Both of these defaults are -1, not 0.
    EXPECT_EQ(series.AveragingMethod(), -1);
    EXPECT_EQ(series.HMin(), -1.0F);

    // Five separate pens of colour 0, width 0.6, solid, linked back to the series.
    const QList<std::shared_ptr<clsGDIPen>> pens{series.LinePen(), series.PointPen(), series.ErrorBarsPen(),
                                                 series.SCMohrPen(), series.FitLinePen()};
    // The pen pointers go into a set, so five distinct objects prove that no two of the pens are
    // the same shared pen.
    QSet<const clsGDIPen*> distinct;
    for (const auto& pen : pens) {
        ASSERT_TRUE(pen);
        distinct.insert(pen.get());
        EXPECT_EQ(pen->LinkedSeries(), &series);
        EXPECT_EQ(pen->ColourIndex(), 0);
        EXPECT_FLOAT_EQ(pen->PenWidth(), 0.6F);
        EXPECT_EQ(pen->PenDashStyle(), 0);
    }
    EXPECT_EQ(distinct.size(), 5);
    ASSERT_TRUE(series.PointFillBrush());
    // The fill brush's two colour slots start at 1 and 5, unlike the pens' 0.
    EXPECT_EQ(series.PointFillBrush()->ColourIndex(0), 1);
    EXPECT_EQ(series.PointFillBrush()->ColourIndex(1), 5);

    // Identity texts: stored as given, read trimmed, an empty one as "(Blank)".
    series.SeriesIDStr(QStringLiteral(" 5 kPa "));
    EXPECT_EQ(series.SeriesIDStr(), QStringLiteral("5 kPa"));
    EXPECT_EQ(series.SeriesIDStrStored(), QStringLiteral(" 5 kPa "));
    // A null string is stored and reads back as the "(Blank)" text.
    series.SeriesIDStr(QString());
    EXPECT_EQ(series.SeriesIDStr(), QStringLiteral("(Blank)"));
}

TEST_F(SeriesTest, PointSizeAndOffset)
{
    clsSeries series;
    struct Case { float set; float expected; };
    // The size is clamped to 0–20 mm, inclusive at both ends: -3 becomes 0, 25 becomes 20, and 7.5
    // stays 7.5. The half-size follows the clamped value.
    const Case cases[] = {{-3.0F, 0.0F}, {25.0F, 20.0F}, {20.0F, 20.0F}, {0.0F, 0.0F}, {7.5F, 7.5F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        series.PointSize(c.set);
        EXPECT_EQ(series.PointSize(), c.expected);
        EXPECT_EQ(series.PointSizeHalf(), c.expected / 2.0F);
    }

    // A new offset reaches the points only when they are recalculated.
    auto user = std::make_shared<clsDataPoint>();
    // A user value with x = 3 and y = 1, so the shift is easy to see on x.
    user->SetZZValues(3.0F, 1.0F, QStringLiteral("u"));
    auto point = AddPoint(series, 0, {user});
    EXPECT_EQ(point->XValue_Shifted(), 3.0F);
    series.XOffSet(5.0F);
    EXPECT_EQ(series.XOffSet(), 5.0F);
    // Setting the offset does not move existing points.
    EXPECT_EQ(point->XValue_Shifted(), 3.0F);
    series.RecalculatePoints();
    // After recalculation the shifted x is 3 + 5 = 8, and the real x keeps the unshifted 3.
    EXPECT_EQ(point->XValue_Shifted(), 8.0F);
    EXPECT_EQ(point->XValue_Real(), 3.0F);
}

TEST_F(SeriesTest, PlottingOptionsFollowTheGraphUntilSet)
{
    using Get = bool (clsSeries::*)() const;
    using Set = void (clsSeries::*)(bool);
    using GraphSet = void (clsGraph::*)(bool);
    // Member pointers let one loop run the same sequence for every option pair of series and
    // graph.
    struct Option { const char* name; Get get; Set set; GraphSet graphSet; bool initial; };
    const Option options[] = {
        {"ProRatingOn", &clsSeries::SCShearTest_ProRatingOn, &clsSeries::SCShearTest_ProRatingOn,
         &clsGraph::SC_ShearTest_ProRatingOn, true},
        {"ShowPreShear", &clsSeries::SCShowPreShear, &clsSeries::SCShowPreShear, &clsGraph::SC_ShowPreShear, true},
        {"ErrorBarX", &clsSeries::SC_ShowPreShear_ErrorBarX, &clsSeries::SC_ShowPreShear_ErrorBarX,
         &clsGraph::SC_ShowPreShear_ErrorBarX, false},
        {"ErrorBarY", &clsSeries::SC_ShowPreShear_ErrorBarY, &clsSeries::SC_ShowPreShear_ErrorBarY,
         &clsGraph::SC_ShowPreShear_ErrorBarY, false},
        {"YieldLoci", &clsSeries::SCShowYieldLoci, &clsSeries::SCShowYieldLoci, &clsGraph::SC_ShowYieldLoci, false},
        {"ThroughOrigin", &clsSeries::SCShowYieldLoci_ForceThroughOrigin,
         &clsSeries::SCShowYieldLoci_ForceThroughOrigin, &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin, false},
        {"AIF_Effective", &clsSeries::SCShowAIF_Effective, &clsSeries::SCShowAIF_Effective,
         &clsGraph::SC_ShowAIF_Effective, false},
        {"AIF_Steady", &clsSeries::SCShowAIF_Steady, &clsSeries::SCShowAIF_Steady, &clsGraph::SC_ShowAIF_Steady, false},
        {"Mohr1", &clsSeries::SCShowMohr1, &clsSeries::SCShowMohr1, &clsGraph::SC_ShowMohr1, false},
        {"Mohr2", &clsSeries::SCShowMohr2, &clsSeries::SCShowMohr2, &clsGraph::SC_ShowMohr2, false},
        {"PS_Translate", &clsSeries::SCPS_Translate, &clsSeries::SCPS_Translate, &clsGraph::SC_PS_Translate, false},
    };
    for (const Option& o : options) {
        SCOPED_TRACE(o.name);
        // A fresh graph and series for each option, so an override set in one round cannot leak
        // into the next.
        clsGraph g;
        clsSeries series;
        series.OwnerGraph(&g);
        (g.*o.graphSet)(!o.initial);
        // While the series uses the defaults, it reads each option from its owner graph.
        EXPECT_EQ((series.*o.get)(), !o.initial);
        (g.*o.graphSet)(o.initial);
        EXPECT_EQ((series.*o.get)(), o.initial);
        // Setting the value the series already holds changes nothing.
        (series.*o.set)(o.initial);
        // Setting the value the series already shows keeps the defaults in use, so the series goes
        // on following the graph.
        EXPECT_TRUE(series.SCUseDefaults());
        (g.*o.graphSet)(!o.initial);
        EXPECT_EQ((series.*o.get)(), !o.initial);
        // A different value is the series' own from then on.
        (series.*o.set)(!o.initial);
        // Setting a different value turns the defaults off for the whole record, and later graph
        // changes no longer reach this option.
        EXPECT_FALSE(series.SCUseDefaults());
        (g.*o.graphSet)(o.initial);
        EXPECT_EQ((series.*o.get)(), !o.initial);
    }
}

TEST_F(SeriesTest, NoPenOrPointKeepsADeadSeries)
{
    // The pen and the point are held outside the series' scope, so they outlive it.
    std::shared_ptr<clsGDIPen> pen;
    std::shared_ptr<clsSeriesPoint> point;
    {
        clsSeries series;
        pen = series.FitLinePen();
        point = AddPoint(series, 0, {});
        ASSERT_EQ(pen->LinkedSeries(), &series);
        ASSERT_EQ(point->OwnerSeries(), &series);
        // Selecting a point marks its series as selected.
        point->Selected(true);
        EXPECT_TRUE(series.Selected());
    }
    // Destroying the series clears both back links to null rather than leaving them pointing at
    // the dead series.
    EXPECT_EQ(pen->LinkedSeries(), nullptr);
    EXPECT_EQ(point->OwnerSeries(), nullptr);
    // A point without a series still calculates.
    EXPECT_EQ(point->XValue_Shifted(), 0.0F);
}

TEST_F(SeriesTest, FitAndDataSetCollectorsOverARealSeries)
{
    // Version code 31, with three equal traverses numbered 1 to 3. Only the first and third steps
    // are marked for auto-import.
    DataFileBuilder b(31);
    for (qint16 i = 0; i < 3; ++i) {
        DS ds = DS::Traverse(0, 30, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    b.AppendEndOfFile();
    auto file = Import(QStringLiteral("Limestone_0017"), b);
    ASSERT_TRUE(file);
    Step(*file, 0)->AutoImport(true);
    Step(*file, 1)->AutoImport(false);
    Step(*file, 2)->AutoImport(true);

    clsSeries series;
    series.OwnerGraph(&graph);
    // y = 1 + 2x through user values, over two points.
    QList<std::shared_ptr<clsDataPoint>> users;
    // The user values lie exactly on y = 1 + 2x: (1, 3), (2, 5) and (4, 9).
    for (float x : {1.0F, 2.0F, 4.0F}) {
        users.append(std::make_shared<clsDataPoint>());
        users.back()->SetZZValues(x, 1.0F + 2.0F * x, QStringLiteral("u"));
    }
    // The first point averages to (1.5, 4), which is still on the line; the second point is (4,
    // 9).
    AddPoint(series, 0, {users[0], users[1]});
    AddPoint(series, 1, {users[2]});
    AddPoint(series, 2, {users[0]}); // a pre-shear point is not fitted
    AddPoint(series, 0, {StepPoint(*file, 0), StepPoint(*file, 1)});
    AddPoint(series, 0, {StepPoint(*file, 2), StepPoint(*file, 0)});
    // Points 2, 3 and 4 are given types 2 and 5. The exact coefficients 1 and 2 require that only
    // the first two points enter the fit.
    series.Point(2)->SeriesPointType(2);
    series.Point(3)->SeriesPointType(5);
    series.Point(4)->SeriesPointType(5);

    clsSeriesAnalysis_Fit fit;
    float xMin = 0.0F;
    float xMax = 0.0F;
    // The range found spans the user x values from 1 to 4.
    ASSERT_TRUE(fit.CalculateTrendLine_Series(series, 2, xMin, xMax));
    EXPECT_EQ(xMin, 1.0F);
    EXPECT_EQ(xMax, 4.0F);
    EXPECT_NEAR(fit.Coeff(0), 1.0F, 1e-5);
    EXPECT_NEAR(fit.Coeff(1), 2.0F, 1e-5);

    KeyedCollection<clsDataSet> all;
    // Step 0 appears in two points but is collected once; items are in order of first appearance,
    // keyed from 1. With true, only the two auto-import steps remain.
    CollectSeriesDataSets(all, series, false);
    ASSERT_EQ(all.Count(), 3);
    EXPECT_EQ(all.Item(1), Step(*file, 0));
    EXPECT_EQ(all.Item(2), Step(*file, 1));
    EXPECT_EQ(all.Item(3), Step(*file, 2));
    KeyedCollection<clsDataSet> automatic;
    CollectSeriesDataSets(automatic, series, true);
    EXPECT_EQ(automatic.Count(), 2);
}

// A trend line is fitted through the values that were measured: a test step
// of a file that records no split has no bulk density (it reads 0), and its
// points are left out of the fit, not pulled in along y = 0. Each such point
// reads as not available; the file with a split gives the line alone.
TEST_F(SeriesTest, AFitLeavesOutTheValuesNobodyMeasured)
{
    // Both files are the same apart from the test-information section. The steps end at 60, 55 and
    // 50 mm and have type numbers 1 to 3.
    const auto build = [](bool split) {
        DataFileBuilder b(31);
        b.header().SplitMass = 43.1F;
        b.vessel().Diameter = 50.0F;
        b.vessel().SplitVolume = 85.0F;
        for (qint16 i = 0; i < 3; ++i) {
            DS ds = DS::Traverse(0, 40, 90.0F, 60.0F - 5.0F * i);
            ds.DSNumber = static_cast<qint16>(i + 1);
            ds.DSTypeNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        if (split)
            b.AppendTestInformation(DataFileBuilder::TestInformation{});
        b.AppendEndOfFile();
        return b;
    };
    auto measured = Import(QStringLiteral("Split_0001"), build(true));
    auto unmeasured = Import(QStringLiteral("NoSplit_0001"), build(false));
    ASSERT_TRUE(measured && unmeasured);
    // The graph's x and y choices are set before the points are added, so the points take their
    // values from those choices.
    graph.SetX1By(3, QString());
    graph.SetYBy(15, QString());
    clsSeries series;
    series.OwnerGraph(&graph);
    QList<QPointF> expected;
    // Measured and unmeasured points alternate, so even indices are the measured ones; this is
    // what the p % 2 test relies on.
    for (qint32 k = 0; k < 3; ++k) {
        AddPoint(series, 0, {StepPoint(*measured, k)});
        AddPoint(series, 0, {StepPoint(*unmeasured, k)});
    }
    for (qint32 p = 0; p < series.PointCount(); ++p) {
        SCOPED_TRACE(p);
        const auto point = series.Point(p);
        const bool split = p % 2 == 0;
        EXPECT_EQ(point->YValueAvailable(), split);
        EXPECT_EQ(point->ValAvailable(0), split);
        if (split) {
            EXPECT_GT(point->YValue_Real(), 0.0F);
            expected.append(QPointF(point->XValue_Real(), point->YValue_Real()));
        } else {
            EXPECT_EQ(point->YValue_Real(), 0.0F);
        }
    }
    // The reference fit uses only the measured points, so equality below shows the unmeasured
    // zeros were left out.
    clsSeriesAnalysis_Fit wanted;
    ASSERT_TRUE(wanted.CalculateTrendLine(expected, static_cast<qint32>(expected.size()), 2));
    clsSeriesAnalysis_Fit fit;
    float xMin = 0.0F;
    float xMax = 0.0F;
    ASSERT_TRUE(fit.CalculateTrendLine_Series(series, 2, xMin, xMax));
    // The coefficients are compared exactly, not within a tolerance, so the series fit must use
    // the same points in the same way.
    EXPECT_EQ(fit.Coeff(0), wanted.Coeff(0));
    EXPECT_EQ(fit.Coeff(1), wanted.Coeff(1));
    EXPECT_GT(fit.Coeff(1), 0.0F);

    // A point of both: the measured value alone makes its mean and count;
    // its list of values names the other "n/a", not 0.
    clsSeries both;
    both.OwnerGraph(&graph);
    // One point takes a step from each file, measured first.
    const auto point = AddPoint(both, 0, {StepPoint(*measured, 0), StepPoint(*unmeasured, 0)});
    EXPECT_TRUE(point->YValueAvailable());
    // The mixed point's y equals the measured-only point's y, so the zero is not averaged in.
    EXPECT_EQ(point->YValue_Real(), series.Point(0)->YValue_Real());
    float sd = 0.0F;
    qint32 count = 0;
    // The count is 1: only the measured value is counted.
    point->Quick_YValue(64, sd, count);
    EXPECT_EQ(count, 1);
    // Listed in the fixed order of the files' names: NoSplit before Split.
    const QString list = point->Description_ToolTip(-1);
    // The unmeasured file is listed first and shows "n/a", and no entry shows 0.
    EXPECT_TRUE(list.contains(QStringLiteral("1.   n/a    NoSplit_0001"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("1.   0"))) << list.toStdString();
}
