// A graph's series building over real data points of builder files: which
// points it plots, which series and series point each lands in, what the graph
// takes over from its first typed series, the bar keys, the point values with
// the other-graph flag, the automatic axis titles, the height-range dialog and
// file removal.
#include "../series/SeriesTestSupport.h"

#include "datafile/DataFileRecords.h"
#include "foundation/modGeneral.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphText.h"
#include "datafile/clsEqn.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/ScopedLocale.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

// A data group that hands out its lists and main graph and counts how often the
// graph reads its point list (once per rebuild of a line graph in data mode 1).
class GroupFake : public IGraphDataGroup {
public:
    // The group's data point list, handed out by DataPointList; tests fill and clear it between
    // cases, and every graph a test builds on this group reads the same list.
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    // Handed out by EquationPointList; AddToGroup puts a file's equation points here, and the
    // bar-graph test puts its grouped equation here by hand.
    std::shared_ptr<clsDataPointList> Equations = std::make_shared<clsDataPointList>();
    // Handed out by GetMainGraph; null means the group has no main graph, and tests reset it to
    // null before the graph it points at is destroyed.
    clsGraph* Main = nullptr;
    // Mutable because DataPointList is const; the height-range test zeroes it before EditHRanges
    // so the count it reads afterwards equals the number of rebuilds.
    mutable qint32 PointListReads = 0;

    std::shared_ptr<clsDataPointList> DataPointList() const override
    {
        ++PointListReads;
        return Points;
    }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return Equations; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    const QString& DataGroupName() const override { return Name; }
    clsGraph* GetMainGraph() const override { return Main; }
    // Returned by reference from DataGroupName, so it lives as long as the fake; no test here sets
    // it.
    QString Name;
    // The graph's notifications to its group are accepted and ignored.
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

// A height-range dialog that records the points it was opened on.
class HeightRangeDialog : public IGraphDialogs {
public:
    // What EditHeightRanges returns; when true the dialog also sets the graph's HMin to 10 first,
    // so an OK stands for a real edit.
    bool Answer = false;
    qint32 Opened = 0;
    // Addresses of the points the dialog was last opened on, compared only by identity with the
    // graph's data-set values.
    QList<const clsDataPoint*> Points;

    bool ManageData(clsGraph&, IGraphDataGroup*) override { return false; }
    bool ManageGraph(clsGraph&) override { return false; }
    bool EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph) override
    {
        ++Opened;
        Points.clear();
        // The keyed collection is read 1-based, from 1 to Count.
        for (qint32 i = 1; i <= points.Count(); ++i)
            Points.append(points.Item(i).get());
        if (Answer)
            graph.HMin(10.0F);
        return Answer;
    }
    bool ChangeSeriesOrder(clsStringList&) override { return false; }
};

// Installs the dialog provider for the life of the object and sets it back to null on destruction,
// so a later test never reaches this test's dialog.
class ScopedDialogs {
public:
    explicit ScopedDialogs(std::shared_ptr<IGraphDialogs> dialogs) { SetGraphDialogs(std::move(dialogs)); }
    ~ScopedDialogs() { SetGraphDialogs(nullptr); }
};

// Collects the indices of every setup-changed flag that is raised, in ascending order, so
// comparing the result with a vector checks both which flags a call raised and that it raised no
// others.
std::vector<qint32> BuildingRaisedFlags(const clsGraph& g)
{
    std::vector<qint32> flags;
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i) {
        if (g.SetupChanged(i))
            flags.push_back(i);
    }
    return flags;
}

// Lowers every setup-changed flag, so a following BuildingRaisedFlags sees only what the next call
// raised.
void ClearFlags(clsGraph& g)
{
    for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
        g.SetupChanged(i, false);
}

// The flags every rebuild through HandleNewPoints is expected to raise in these tests, empty point
// lists included; a file removal that changes the graph raises flag 0 alone instead.
const std::vector<qint32> kRebuildFlags{3, 9};

// Fixture with helpers that import builder files, put their points into the one fake group, and
// make free-standing equation and user points.
class GraphBuildingTest : public test::SeriesSessionTest {
protected:
    // A file of dynamic steps, one per data-set type number given.
    std::shared_ptr<clsDataFile> StepsFile(const QString& name, const QString& batch, const QList<qint16>& typeNumbers,
                                           qint32 analysisType = 16)
    {
        DataFileBuilder b(31);
        b.header().Batch = batch;
        for (qsizetype i = 0; i < typeNumbers.size(); ++i) {
            // Every step is the same traverse; only its number and its data-set type number
            // differ.
            DS ds = DS::Traverse(0, 30, 90.0F, 30.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            ds.DSTypeNumber = typeNumbers[i];
            b.AppendDataSet(ds);
        }
        b.AppendEndOfFile();
        // Import may return null; each caller asserts on the result before using it.
        auto file = Import(name, b, analysisType);
        if (file)
            file->AnalysisTypeID(analysisType);
        return file;
    }

    // The force on the file's shear head that gives exactly this normal stress.
    static float ForceForStress(const clsDataFile& file, float stress)
    {
        // The first guess treats stress as proportional to force; float rounding can make that
        // quotient miss the stress by a few units in the last place, so the code steps 300 floats
        // down and then scans up to 600 floats upward for the first force whose stress compares
        // exactly equal. With the 25 mm blade this finds distinct forces for 5 and 5.000001 kPa,
        // which the split test needs.
        const float radius = file.BladeRadius_Initial();
        float force = stress / clsDataSet::NormalStressFromForce(1.0F, radius, 0.0F);
        for (qint32 i = 0; i < 300; ++i)
            force = std::nextafter(force, 0.0F);
        for (qint32 i = 0; i < 600; ++i) {
            if (clsDataSet::NormalStressFromForce(force, radius, 0.0F) == stress)
                return force;
            force = std::nextafter(force, 1.0e9F);
        }
        // On a miss the test records a failure and returns the last force tried.
        ADD_FAILURE() << "no force gives " << stress << " kPa";
        return force;
    }

    // Pre-shear and shear step pairs, pair k consolidated at stresses[k].
    std::shared_ptr<clsDataFile> ShearFile(const QString& name, const QList<float>& stresses, qint32 analysisType)
    {
        DataFileBuilder b(31);
        // Both steps of pair k carry data-set type number k + 1, so the pre-shear and its shear
        // share one type number.
        b.header().OriginalProgramTypeID = 32;
        b.blade().Diameter = 25.0F; // reaches 5 and 5.000001 kPa exactly
        for (qsizetype k = 0; k < stresses.size(); ++k) {
            DS pre = DS::Traverse(12, 60, 40.0F, 38.0F);
            pre.DSNumber = static_cast<qint16>(2 * k + 1);
            pre.DSTypeNumber = static_cast<qint16>(k + 1);
            DS shear = DS::Traverse(14, 60, 38.0F, 37.0F);
            shear.DSNumber = static_cast<qint16>(2 * k + 2);
            shear.DSTypeNumber = static_cast<qint16>(k + 1);
            // Sample columns 4 and 5 (force and torque, as ConstantStep below fills them) are
            // scaled by factors that grow with k: k = 0 gives 0.5 and 0.6, k = 1 gives 0.9 and
            // 0.85, so each pair's shear step reads differently.
            for (auto& s : shear.Samples) {
                s[4] *= 0.5F + 0.4F * float(k);
                s[5] *= 0.6F + 0.25F * float(k);
            }
            b.AppendDataSet(pre);
            b.AppendDataSet(shear);
        }
        b.AppendEndOfFile();
        auto file = Import(name, b, analysisType);
        if (!file)
            return nullptr;
        file->AnalysisTypeID(analysisType);
        // After import, pair k's pre-shear header gets the force for stresses[k] in Flags[6]; the
        // header is read out, changed and written back, and the shear step (0-based index 2k + 1)
        // is then linked to its pre-shear (index 2k).
        for (qsizetype k = 0; k < stresses.size(); ++k) {
            auto pre = Step(*file, static_cast<qint32>(2 * k));
            DataSetHeader h = pre->Header();
            h.Flags[6] = ForceForStress(*file, stresses[k]);
            pre->Header(h);
            Step(*file, static_cast<qint32>(2 * k + 1))->SCPreShear(pre);
        }
        return file;
    }

    // The master points of the file's steps into the group's point list, and of
    // its equations into the group's equation list.
    void AddToGroup(const clsDataFile& file)
    {
        // Walks the application's master list and keeps only the points whose file is this one by
        // identity; data-set points go to the point list, equation points to the equation list,
        // and any other kind is skipped.
        for (const auto& point : App().DataPointList()->Collection()) {
            if (point->DataFile() != &file)
                continue;
            if (point->DataPointValueType() == clsDataPoint::KindDataSet)
                group.Points->Add(point, true);
            else if (point->DataPointValueType() == clsDataPoint::KindEquation)
                group.Equations->Add(point, true);
        }
    }

    // An equation point of its own (not in the master list).
    std::shared_ptr<clsDataPoint> EquationPoint(const QString& name, const QString& units, float value,
                                                clsDataFile* file = nullptr)
    {
        // A single-valued equation wrapped in an equation-kind point; it is never in the master
        // list, so AddToGroup never finds it.
        auto equation = std::make_shared<clsEqn>();
        equation->SetSingleVal(value, name, units, QString(), file);
        auto point = std::make_shared<clsDataPoint>();
        point->DataPointValueType(clsDataPoint::KindEquation);
        point->Equation(equation);
        // The fixture keeps a reference, so the point lives until the test ends even if a graph
        // drops it.
        keep.append(point);
        return point;
    }

    // A point holding plain values and a label, of neither the data-set nor the equation kind that
    // AddToGroup sorts; kept alive the same way.
    std::shared_ptr<clsDataPoint> UserPoint(const QString& label)
    {
        auto point = std::make_shared<clsDataPoint>();
        point->SetZZValues(1.0F, 2.0F, label);
        keep.append(point);
        return point;
    }

    // The visible series ids, in the order of the graph's series list.
    static QStringList SeriesIds(const clsGraph& g)
    {
        QStringList ids;
        for (const auto& s : g.SeriesList().SeriesCollection())
            ids.append(s->SeriesIDStr());
        return ids;
    }

    // One fake group per test, shared by every graph the test builds.
    GroupFake group;
    QList<std::shared_ptr<clsDataPoint>> keep;
};

// The column of the type's plotting options that each shear-cell switch takes.
struct ShearSwitchColumn {
    const char* name;
    qint32 column;
    bool (clsGraph::*get)() const;
    void (clsGraph::*set)(bool);
};
// Columns 3 to 14, one switch each; columns 0 to 2 (error bars and data clusters) are checked
// separately through their own setters.
const ShearSwitchColumn kShearSwitches[] = {
    {"ProRating", 3, &clsGraph::SC_ShearTest_ProRatingOn, &clsGraph::SC_ShearTest_ProRatingOn},
    {"YieldLoci", 4, &clsGraph::SC_ShowYieldLoci, &clsGraph::SC_ShowYieldLoci},
    {"ThroughOrigin", 5, &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin,
     &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin},
    {"AIF_Effective", 6, &clsGraph::SC_ShowAIF_Effective, &clsGraph::SC_ShowAIF_Effective},
    {"AIF_Steady", 7, &clsGraph::SC_ShowAIF_Steady, &clsGraph::SC_ShowAIF_Steady},
    {"Mohr1", 8, &clsGraph::SC_ShowMohr1, &clsGraph::SC_ShowMohr1},
    {"Mohr2", 9, &clsGraph::SC_ShowMohr2, &clsGraph::SC_ShowMohr2},
    {"PreShear", 10, &clsGraph::SC_ShowPreShear, &clsGraph::SC_ShowPreShear},
    {"PreShearErrorX", 11, &clsGraph::SC_ShowPreShear_ErrorBarX, &clsGraph::SC_ShowPreShear_ErrorBarX},
    {"PreShearErrorY", 12, &clsGraph::SC_ShowPreShear_ErrorBarY, &clsGraph::SC_ShowPreShear_ErrorBarY},
    {"PS_Translate", 13, &clsGraph::SC_PS_Translate, &clsGraph::SC_PS_Translate},
    {"PS_Clusters", 14, &clsGraph::SC_PS_ShowDataClusters, &clsGraph::SC_PS_ShowDataClusters},
};

} // namespace

// Points of one key share a series and a series point, and each case lists the series ids, hidden
// ids and point types it expects.
TEST_F(GraphBuildingTest, PointsSplitIntoSeriesByKeyAndStress)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<clsDataFile>> files;
        QStringList ids;
        QStringList hidden;
        // The same sorted list is expected of every series in the case.
        QList<qint32> pointTypes; // of the points of each series, sorted
    };
    // The two batches differ only in letter case and still make two series, so the series key
    // compares text case-sensitively.
    const auto upper = StepsFile(QStringLiteral("upper"), QStringLiteral("B-12"), {1, 2});
    const auto lower = StepsFile(QStringLiteral("lower"), QStringLiteral("b-12"), {1, 2});
    // Two shear-cell consolidations whose stresses differ in the sixth decimal still make two
    // series, told apart by the stress in the hidden id.
    const auto shear = ShearFile(QStringLiteral("shear"), {5.0F, 5.000001F}, 33);
    // A wall-friction file of two different stresses makes a single series whose hidden id reads
    // "(Blank)".
    const auto wall = ShearFile(QStringLiteral("wall"), {5.0F, 6.0F}, 34);
    ASSERT_TRUE(upper && lower && shear && wall);
    // Guards the shear case: if the two stresses were equal as floats, the case would prove
    // nothing about splitting by stress.
    ASSERT_NE(Step(*shear, 1)->SC_PCNormalStress(), Step(*shear, 3)->SC_PCNormalStress());
    const QString batch = shear->Batch();
    const Case cases[] = {
        {"batches differing in case", {upper, lower}, {QStringLiteral("B-12"), QStringLiteral("b-12")},
         {QString(), QString()}, {0, 0}},
        {"shear cell at 5 and 5.000001 kPa", {shear}, {batch, batch},
         {QStringLiteral("5 (kPa)"), QStringLiteral("5.000001 (kPa)")},
         {1, 1, 2}}, // the shear-cell analysis adds the pre-shear point
        {"wall friction at 5 and 6 kPa", {wall}, {batch}, {QStringLiteral("(Blank)")},
         {3, 3, 3, 3}},
    };
    // The C locale gives the hidden ids a decimal point, as in "5.000001 (kPa)".
    test::ScopedLocale c(QLocale::c());
    // The units display style is saved, set to 2 for the expected texts, and restored after the
    // loop.
    const qint32 style = App().Opts().Display_UnitsDisplayType();
    App().Opts().Display_UnitsDisplayType(2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        group.Points->Clear();
        for (const auto& file : k.files)
            AddToGroup(*file);
        clsGraph g;
        g.Init(&group, 1, nullptr, nullptr);
        ClearFlags(g);
        g.HandleNewPoints();
        EXPECT_EQ(BuildingRaisedFlags(g), kRebuildFlags);
        EXPECT_EQ(SeriesIds(g), k.ids);
        // Asserting the count first keeps k.hidden[s] in range inside the loop.
        ASSERT_EQ(g.SeriesList().count(), k.hidden.size());
        for (qint32 s = 0; s < g.SeriesList().count(); ++s) {
            const auto& series = *g.SeriesList().Series(s);
            EXPECT_EQ(series.SeriesIDStrHidden(), k.hidden[s]);
            QList<qint32> types;
            for (const auto& point : series.PointCollection())
                types.append(point->SeriesPointType());
            // Sorted because the order of points within a series is not what this test checks.
            std::sort(types.begin(), types.end());
            EXPECT_EQ(types, k.pointTypes);
        }
    }
    App().Opts().Display_UnitsDisplayType(style);

    // The same step of two files of one series makes one series point, which
    // holds them in the fixed order of their files' names (twin before upper).
    const auto twin = StepsFile(QStringLiteral("twin"), QStringLiteral("B-12"), {1, 2});
    ASSERT_TRUE(twin);
    group.Points->Clear();
    AddToGroup(*upper);
    AddToGroup(*twin);
    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    g.HandleNewPoints();
    ASSERT_EQ(g.SeriesList().count(), 1);
    const auto& points = g.SeriesList().Series(0)->PointCollection();
    ASSERT_EQ(points.size(), 2);
    // Each of the two series points holds twin's step i first and upper's step i second.
    for (qint32 i = 0; i < 2; ++i) {
        ASSERT_EQ(points[i]->DataPointCount(), 2);
        EXPECT_EQ(points[i]->DataPoint(0), StepPoint(*twin, i));
        EXPECT_EQ(points[i]->DataPoint(1), StepPoint(*upper, i));
    }
}

// Each data mode is offered every kind of point and is expected to plot only its own kind.
TEST_F(GraphBuildingTest, DataModesPlotTheirOwnKindOfValue)
{
    const auto file = StepsFile(QStringLiteral("modes"), QStringLiteral("B-7"), {1, 2});
    ASSERT_TRUE(file);
    const auto massPoint = EquationPoint(QStringLiteral("Initial Mass"), QStringLiteral("g"), 142.0F, file.get());
    const auto otherPoint = EquationPoint(QStringLiteral("Porosity"), QString(), 0.4F, file.get());
    // A user point whose label matches the file's batch; it is offered to every case and never
    // expected among the plotted points.
    const auto user = UserPoint(QStringLiteral("B-7"));

    struct Case {
        const char* name;
        qint32 mode;
        QStringList parameters;
        QList<const clsDataPoint*> plotted;
    };
    const Case cases[] = {
        {"mode 1: the steps", 1, {}, {StepPoint(*file, 0).get(), StepPoint(*file, 1).get()}},
        {"mode 2, name in another case", 2, {QStringLiteral("INITIAL mass")}, {massPoint.get()}},
        {"mode 2, both names", 2, {QStringLiteral("initial mass"), QStringLiteral("porosity")},
         {massPoint.get(), otherPoint.get()}},
        {"mode 2, no name listed", 2, {}, {}},
        {"mode 0: no point list", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.Points->Clear();
        clsGraph g;
        // Init comes first because in mode 2 the points also go into the graph's own list, which
        // must exist.
        g.Init(&group, c.mode, nullptr, nullptr);
        // Every kind of point is offered in both lists the modes read.
        const std::vector<std::shared_ptr<clsDataPoint>> offered{StepPoint(*file, 0), StepPoint(*file, 1), massPoint,
                                                                 otherPoint, user};
        for (const auto& point : offered) {
            group.Points->Add(point, true);
            // Mode 2 reads the graph's own list as well, so that list gets every kind of point
            // too.
            if (c.mode == 2)
                g.DataPointList()->Add(point, true);
        }
        for (const QString& name : c.parameters)
            g.PerameterName_Add(name, QString());
        ClearFlags(g);
        g.HandleNewPoints();
        EXPECT_EQ(BuildingRaisedFlags(g), kRebuildFlags);
        QList<const clsDataPoint*> plotted;
        for (const auto& series : g.SeriesList().SeriesCollection()) {
            for (const auto& point : series->PointCollection()) {
                for (const auto& d : point->DataPointCollection())
                    plotted.append(d.get());
                // Every equation value of a series lands in the one point "0".
                if (c.mode == 2) {
                    EXPECT_EQ(point->GroupIDStr(), QStringLiteral("0"));
                }
            }
        }
        // Compared as an ordered list, so the mass point must come before the porosity point.
        EXPECT_EQ(plotted, c.plotted);
        // Whenever mode 2 plots something, the equations land in a single series with a single
        // point.
        if (c.mode == 2 && !c.plotted.isEmpty()) {
            ASSERT_EQ(g.SeriesList().count(), 1);
            EXPECT_EQ(g.SeriesList().Series(0)->PointCount(), 1);
        }
    }
}

// A graph adopts the analysis type and the type's display defaults from the first series that has
// a type, and keeps both from then on.
TEST_F(GraphBuildingTest, TheGraphTakesTheTypeOfItsFirstTypedSeries)
{
    // The averaging default for type 0 is saved, set to 4 and restored at the end.
    const qint32 averaging = App().Opts().GraphDisplayOption(0);
    App().Opts().GraphDisplayOption(0, 4);
    // A file of type 0 makes a series and graph of type 16, while files of type 20 below make
    // series of type 0 and leave the graph untyped.
    const auto plain = StepsFile(QStringLiteral("plain"), QStringLiteral("P"), {1}, 0);
    const auto odd = StepsFile(QStringLiteral("odd"), QStringLiteral("O"), {1}, 20);
    const auto odd2 = StepsFile(QStringLiteral("odd2"), QStringLiteral("O2"), {1}, 20);
    const auto wall = StepsFile(QStringLiteral("wall"), QStringLiteral("W"), {1}, 34);
    const auto shear = StepsFile(QStringLiteral("shear"), QStringLiteral("S"), {1}, 33);
    ASSERT_TRUE(plain && odd && odd2 && wall && shear);

    {
        SCOPED_TRACE("type 0 gives 16");
        AddToGroup(*plain);
        clsGraph g;
        g.Init(&group, 1, nullptr, nullptr);
        g.HandleNewPoints();
        ASSERT_EQ(g.SeriesList().count(), 1);
        EXPECT_EQ(g.SeriesList().Series(0)->AnalysisTypeID(), 16);
        EXPECT_EQ(g.AnalysisTypeID(), 16);
        // The group is emptied so the graph below starts without the plain file; from here on the
        // files accumulate and the group is never cleared again.
        group.Points->Clear();
    }

    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    AddToGroup(*odd);
    g.HandleNewPoints();
    ASSERT_EQ(g.SeriesList().count(), 1);
    EXPECT_EQ(g.SeriesList().Series(0)->AnalysisTypeID(), 0);
    EXPECT_EQ(g.AnalysisTypeID(), 0);
    EXPECT_EQ(g.AveragingMethod(), 4); // the defaults read for type 0

    // Still untyped: the next new series applies the defaults again.
    g.AveragingMethod(1);
    AddToGroup(*odd2);
    g.HandleNewPoints();
    EXPECT_EQ(g.AveragingMethod(), 4);
    EXPECT_EQ(g.AnalysisTypeID(), 0);

    // Type 34's averaging default is set to 2 just before the wall file, so adopting type 34 shows
    // up as averaging 2.
    App().Opts().GraphDisplayOption(34, 2);
    AddToGroup(*wall);
    g.HandleNewPoints();
    EXPECT_EQ(g.AnalysisTypeID(), 34);
    EXPECT_EQ(g.AveragingMethod(), 2);

    // Typed: later series and rebuilds change neither the type nor the defaults.
    g.AveragingMethod(1);
    AddToGroup(*shear);
    g.HandleNewPoints();
    g.HandleNewPoints();
    EXPECT_EQ(g.AnalysisTypeID(), 34);
    EXPECT_EQ(g.AveragingMethod(), 1);
    QList<qint32> types;
    for (const auto& s : g.SeriesList().SeriesCollection())
        types.append(s->AnalysisTypeID());
    // Each series keeps its own file's type, in the order the files were added: odd, odd2, wall,
    // shear.
    EXPECT_EQ(types, (QList<qint32>{0, 0, 34, 33}));
    App().Opts().GraphDisplayOption(0, averaging);
}

// Rebuilds keep the series that survive, and an empty point list leaves none.
TEST_F(GraphBuildingTest, RebuildsKeepSurvivingSeriesAndEmptyListsLeaveNone)
{
    const auto a = StepsFile(QStringLiteral("a"), QStringLiteral("A"), {1, 2});
    const auto b = StepsFile(QStringLiteral("b"), QStringLiteral("B"), {1});
    ASSERT_TRUE(a && b);
    AddToGroup(*a);
    AddToGroup(*b);
    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    g.HandleNewPoints();
    ASSERT_EQ(SeriesIds(g), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Shared pointers to the series and its first point let the test check identity, not just
    // equality, after the rebuild.
    const auto seriesA = g.SeriesList().Series(0);
    const auto firstPoint = seriesA->Point(0);
    seriesA->SeriesNameUserDefined(QStringLiteral("Reference lot"));
    // A user name with default naming switched off; the rebuild is expected to keep both.
    seriesA->SeriesNameFromDefault(false);

    // B's points go: A keeps its object, name and points.
    group.Points->Clear();
    AddToGroup(*a);
    ClearFlags(g);
    g.HandleNewPoints();
    EXPECT_EQ(BuildingRaisedFlags(g), kRebuildFlags);
    ASSERT_EQ(g.SeriesList().count(), 1);
    EXPECT_EQ(g.SeriesList().Series(0), seriesA);
    EXPECT_EQ(seriesA->SeriesName(), QStringLiteral("Reference lot"));
    EXPECT_EQ(seriesA->Point(0), firstPoint);

    // With no points the rebuild leaves no series yet still raises the rebuild flags.
    group.Points->Clear();
    ClearFlags(g);
    g.HandleNewPoints();
    EXPECT_EQ(g.SeriesList().count(), 0);
    EXPECT_EQ(BuildingRaisedFlags(g), kRebuildFlags);
}

// Names a reader gave before the drawing pass are given again when the
// series were rebuilt in between: the rebuild asks for names itself.
TEST_F(GraphBuildingTest, ARebuildAfterAReadersNamesGivesThemAgain)
{
    const auto a = StepsFile(QStringLiteral("a"), QStringLiteral("A"), {1});
    ASSERT_TRUE(a);
    AddToGroup(*a);
    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    g.HandleNewPoints();
    // The pending-changes pass gives the series its default name from its id.
    g.ApplyPendingChanges();
    ASSERT_EQ(g.SeriesList().count(), 1);
    const auto series = g.SeriesList().Series(0);
    ASSERT_EQ(series->SeriesNameDefault(), QStringLiteral("A"));
    series->SeriesNameDefault(QStringLiteral("kept"));
    // A second pass with no rebuild in between leaves an overwritten default name alone.
    g.ApplyPendingChanges();
    EXPECT_EQ(series->SeriesNameDefault(), QStringLiteral("kept")); // nothing moved
    // The rebuild keeps the same series object, yet the next pass sets the default name back to
    // the id.
    g.HandleNewPoints();
    ASSERT_EQ(g.SeriesList().Series(0), series);
    g.ApplyPendingChanges();
    EXPECT_EQ(series->SeriesNameDefault(), QStringLiteral("A"));
}

// A manual graph's hand-made series survive HandleNewPoints untouched, with no rebuild flags
// raised.
TEST_F(GraphBuildingTest, ManualGraphsKeepTheirSeries)
{
    const auto file = StepsFile(QStringLiteral("manual"), QStringLiteral("M"), {1});
    ASSERT_TRUE(file);
    AddToGroup(*file);
    struct Case {
        const char* name;
        qint32 drawType;
        qint32 mode;
        bool grouped;
    };
    const Case cases[] = {
        {"line, mode 1", 1, 1, false},
        {"line, mode 2", 1, 2, true},
        {"bar, mode 1", 2, 1, true},
    };
    const qint32 style = App().Opts().Display_UnitsDisplayType();
    App().Opts().Display_UnitsDisplayType(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph g;
        g.Init(&group, c.mode, nullptr, nullptr);
        g.Loading(true);
        g.GraphDrawType(c.drawType);
        g.Loading(false);
        // Makes the graph manual; the series below are added by hand instead of from the group's
        // points.
        g.SetupManualGraph(QStringLiteral("x"), QStringLiteral("y"));
        // Set to 0 so the test can see that building a manual graph leaves it as it is, while an
        // automatic bar rebuild sets it to 1.
        g.BarGraphColoursFrom(0);
        auto series = g.SeriesList().AddSeries(QStringLiteral("hand"), QString(), &g);
        // Two hand-made points, both "Yield" in kPa, give the Y1 title checked below.
        series->AddSeriesDataPoint(QStringLiteral("p"), EquationPoint(QStringLiteral("Yield"), QStringLiteral("kPa"), 3.0F), 0);
        series->AddSeriesDataPoint(QStringLiteral("q"), EquationPoint(QStringLiteral("Yield"), QStringLiteral("kPa"), 4.0F), 0);
        const auto points = series->PointCollection();
        ClearFlags(g);
        g.HandleNewPoints();
        EXPECT_EQ(BuildingRaisedFlags(g), std::vector<qint32>{});
        ASSERT_EQ(g.SeriesList().count(), 1);
        EXPECT_EQ(g.SeriesList().Series(0), series);
        EXPECT_EQ(series->PointCollection(), points);
        EXPECT_EQ(g.BarGraphColoursFrom(), 0);
        // Line graphs in mode 2 and bar graphs in mode 1 group the two points into two bar groups;
        // a line graph in mode 1 has none.
        EXPECT_EQ(g.SeriesList().BarGroupCount(), c.grouped ? 2 : 0);
        EXPECT_EQ(g.Y1TitleText()->TextAutoValue(), QStringLiteral("Yield (kPa)"));
    }
    App().Opts().Display_UnitsDisplayType(style);
}

// A bar graph's series and group keys follow where its series come from and whether it groups by
// equation, as the cases list.
TEST_F(GraphBuildingTest, BarGraphKeys)
{
    const auto file = StepsFile(QStringLiteral("bars"), QStringLiteral("K"), {1});
    ASSERT_TRUE(file);
    AddToGroup(*file);
    clsGraph mainGraph;
    mainGraph.Init(&group, 1, nullptr, nullptr);
    // The main graph's series key is set to 8, so a bar graph that takes the main graph's key
    // shows 8.
    mainGraph.SetSeriesBy(8, QString());
    group.Main = &mainGraph;

    struct Case {
        const char* name;
        bool fromMain;
        bool byEquation;
        qint32 seriesBy;
        qint32 groupBy;
    };
    // Grouping by equation puts the key in SeriesBy and 32 in BarGroupBy; equations as series swap
    // them, giving SeriesBy 32 and the key in BarGroupBy.
    const Case cases[] = {
        {"main graph's series, by equation", true, true, 8, 32},
        {"own bar series, by equation", false, true, 2, 32},
        {"main graph's series, equations as series", true, false, 32, 8},
        {"own bar series, equations as series", false, false, 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph bar;
        bar.Init(&group, 2, nullptr, nullptr);
        bar.Loading(true);
        bar.GraphDrawType(2);
        bar.Loading(false);
        bar.BarSeriesFromMainGraph(c.fromMain);
        bar.BarGroupByEquation(c.byEquation);
        // Two rounds, each setting SeriesBy to 5 and the colour source to 0 first, show that every
        // rebuild sets the keys and the colour source again.
        for (qint32 round = 0; round < 2; ++round) {
            bar.SetSeriesBy(5, QString());
            bar.BarGraphColoursFrom(0);
            ClearFlags(bar);
            bar.HandleNewPoints();
            EXPECT_EQ(BuildingRaisedFlags(bar), kRebuildFlags);
            EXPECT_EQ(bar.SeriesBy(), c.seriesBy);
            EXPECT_EQ(bar.BarGroupBy(), c.groupBy);
            EXPECT_EQ(bar.BarGraphColoursFrom(), 1);
        }
    }

    // The main graph is taken once: a later main graph of the group is not used.
    clsGraph bar;
    bar.Init(&group, 2, nullptr, nullptr);
    bar.Loading(true);
    bar.GraphDrawType(2);
    bar.Loading(false);
    bar.HandleNewPoints();
    EXPECT_EQ(bar.SeriesBy(), 8);
    clsGraph later;
    // A different main graph with key 13; the bar graph keeps 8 because it took the main graph's
    // key only once.
    later.SetSeriesBy(13, QString());
    group.Main = &later;
    bar.HandleNewPoints();
    EXPECT_EQ(bar.SeriesBy(), 8);
    // Cleared so the fixture's group holds no pointer to this test's local graphs once they are
    // destroyed.
    group.Main = nullptr;
}

// Under UseDefaults, each analysis type takes averaging and error-bar and cluster switches from
// its option columns, and only some types take shear-cell switches.
TEST_F(GraphBuildingTest, AnalysisTypeDefaultsFollowTheOptionColumns)
{
    // Type 33 takes all twelve shear switches, 34 takes columns 4 and 5, 35 takes 10, 11, 12 and
    // 14, and 16 takes none.
    const QList<qint32> types{33, 34, 35, 16};
    const QList<QList<qint32>> switchedColumns{
        {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {4, 5}, {10, 11, 12, 14}, {}};
    for (qsizetype t = 0; t < types.size(); ++t) {
        const qint32 type = types[t];
        const auto file = StepsFile(QStringLiteral("type") + QString::number(type), QStringLiteral("T"), {1}, type);
        ASSERT_TRUE(file);
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (inverted ? " inverted" : ""));
            // Columns alternate, so neighbouring switches take different values.
            auto column = [inverted](qint32 j) { return (j % 2 == 0) != inverted; };
            // Averaging default 2 or 3 per run, so both runs show a distinct adopted value.
            App().Opts().GraphDisplayOption(type, inverted ? 3 : 2);
            for (qint32 j = 0; j < 15; ++j)
                App().Opts().GraphPlottingOption(type, j, column(j));

            group.Points->Clear();
            AddToGroup(*file);
            clsGraph g;
            g.Init(&group, 1, nullptr, nullptr);
            // Every switch starts opposite to its column.
            for (const auto& s : kShearSwitches)
                (g.*s.set)(!column(s.column));
            g.SeriesShowXErrorBars(!column(0));
            g.SeriesShowYErrorBars(!column(1));
            g.SeriesShowDataClusters(!column(2));
            g.UseDefaults(true);
            ClearFlags(g);

            g.HandleNewPoints();
            EXPECT_EQ(g.AnalysisTypeID(), type);
            EXPECT_EQ(g.AveragingMethod(), inverted ? 3 : 2);
            // Columns 0 to 2 are taken by every type, type 16 included.
            EXPECT_EQ(g.SeriesShowXErrorBars(), column(0));
            EXPECT_EQ(g.SeriesShowYErrorBars(), column(1));
            EXPECT_EQ(g.SeriesShowDataClusters(), column(2));
            for (const auto& s : kShearSwitches) {
                SCOPED_TRACE(s.name);
                const bool taken = switchedColumns[t].contains(s.column);
                EXPECT_EQ((g.*s.get)(), taken ? column(s.column) : !column(s.column));
            }
            // UseDefaults stays on only for the type that takes no shear switch, which here is 16.
            EXPECT_EQ(g.UseDefaults(), switchedColumns[t].isEmpty());
            EXPECT_EQ(BuildingRaisedFlags(g), kRebuildFlags);
        }
    }
}

// Automatic axis titles come from the plotted points' names and units, depending on the mode, the
// axis and the bulk-density unit option.
TEST_F(GraphBuildingTest, AutomaticAxisTitles)
{
    test::ScopedLocale c(QLocale::c());
    struct PointSpec {
        QString title;
        QString units;
        bool secondary;
    };
    struct Case {
        const char* name;
        qint32 mode;
        qint32 bulkDensity;
        QList<PointSpec> points; // one series each
        QString y1;
        QString y2;
        QString x;
    };
    // The bulk-density option picks the Y unit only for the exact title "CBD" (1 g/cc, 2 g/cm³, 0
    // g/ml), and the X title keeps the point's own units; "one title, two units" merges "Flow" and
    // "flow" into "Flow (J)", the first title with the second's units; a secondary series fills Y2
    // and joins both onto X; mode 2 gives no X title and falls back to "Value" for two different
    // titles.
    const Case cases[] = {
        {"CBD in g/cc", 1, 1, {{QStringLiteral("CBD"), QStringLiteral("kg"), false}}, QStringLiteral("CBD (g/cc)"),
         QString(), QStringLiteral("CBD (kg)")},
        {"CBD in g/cm³", 1, 2, {{QStringLiteral("CBD"), QString(), false}}, QStringLiteral("CBD (g/cm³)"), QString(),
         QStringLiteral("CBD")},
        {"CBD in g/ml", 1, 0, {{QStringLiteral("CBD"), QString(), false}}, QStringLiteral("CBD (g/ml)"), QString(),
         QStringLiteral("CBD")},
        {"cbd keeps its units", 1, 1, {{QStringLiteral("cbd"), QStringLiteral("kg/m3"), false}},
         QStringLiteral("cbd (kg/m3)"), QString(), QStringLiteral("cbd (kg/m3)")},
        {"one title, two units", 1, 1,
         {{QStringLiteral("Flow"), QStringLiteral("mJ"), false}, {QStringLiteral("flow"), QStringLiteral("J"), false}},
         QStringLiteral("Flow (J)"), QString(), QStringLiteral("Flow (J)")},
        {"secondary axis", 1, 1,
         {{QStringLiteral("Flow"), QStringLiteral("mJ"), false}, {QStringLiteral("Mass"), QStringLiteral("g"), true}},
         QStringLiteral("Flow (mJ)"), QStringLiteral("Mass (g)"), QStringLiteral("Flow (mJ), Mass (g)")},
        {"no series, mode 1", 1, 1, {}, QString(), QString(), QString()},
        {"mode 2, one title", 2, 1, {{QStringLiteral("Flow"), QStringLiteral("mJ"), false}},
         QStringLiteral("Flow (mJ)"), QString(), QString()},
        {"mode 2, two titles", 2, 1,
         {{QStringLiteral("Flow"), QStringLiteral("mJ"), false}, {QStringLiteral("Mass"), QStringLiteral("g"), false}},
         QStringLiteral("Value"), QString(), QString()},
        {"no series, mode 2", 2, 1, {}, QString(), QString(), QString()},
    };
    const qint32 bulk = App().Opts().Display_UnitsBulkDensity();
    const qint32 style = App().Opts().Display_UnitsDisplayType();
    App().Opts().Display_UnitsDisplayType(2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        App().Opts().Display_UnitsBulkDensity(k.bulkDensity);
        clsGraph g;
        g.Init(&group, k.mode, nullptr, nullptr);
        // A manual graph with empty titles, so only the automatic values remain to be checked.
        g.SetupManualGraph(QString(), QString());
        // Stale automatic values that each case must overwrite, with an empty text where the case
        // expects one.
        g.X1TitleText()->TextAutoValue(QStringLiteral("stale"));
        g.Y2TitleText()->TextAutoValue(QStringLiteral("stale"));
        // The TextAuto switches are set here and checked after the build to show that building
        // leaves them as they are.
        g.Y1TitleText()->TextAuto(false);
        g.X1TitleText()->TextAuto(true);
        for (qsizetype i = 0; i < k.points.size(); ++i) {
            auto series = g.SeriesList().AddSeries(QString::number(i), QString(), &g);
            series->PrimaryAxis(!k.points[i].secondary);
            series->AddSeriesDataPoint(QStringLiteral("0"),
                                       EquationPoint(k.points[i].title, k.points[i].units, 1.0F), 0);
        }
        g.HandleNewPoints();
        EXPECT_EQ(g.Y1TitleText()->TextAutoValue(), k.y1);
        EXPECT_EQ(g.Y2TitleText()->TextAutoValue(), k.y2);
        EXPECT_EQ(g.X1TitleText()->TextAutoValue(), k.x);
        EXPECT_EQ(g.X2TitleText()->TextAutoValue(), k.x);
        EXPECT_FALSE(g.Y1TitleText()->TextAuto());
        EXPECT_TRUE(g.X1TitleText()->TextAuto());
    }
    App().Opts().Display_UnitsBulkDensity(bulk);
    App().Opts().Display_UnitsDisplayType(style);
}

// A bar graph asks a per-series equation for the main graph's series, or for its own when the
// group has no main graph, while a line graph asks for no series.
TEST_F(GraphBuildingTest, BarGraphsCalculateForTheMainGraphsSeries)
{
    // A per-series equation answers with the value of the series it is asked
    // for; a point asked for no series reads 0.
    const auto file = StepsFile(QStringLiteral("linked"), QStringLiteral("L"), {1});
    ASSERT_TRUE(file);
    AddToGroup(*file);
    const auto grouped = EquationPoint(QStringLiteral("Cohesion"), QStringLiteral("kPa"), 0.0F, file.get());
    // As a data file stores a result of each series: the value, then the group mark.
    auto seriesValue = [&grouped](float value, qint32 seriesUID) {
        std::shared_ptr<clsEqn> seriesEquation;
        grouped->Equation()->AddSeriesEqn(value, false, QString(), seriesUID, seriesEquation);
        grouped->Equation()->Grouped(true);
    };
    grouped->Equation()->Grouped(true);
    group.Equations->Clear();
    group.Equations->Add(grouped, true);

    // The main graph is built first so its one series has a UID to store the 7.5 under.
    clsGraph mainGraph;
    mainGraph.Init(&group, 1, nullptr, nullptr);
    group.Main = &mainGraph;
    mainGraph.HandleNewPoints();
    ASSERT_EQ(mainGraph.SeriesList().count(), 1);
    seriesValue(7.5F, mainGraph.SeriesList().Series(0)->UIDNumber());

    // Returns -1 when the graph does not have exactly one series with one point, after the EXPECT
    // has logged the count.
    auto pointY = [](const clsGraph& g) {
        EXPECT_EQ(g.SeriesList().count(), 1);
        if (g.SeriesList().count() != 1 || g.SeriesList().Series(0)->PointCount() != 1)
            return -1.0F;
        return g.SeriesList().Series(0)->Point(0)->YValue_Real();
    };
    // A mode-2 graph asking for "Cohesion"; only the line graph also gets the point in its own
    // list.
    auto parameterGraph = [&](clsGraph& g, qint32 drawType) {
        g.Init(&group, 2, nullptr, nullptr);
        g.Loading(true);
        g.GraphDrawType(drawType);
        g.Loading(false);
        g.PerameterName_Add(QStringLiteral("Cohesion"), QStringLiteral("kPa"));
        if (drawType == 1)
            g.DataPointList()->Add(grouped, true);
    };

    clsGraph bar;
    parameterGraph(bar, 2);
    bar.HandleNewPoints();
    EXPECT_EQ(pointY(bar), 7.5F);

    // The bar graph's own series has a value too; a line graph never asks for
    // any series, and a bar graph in a group without a main graph asks for its own.
    seriesValue(2.5F, bar.SeriesList().Series(0)->UIDNumber());
    bar.HandleNewPoints();
    EXPECT_EQ(pointY(bar), 7.5F);
    group.Main = nullptr;
    bar.HandleNewPoints();
    EXPECT_EQ(pointY(bar), 2.5F);

    clsGraph line;
    parameterGraph(line, 1);
    line.HandleNewPoints();
    // The line graph's own series gets 9.5, yet its point still reads 0.
    seriesValue(9.5F, line.SeriesList().Series(0)->UIDNumber());
    line.HandleNewPoints();
    EXPECT_EQ(pointY(line), 0.0F);
}

// The height-range dialog opens only for the stream-pair Y choice, is offered every data-set value
// of the series, and an OK rebuilds the series once.
TEST_F(GraphBuildingTest, HeightRangeDialog)
{
    const auto a = StepsFile(QStringLiteral("ha"), QStringLiteral("A"), {1, 2});
    const auto b = StepsFile(QStringLiteral("hb"), QStringLiteral("B"), {1});
    ASSERT_TRUE(a && b);
    AddToGroup(*a);
    AddToGroup(*b);
    auto dialog = std::make_shared<HeightRangeDialog>();
    ScopedDialogs scoped(dialog);

    struct Case {
        const char* name;
        qint32 yBy;
        bool answer;
        bool result;
        qint32 opened;
        qint32 rebuilds;
    };
    // Y by 41 never opens the dialog and returns false; Y by 2 opens it once, and only OK returns
    // true and rebuilds.
    const Case cases[] = {
        {"no stream pair", 41, true, false, 0, 0},
        {"stream pair, cancelled", 2, false, false, 1, 0},
        {"stream pair, OK", 2, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph g;
        g.Init(&group, 1, nullptr, nullptr);
        g.SetYBy(c.yBy, QString());
        g.HandleNewPoints();
        // A user value in a series is no data-set value and is not offered.
        g.SeriesList().Series(0)->AddSeriesDataPoint(QStringLiteral("u"), UserPoint(QStringLiteral("A")), 0);
        QList<const clsDataPoint*> expected;
        for (const auto& series : g.SeriesList().SeriesCollection()) {
            for (const auto& point : series->PointCollection()) {
                for (const auto& d : point->DataPointCollection()) {
                    if (d->DataPointValueType() == clsDataPoint::KindDataSet)
                        expected.append(d.get());
                }
            }
        }
        // Three data-set values: two steps of file A and one of file B.
        ASSERT_EQ(expected.size(), 3);
        dialog->Answer = c.answer;
        dialog->Opened = 0;
        dialog->Points.clear();
        group.PointListReads = 0;
        ClearFlags(g);
        EXPECT_EQ(g.EditHRanges(), c.result);
        EXPECT_EQ(dialog->Opened, c.opened);
        EXPECT_EQ(dialog->Points, c.opened ? expected : QList<const clsDataPoint*>{});
        // Each rebuild reads the group's point list once, so the read count equals the number of
        // rebuilds.
        EXPECT_EQ(group.PointListReads, c.rebuilds);
        // The rebuild after OK dropped the user value again.
        if (c.rebuilds) {
            EXPECT_EQ(g.SeriesList().Series(0)->PointCount(), 2);
        }
    }
}

// Removing a file that a series shows drops that series, raises flag 0 and works out the titles
// and labels again; removing a file that no series shows changes nothing.
TEST_F(GraphBuildingTest, RemovedFilesRecalculateTheTitles)
{
    const auto a = StepsFile(QStringLiteral("ra"), QStringLiteral("A"), {1});
    const auto b = StepsFile(QStringLiteral("rb"), QStringLiteral("B"), {1});
    const auto other = StepsFile(QStringLiteral("rc"), QStringLiteral("C"), {1});
    ASSERT_TRUE(a && b && other);
    AddToGroup(*a);
    AddToGroup(*b);
    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    // Y by 2 gives a non-empty automatic Y1 title, which is kept for comparison.
    g.SetYBy(2, QString());
    g.HandleNewPoints();
    const QString title = g.Y1TitleText()->TextAutoValue();
    ASSERT_FALSE(title.isEmpty());

    struct Case {
        const char* name;
        std::shared_ptr<clsDataFile> removed;
        bool changed;
    };
    // The order matters: the unrelated file goes first while A is still shown, then A's file is
    // removed.
    const Case cases[] = {{"file not shown", other, false}, {"file of series A", a, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale title before each case shows whether the removal works the titles out again.
        g.Y1TitleText()->TextAutoValue(QStringLiteral("stale"));
        const auto labels = g.LabelList();
        ClearFlags(g);
        KeyedCollection<clsDataFile> removed;
        removed.Add(c.removed);
        EXPECT_EQ(g.ProcessDataFilesRemoved(removed), c.changed);
        EXPECT_EQ(BuildingRaisedFlags(g), c.changed ? std::vector<qint32>{0} : std::vector<qint32>{});
        EXPECT_EQ(g.Y1TitleText()->TextAutoValue(), c.changed ? title : QStringLiteral("stale"));
        EXPECT_EQ(g.LabelList() != labels, c.changed);
    }
    // Only the group is left untouched here; the graph itself dropped series A.
    EXPECT_EQ(SeriesIds(g), QStringList{QStringLiteral("B")});
}

namespace {

// Normal stress sigma and shear stress tau, both in kPa.
struct Stress {
    float sigma;
    float tau;
};

// Force (N) and torque (mNm) that the step values of the builder's 48 mm head
// turn into these stresses (kPa).
float ForceFor(float sigma)
{
    // sigma in kPa times 1000 gives Pa, times the area pi r² of a 24 mm radius gives newtons: 10
    // kPa gives 10000 × 0.000576 × pi ≈ 18.10 N.
    const double r = 24.0 / 1000.0;
    return static_cast<float>(double(sigma) * 1000.0 * r * r * double(3.1415927F));
}
float TorqueFor(float tau)
{
    // tau times 2 pi r³ / 3 gives N·m, times 1000 gives mNm: 5.5 kPa gives 5500 × 6.2832 ×
    // 4.608e-6 ≈ 0.1592 N·m, about 159.2 mNm; the product is formed in double and narrowed once.
    const double r = 24.0 / 1000.0;
    return static_cast<float>(double(tau) * 1000.0 * double(6.2831855F) * r * r * r / 3.0 * 1000.0);
}

// Every sample carries the same force and torque, so the whole step reads exactly these stresses.
DS ConstantStep(qint16 type, qint16 number, Stress s)
{
    DS ds = DS::Traverse(type, 40, 40.0F, 39.0F);
    ds.DSNumber = number;
    for (auto& sample : ds.Samples) {
        sample[4] = ForceFor(s.sigma);
        sample[5] = TorqueFor(s.tau);
    }
    return ds;
}

struct Consolidation {
    Stress pre;
    QList<Stress> shears;
};

// For each consolidation, a pre-shear step before each of its shear steps.
// A pre-shear's torque may climb along its step, each step's more steeply
// (by preShearRamp per step), so that its peak, end and mean differ.
DataFileBuilder ConsolidationFile(const QList<Consolidation>& consolidations, float preShearRamp = 0.0F)
{
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 32;
    qint16 number = 1;
    for (const Consolidation& c : consolidations) {
        for (qsizetype k = 0; k < c.shears.size(); ++k) {
            DS p = ConstantStep(12, number++, c.pre);
            p.Flags[6] = ForceFor(c.pre.sigma);
            // number has already moved past the pre-shear, so climb uses the coming shear step's
            // number: with ramp 0.04 the first pair gives 0.08.
            const float climb = preShearRamp * float(number);
            for (qsizetype i = 0; i < p.Samples.size(); ++i) {
                const float along = float(i) / float(p.Samples.size());
                // along × (1.5 − along) is 0 at the start, peaks at 0.5625 at along 0.75 and ends
                // near 0.5, so with climb 0.08 the torque factor peaks at about 1.045 and ends
                // near 1.04, and peak, end and mean differ; a ramp of 0 leaves the torque
                // constant.
                p.Samples[i][5] = TorqueFor(c.pre.tau * (1.0F + climb * along * (1.5F - along)));
            }
            DS s = ConstantStep(14, number++, c.shears[k]);
            b.AppendDataSet(p);
            b.AppendDataSet(s);
        }
    }
    b.AppendEndOfFile();
    return b;
}

// tau = c + t × sigma for each sigma: c 1 and t 0.5 at sigma 4 give tau 3.
QList<Stress> OnLine(float c, float t, const QList<float>& sigmas)
{
    QList<Stress> out;
    for (float s : sigmas)
        out.append({s, c + t * s});
    return out;
}

// Series values written under an equation name into the file.
qint32 SeriesValuesNamed(const clsDataFile& file, const QString& name)
{
    qint32 count = 0;
    for (const auto& eqn : file.EquationList()) {
        if (eqn->EquName_Original() == name)
            count += eqn->SeriesValueCount();
    }
    return count;
}

// Fixture for shear-cell files whose pre-shear and shear steps are paired after import.
class ShearGraphTest : public GraphBuildingTest {
protected:
    // Imports the file with the given type, pairs every shear step with the
    // pre-shear before it and puts the shear steps into the group.
    std::shared_ptr<clsDataFile> Consolidated(const QString& name, const QList<Consolidation>& consolidations,
                                              qint32 analysisType, float preShearRamp = 0.0F)
    {
        auto file = Import(name, ConsolidationFile(consolidations, preShearRamp), analysisType);
        if (!file)
            return file;
        file->AnalysisTypeID(analysisType);
        // Steps are paired (0, 1), (2, 3) and so on; only the shear step of each pair goes into
        // the group.
        for (qint32 i = 0; i + 1 < file->DSList().Count(); i += 2) {
            Step(*file, i + 1)->SCPreShear(Step(*file, i));
            group.Points->Add(StepPoint(*file, i + 1), true);
        }
        return file;
    }
};

const Consolidation kAt10{{10.0F, 5.5F}, OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10})};
// Pre-shear at 5 kPa, then four shears on the same line at 1 to 4 kPa.
const Consolidation kAt5{{5.0F, 3.3F}, OnLine(1.0F, 0.5F, {1, 2, 3, 4})};

} // namespace

// The first file's type sets the graph's type, and that type decides which analysis writes series
// values into each file.
TEST_F(ShearGraphTest, TheGraphsTypeChoosesTheAnalysis)
{
    struct Case {
        const char* name;
        QList<qint32> fileTypes; // the first file's series types the graph
        qint32 graphType;
        QList<qint32> shearCellValues; // series values of "UYS" per file
        QList<qint32> wallFrictionValues; // of "WFA" per file
    };
    // Each file holds two consolidations: two series per file.
    const Case cases[] = {
        {"shear cell", {33}, 33, {2}, {0}},
        {"wall friction", {34}, 34, {0}, {1}},
        {"untyped", {20}, 0, {0}, {0}},
        {"wall-friction graph over a shear-cell file", {34, 33}, 34, {0, 0}, {1, 2}},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.Points->Clear();
        QList<std::shared_ptr<clsDataFile>> files;
        for (qint32 type : c.fileTypes) {
            // A running number gives each imported file a name of its own across all cases.
            files.append(Consolidated(QStringLiteral("probe") + QString::number(n++), {kAt10, kAt5}, type));
            ASSERT_TRUE(files.last());
        }
        clsGraph g;
        g.Init(&group, 1, nullptr, nullptr);
        g.SetSeriesBy(2, QString());
        g.HandleNewPoints();
        EXPECT_EQ(g.AnalysisTypeID(), c.graphType);
        for (qsizetype f = 0; f < files.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(SeriesValuesNamed(*files[f], QStringLiteral("UYS")), c.shearCellValues[f]);
            EXPECT_EQ(SeriesValuesNamed(*files[f], QStringLiteral("WFA")), c.wallFrictionValues[f]);
        }
    }
}

// Three shear-cell files, two consolidations each, run end to end: series ids, stresses, results
// stored in the files and axis titles.
TEST_F(ShearGraphTest, EndToEndOverThreeShearCellFiles)
{
    test::ScopedLocale c(QLocale::c());
    const qint32 style = App().Opts().Display_UnitsDisplayType();
    App().Opts().Display_UnitsDisplayType(2);
    // The plotting defaults of shear-cell graphs: averages, no pro-rating.
    App().Opts().GraphDisplayOption(33, 1);
    App().Opts().GraphPlottingOption(33, 3, false);
    QList<std::shared_ptr<clsDataFile>> files;
    for (const char* name : {"Cellulose_A", "Cellulose_B", "Cellulose_C"}) {
        files.append(Consolidated(QString::fromLatin1(name), {kAt10, kAt5}, 33));
        ASSERT_TRUE(files.last());
    }
    clsGraph g;
    g.Init(&group, 1, nullptr, nullptr);
    g.SetSeriesBy(2, QString());
    g.SetX1By(18, QString());
    g.SetYBy(18, QString());
    g.HandleNewPoints();
    EXPECT_EQ(g.AnalysisTypeID(), 33);
    EXPECT_EQ(g.AveragingMethod(), 1);
    EXPECT_FALSE(g.SC_ShearTest_ProRatingOn());

    // Three files times two consolidations give six series, two per file, in file order.
    ASSERT_EQ(g.SeriesList().count(), 6);
    for (qint32 s = 0; s < 6; ++s) {
        const auto& series = *g.SeriesList().Series(s);
        const clsDataFile& file = *files[s / 2];
        SCOPED_TRACE(series.SeriesIDStr().toStdString() + " " + series.SeriesIDStrHidden().toStdString());
        EXPECT_EQ(series.SeriesIDStr(), file.DFNameNoExt());
        // The first consolidation's steps come first in each file.
        const float stress = Step(file, s % 2 == 0 ? 1 : 2 * kAt10.shears.size() + 1)->SC_PCNormalStress();
        EXPECT_NEAR(stress, s % 2 == 0 ? 10.0F : 5.0F, 1e-5F);
        // The hidden id is the consolidation stress as text followed by " (kPa)".
        EXPECT_EQ(series.SeriesIDStrHidden(), SingleToText(stress) + QStringLiteral(" (kPa)"));
        EXPECT_EQ(series.AnalysisTypeID(), 33);
        EXPECT_FALSE(series.SCCalcFailed());
        // The series' results stand in its file under its id.
        float value = 0.0F;
        QString units;
        bool grouped = false;
        bool inError = true;
        qint32 uid = series.UIDNumber();
        // The file holds the series' UYS under the series UID for type 33, and it must match the
        // series' own value.
        ASSERT_TRUE(file.GetEqnValue(QStringLiteral("UYS"), value, units, grouped, inError, uid, false, 33));
        EXPECT_FALSE(inError);
        EXPECT_FLOAT_EQ(value, series.UYS());
        if (s % 2 == 0) {
            // Values for the 10 kPa consolidation, with a relative tolerance of 1e-5.
            EXPECT_NEAR(series.UYS(), 3.23607, 3.23607e-5);
            EXPECT_NEAR(series.MPS(), 15.8283, 15.8283e-5);
        }
    }
    // Each file carries exactly one UYS series value per consolidation.
    for (const auto& file : files)
        EXPECT_EQ(SeriesValuesNamed(*file, QStringLiteral("UYS")), 2);
    // Titles from the points: shear and pre-shear points plot the same values.
    EXPECT_EQ(g.X1TitleText()->TextAutoValue(), QStringLiteral("Applied Normal Stress (Kinematic) (kPa)"));
    EXPECT_EQ(g.Y1TitleText()->TextAutoValue(), QStringLiteral("Shear Stress (Kinematic) (kPa)"));
    EXPECT_EQ(g.Y2TitleText()->TextAutoValue(), QString());
    App().Opts().Display_UnitsDisplayType(style);
}

namespace {

// Each series' line and each point's values as a graph shows them.
struct ShownSeries {
    QString id;
    QList<float> fit;
    // Four values per point: real X, real Y, shifted X, shifted Y.
    QList<float> values; // per point: X and Y, measured and carried along the line
};

// Nine significant digits show floats exactly, so comparing the texts is an exact comparison that
// also prints readable values on failure.
std::string Texts(const QList<float>& values)
{
    QStringList texts;
    for (float v : values)
        texts << QString::number(v, 'g', 9);
    return texts.join(QLatin1Char(' ')).toStdString();
}

// Coefficients 0 to Order of the series' trendline, when it has one, and the four values of each
// point in point order.
QList<ShownSeries> Shown(const clsGraph& g)
{
    QList<ShownSeries> shown;
    for (const auto& series : g.SeriesList().SeriesCollection()) {
        ShownSeries s;
        s.id = series->SeriesIDStr() + QLatin1Char('|') + series->SeriesIDStrHidden();
        if (const auto fit = series->Trendline()) {
            for (qint32 i = 0; i <= fit->Order(); ++i)
                s.fit.append(fit->Coeff(i));
        }
        for (qint32 p = 0; p < series->PointCount(); ++p) {
            clsSeriesPoint& point = *series->Point(p);
            s.values << point.XValue_Real() << point.YValue_Real() << point.XValue_Shifted() << point.YValue_Shifted();
        }
        shown.append(s);
    }
    return shown;
}

} // namespace

// A shear-cell series in a graph whose first file is of another kind is
// averaged "Translate Only" along the line fitted in the graph's pass: the
// shear line of a graph that runs no analysis (a dynamic test first), or the
// wall-friction analysis' line (a wall-friction test first). After an option
// that moves the points' measured values (the pro-rating's source), the pass
// that follows (a file of the graph removed, or the pass before a drawing)
// fits that line to the values as worked out now, not to those worked out
// under the old option, and the graph shows what a graph built afresh shows.
TEST_F(ShearGraphTest, ALineFittedInTheGraphsPassFollowsTheOptionsThePointsRead)
{
    test::ScopedLocale c(QLocale::c());
    clsApplicationOptions& options = App().Opts();
    const qint32 source = options.SC_PR_DerivedFrom();
    // The graph averages "Translate Only" from the start, as Manage Graph's
    // choice makes it.
    const qint32 averaging[] = {options.GraphDisplayOption(16), options.GraphDisplayOption(34)};
    options.GraphDisplayOption(16, 2);
    options.GraphDisplayOption(34, 2);
    struct Case {
        const char* name;
        qint32 graphType; // of the first file: 16 a dynamic test, 34 a wall-friction test
        qint32 before;
        qint32 after;
        bool removal; // a file of the graph removed; else the pass before a drawing
    };
    const Case cases[] = {
        {"a dynamic test first, peak to end, then a file removed", 16, 0, 1, true},
        {"a dynamic test first, end to mean, then a file removed", 16, 1, 2, true},
        {"a dynamic test first, unchanged, then a file removed", 16, 1, 1, true},
        {"a dynamic test first, mean to peak, the pass before a drawing", 16, 2, 0, false},
        {"a wall-friction test first, peak to end, then a file removed", 34, 0, 1, true},
        {"a wall-friction test first, unchanged, then a file removed", 34, 2, 2, true},
        {"a wall-friction test first, end to mean, the pass before a drawing", 34, 1, 2, false},
    };
    qint32 n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        group.Points->Clear();
        // The pro-rating source in force while the graph is first built; k.after replaces it after
        // the build.
        options.SC_PR_DerivedFrom(k.before);
        // The file of another kind first: the graph takes its type. The
        // second is the one removed.
        if (k.graphType == 34) {
            ASSERT_TRUE(Consolidated(QStringLiteral("wall") + QString::number(n++), {kAt10}, 34));
        } else {
            auto first = StepsFile(QStringLiteral("dynamic") + QString::number(n++), QStringLiteral("B"), {1, 2, 3});
            ASSERT_TRUE(first);
            AddToGroup(*first);
        }
        // The second file, a dynamic test in batch C, is the file removed in the removal cases.
        auto second = StepsFile(QStringLiteral("dynamic") + QString::number(n++), QStringLiteral("C"), {1, 2});
        ASSERT_TRUE(second);
        AddToGroup(*second);
        // A pre-shear ramp of 0.04 makes the peak, end and mean torques differ, so changing the
        // source moves the values.
        ASSERT_TRUE(Consolidated(QStringLiteral("shear") + QString::number(n++), {kAt10, kAt5}, 33, 0.04F));
        // The same steps build the graph under test and the fresh graph it is compared against.
        const auto build = [&](clsGraph& g) {
            g.Init(&group, 1, nullptr, nullptr);
            g.SetSeriesBy(2, QString());
            // Along the test number: a point carried to its normal stress
            // moves along the line.
            g.SetX1By(3, QString());
            g.SetYBy(18, QString());
            g.SC_ShearTest_ProRatingOn(true);
            g.HandleNewPoints();
        };
        clsGraph g;
        build(g);
        ASSERT_EQ(g.AnalysisTypeID(), k.graphType);
        ASSERT_EQ(g.AveragingMethod(), 2);
        const QList<ShownSeries> before = Shown(g);

        options.SC_PR_DerivedFrom(k.after);
        if (k.removal) {
            KeyedCollection<clsDataFile> removed;
            removed.Add(second);
            // The group's list also drops the file, so the fresh graph built next sees the same
            // points as the graph under test.
            group.Points->ProcessDataFilesRemoved(removed);
            ASSERT_TRUE(g.ProcessDataFilesRemoved(removed));
        } else {
            g.ApplyPendingChanges();
        }
        clsGraph fresh;
        build(fresh);
        const QList<ShownSeries> shown = Shown(g);
        const QList<ShownSeries> whole = Shown(fresh);
        ASSERT_EQ(shown.size(), whole.size());
        qint32 moved = 0;
        for (qsizetype s = 0; s < shown.size(); ++s) {
            SCOPED_TRACE(whole[s].id.toStdString());
            EXPECT_EQ(Texts(shown[s].fit), Texts(whole[s].fit));
            EXPECT_EQ(Texts(shown[s].values), Texts(whole[s].values));
            const auto kept = std::find_if(before.cbegin(), before.cend(),
                                           [&](const ShownSeries& b) { return b.id == whole[s].id; });
            // Counts series that existed before the change and now show different values.
            moved += kept != before.cend() && kept->values != whole[s].values ? 1 : 0;
        }
        // The option moves what the shear points show, or the case shows
        // nothing; a line is fitted and the points are carried along it.
        EXPECT_EQ(moved > 0, k.before != k.after);
        qint32 translated = 0;
        for (const ShownSeries& w : whole) {
            // Counts points of series with a fitted line whose shifted Y differs from the measured
            // Y, which shows they were carried along the line.
            for (qsizetype v = 0; v + 3 < w.values.size(); v += 4)
                translated += w.fit.size() > 1 && w.values[v + 3] != w.values[v + 1] ? 1 : 0;
        }
        EXPECT_GT(translated, 0);
    }
    // Restores the options this test changed.
    options.SC_PR_DerivedFrom(source);
    options.GraphDisplayOption(16, averaging[0]);
    options.GraphDisplayOption(34, averaging[1]);
}
