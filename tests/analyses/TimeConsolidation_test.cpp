// The time-consolidation analysis without a window: the tangent-circle solver
// against an independent float32 oracle, the checks on the choice, and the
// computation over imported instantaneous and timed shear-cell tests.
#include "analyses/clsTimeConsolidation.h"
#include "analyses/modTimeConsolidation.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsApplicationOptions.h"
#include "support/PythonOracle.h"
#include "TimeConsolidationTestSupport.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QString>

#include <cmath>
#include <gtest/gtest.h>

namespace sorvala {
namespace {

using test::ShearStress;
using test::TimedTest;

// The moved locus and its circle through the origin, step by step with every
// held value a float32 (squares summed in double before the root): the scan
// over 0..4σ in 1000 steps, the stop on d = 0 or an unchanged d, the secant
// with the first bracket's slope. Prints "offset cohesion found centre radius".
const char* const kTangentOracle = R"PY(
import sys
import numpy as np
f = np.float32
def diff(x, c, m, px, py):
    y = f(f(m * x) + c)
    n = f(f(-1.0) / m)
    b = f(y - f(x * n))
    cx = f(-b / n)
    r1 = f(np.sqrt(float(cx - x) ** 2 + float(y) ** 2))
    r2 = f(np.sqrt(float(f(px) - cx) ** 2 + float(py) ** 2))
    return f(r1 - r2), cx, r1
def refine(x0, x1, d0, d1, c, m):
    xn = f(x0 - f(f(x1 - x0) * d0) / f(d1 - d0))
    d, cx, r1 = diff(xn, c, m, 0.0, 0.0)
    k = 1
    while d != 0 and k < 20:
        xn = f(xn - f(f(x1 - x0) * d) / f(d1 - d0))
        d, cx, r1 = diff(xn, c, m, 0.0, 0.0)
        k += 1
    return True, cx, r1
def solve(half_end, c, m):
    h = f(f(f(2.0) * half_end) / f(1000.0))
    e = f(f(2.0) * half_end)
    x = f(0.0); px_ = f(0.0); pd = f(0.0)
    while x <= e:
        if m == 0:
            return False, 0.0, 0.0
        d, cx, r1 = diff(x, c, m, 0.0, 0.0)
        if d == 0 or d == pd:
            return True, cx, r1
        if pd != 0 and (pd / d) < 0:
            return refine(px_, x, pd, d, c, m)
        px_, pd = x, d
        x = f(x + h)
    return False, 0.0, 0.0
with np.errstate(all='ignore'):
    for line in sys.stdin:
        c0, m, sigma, tau = (f(v) for v in line.split())
        offset = f(tau - f(c0 + f(m * sigma)))
        cohesion = f(offset + c0)
        found, cx, r = solve(f(f(2.0) * sigma), cohesion, m)
        print(repr(float(offset)), repr(float(cohesion)), int(found), repr(float(cx)), repr(float(r)))
)PY";

struct OracleResult {
    float Offset = 0.0F;
    float Cohesion = 0.0F;
    bool Found = false;
    double Centre = 0.0;
    double Radius = 0.0;
};

struct OracleInput {
    float c, m, sigma, tau;
};

// One run of the interpreter for every case (starting numpy is the slow part).
QList<OracleResult> RunTangentOracle(const QList<OracleInput>& cases)
{
    QByteArray input;
    for (const OracleInput& k : cases)
        input += QByteArray::number(k.c, 'g', 9) + ' ' + QByteArray::number(k.m, 'g', 9) + ' '
                 + QByteArray::number(k.sigma, 'g', 9) + ' ' + QByteArray::number(k.tau, 'g', 9) + '\n';
    const QList<QByteArray> lines =
        test::RunPythonOracle(QString::fromLatin1(kTangentOracle), input).trimmed().split('\n');
    QList<OracleResult> results;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        OracleResult r;
        if (fields.size() == 5) {
            r.Offset = fields[0].toFloat();
            r.Cohesion = fields[1].toFloat();
            r.Found = fields[2] == "1";
            r.Centre = fields[3].toDouble();
            r.Radius = fields[4].toDouble();
        } else {
            ADD_FAILURE() << "oracle output " << line.toStdString();
        }
        results.append(r);
    }
    return results;
}

TEST(TimeConsolidationSolver, MovedLocusAgreesWithTheOracleAndTheClosedForm)
{
    clsSeriesAnalysis_Fit locus;
    locus.SetCoeffs_2(1.0F, 0.5F);
    const TCTimedResult r = clsTimeConsolidation::MoveLocus(locus, 1.0F, 2.0F, 2.5F);
    const QList<OracleResult> oracle = RunTangentOracle({{1.0F, 0.5F, 2.0F, 2.5F}, {1.0F, 0.5F, 0.3F, 1.65F}});
    ASSERT_EQ(oracle.size(), 2);
    const OracleResult& o = oracle.first();
    ASSERT_TRUE(o.Found);
    // σ = 0.3: the tangent point lies beyond the scan for the oracle as well.
    EXPECT_FALSE(oracle.last().Found);
    clsSeriesAnalysis_Fit low;
    low.SetCoeffs_2(1.0F, 0.5F);
    EXPECT_FALSE(clsTimeConsolidation::MoveLocus(low, 1.0F, 0.3F, 1.65F).Found);
    ASSERT_TRUE(r.Found);
    EXPECT_FLOAT_EQ(r.CohesionOffset, 0.5F);
    EXPECT_FLOAT_EQ(r.Cohesion, 1.5F);
    EXPECT_EQ(r.CohesionOffset, o.Offset);
    EXPECT_EQ(r.Cohesion, o.Cohesion);
    EXPECT_NEAR(r.Centre, o.Centre, 1e-6 * o.Centre);
    EXPECT_NEAR(r.Radius, o.Radius, 1e-6 * o.Radius);
    const double closed = 1.5 * (std::sqrt(1.0 + 0.25) + 0.5);
    EXPECT_NEAR(r.Centre, closed, 1e-5 * closed);
    EXPECT_NEAR(r.Radius, closed, 1e-5 * closed);
    EXPECT_NEAR(r.UYS, 4.854102, 1e-5 * 4.854102);
}

TEST(TimeConsolidationSolver, NoCircleCases)
{
    struct Case {
        const char* name;
        float c, m, sigma, tau;
    };
    // σ = 0.3: the tangent point 1.34 lies beyond the scan 0..1.2. σ = 0: no
    // scan at all (a circle "found" there would not pass through the origin).
    // A flat locus has no normal that meets the axis.
    const Case cases[] = {
        {"sigma 0.3", 1.0F, 0.5F, 0.3F, 1.65F},
        {"sigma 0", 1.0F, 0.5F, 0.0F, 1.5F},
        {"slope 0", 1.0F, 0.0F, 2.0F, 1.5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeriesAnalysis_Fit locus;
        locus.SetCoeffs_2(c.c, c.m);
        const TCTimedResult r = clsTimeConsolidation::MoveLocus(locus, c.c, c.sigma, c.tau);
        EXPECT_FALSE(r.Found);
        EXPECT_EQ(r.UYS, 0.0F);
        EXPECT_EQ(r.Centre, 0.0F);
        float centre = 7.0F;
        float radius = 7.0F;
        EXPECT_FALSE(SolveMohrCircleTangent(0.0F, 2.0F * c.sigma, 0.0F, 0.0F, r.Cohesion, c.m, centre, radius));
        EXPECT_EQ(centre, 7.0F) << "left as it was";
    }
}

TEST(TimeConsolidationSolver, RefineLandsOnTheRootOfALine)
{
    // A bracket around the tangent point of c = 1.5, m = 0.5 (x* = 1.3416).
    auto d = [](float x) {
        const float y = 0.5F * x + 1.5F;
        const float cx = x * 1.25F + 0.75F;
        return std::sqrt((cx - x) * (cx - x) + y * y) - std::fabs(cx);
    };
    float centre = 0.0F;
    float radius = 0.0F;
    ASSERT_TRUE(RefineMohrCircleTangent(1.336F, 1.344F, d(1.336F), d(1.344F), 0.0F, 0.0F, 1.5F, 0.5F, centre, radius));
    EXPECT_NEAR(centre, 2.427051, 1e-5);
    EXPECT_NEAR(radius, 2.427051, 1e-5);
}

TEST(TimeConsolidationChecks, ChoiceAndWarningTables)
{
    struct Choice {
        qint32 inst, timed;
        QString message;
    };
    const Choice choices[] = {
        {0, 0, QStringLiteral("Please select an Instantaneouos Shear Cell Test")},
        {0, 1, QStringLiteral("Please select an Instantaneouos Shear Cell Test")},
        {1, 0, QStringLiteral("Please select at least one Timed Consolidation Shear Cell Test")},
        {1, 1, QString()},
        {1, 3, QString()},
        {2, 0, QStringLiteral("Please select only one Instantaneouos Shear Cell Test")},
        {2, 2, QStringLiteral("Please select only one Instantaneouos Shear Cell Test")},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(testing::Message() << c.inst << " x " << c.timed);
        EXPECT_EQ(clsTimeConsolidation::ChoiceMessage(c.inst, c.timed), c.message);
    }
    EXPECT_EQ(clsTimeConsolidation::WarningText(true, true),
              QStringLiteral("Different Material && Batch and Pre-Consolidation Stress have been used"));
    EXPECT_EQ(clsTimeConsolidation::WarningText(true, false), QStringLiteral("Different Material && Batch have been used"));
    EXPECT_EQ(clsTimeConsolidation::WarningText(false, true),
              QStringLiteral("Different Pre-Consolidation Stresses have been used"));
    EXPECT_EQ(clsTimeConsolidation::WarningText(false, false), QString());

    // A failed check runs nothing and leaves no rows.
    clsTimeConsolidation analysis;
    EXPECT_FALSE(analysis.RunChecks({}, {}));
    EXPECT_EQ(analysis.Message(), QStringLiteral("Please select an Instantaneouos Shear Cell Test"));
    EXPECT_TRUE(analysis.Rows().isEmpty());
}

class TimeConsolidationSession : public test::ShearSession {};

TEST_F(TimeConsolidationSession, TimedPointsOnTheLocusAndAboveIt)
{
    // Locus 1 + 0.5σ, pre-shear at 9 kPa; two timed points on it, one 0.5 above.
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 5.0F});
    const QString t1 = TimedFile(QStringLiteral("t1"), {{4.0F, 3.0F}, {9.0F, 6.0F}, 600});
    const QString t2 = TimedFile(QStringLiteral("t2"), {{6.0F, 4.0F}, {9.0F, 6.0F}, 7200});
    const QString t3 = TimedFile(QStringLiteral("t3"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 86400});
    ASSERT_TRUE(ImportAll({inst, t1, t2, t3}));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    const QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(instantaneous.size(), 1);
    ASSERT_EQ(timed.size(), 3);
    clsSeries& i = *instantaneous.first();
    ASSERT_TRUE(i.SCFitOK());
    ASSERT_TRUE(i.SCMohr1Done());
    ASSERT_TRUE(i.SCMohr2Done());

    clsTimeConsolidation analysis;
    ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
    EXPECT_EQ(analysis.Message(), QString());
    EXPECT_EQ(analysis.Warning(), QString());
    ASSERT_EQ(analysis.Results().size(), 3);
    ASSERT_EQ(analysis.Rows().size(), 4);
    EXPECT_FALSE(analysis.Rows().first().Timed);
    EXPECT_EQ(analysis.Rows().first().DerivedFrom, QStringLiteral("Instantaneous Shear Cell"));
    EXPECT_EQ(*analysis.Rows().first().UYS, i.UYS());
    for (qsizetype k = 0; k < 3; ++k) {
        clsSeries* t = analysis.ResultSeries().at(k);
        const TCResultRow& row = analysis.Rows().at(k + 1);
        SCOPED_TRACE(t->SeriesName().toStdString());
        EXPECT_TRUE(row.Timed);
        EXPECT_TRUE(t->TC_Mohr1OK());
        EXPECT_EQ(*row.UYS, t->TC_UYS());
        EXPECT_EQ(*row.MPS, i.MPS());
        EXPECT_EQ(*row.MCS, i.MCS());
        EXPECT_FLOAT_EQ(*row.FF, i.MPS() / t->TC_UYS());
        EXPECT_FLOAT_EQ(*row.Rel_p, (i.MPS() - i.MCS()) / t->TC_UYS());
        EXPECT_EQ(*row.AIF, i.AIF_Linear());
        const bool onLocus = t->TC_Seconds() != 86400.0F;
        if (onLocus) {
            EXPECT_NEAR(t->TC_CohesionOffset(), 0.0F, 2e-5F);
            EXPECT_NEAR(t->TC_Cohesion(), i.Cohesion(), 2e-5F);
            EXPECT_NEAR(t->TC_UYS(), i.UYS(), 1e-4F * i.UYS());
        } else {
            EXPECT_NEAR(t->TC_CohesionOffset(), 0.5F, 2e-5F);
            EXPECT_NEAR(t->TC_UYS(), 2.0 * 1.5 * (std::sqrt(1.25) + 0.5), 1e-4);
        }
    }
    EXPECT_EQ(analysis.Rows().at(1).DerivedFrom, QStringLiteral("Time Consolidated Shear Cell (") +
                                                     analysis.ResultSeries().at(0)->TC_Seconds_Text() + QStringLiteral(")"));
}

TEST_F(TimeConsolidationSession, WarningsAndSkippedSeries)
{
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 6.0F});
    TimedTest sameButCase{{4.0F, 3.5F}};
    sameButCase.Material = QStringLiteral("MICROCRYSTALLINE Cellulose");
    TimedTest otherMaterial{{4.0F, 3.5F}};
    otherMaterial.Material = QStringLiteral("Lactose");
    TimedTest otherStress{{4.0F, 3.5F}, {9.0001F, 6.0F}};
    const QString a = TimedFile(QStringLiteral("case"), sameButCase);
    const QString b = TimedFile(QStringLiteral("material"), otherMaterial);
    const QString c = TimedFile(QStringLiteral("stress"), otherStress);
    ASSERT_TRUE(ImportAll({inst, a, b, c}));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    ASSERT_EQ(instantaneous.size(), 1);
    clsSeries* byMaterial[3] = {};
    for (clsSeries* s : SeriesOfType(35)) {
        const QString m = s->SeriesID(10, QString()).toLower();
        const qint32 k = m.contains(QStringLiteral("lactose")) ? 1 : s->SeriesName().contains(QStringLiteral("stress")) ? 2 : 0;
        byMaterial[k] = s;
    }
    ASSERT_TRUE(byMaterial[0] && byMaterial[1] && byMaterial[2]);

    struct Case {
        const char* name;
        QList<clsSeries*> timed;
        QString warning;
        qsizetype results;
    };
    const Case cases[] = {
        {"case only", {byMaterial[0]}, QString(), 1},
        {"material", {byMaterial[0], byMaterial[1]}, clsTimeConsolidation::kWarnMaterial, 2},
        {"stress", {byMaterial[2]}, clsTimeConsolidation::kWarnStress, 1},
        {"both", {byMaterial[1], byMaterial[2]}, clsTimeConsolidation::kWarnMaterialAndStress, 2},
        // An instantaneous test in the timed list is not a timed test.
        {"other type", {instantaneous.first(), byMaterial[0]}, QString(), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clsTimeConsolidation analysis;
        ASSERT_TRUE(analysis.RunChecks(instantaneous, k.timed));
        EXPECT_EQ(analysis.Warning(), k.warning);
        EXPECT_EQ(analysis.Results().size(), k.results);
        EXPECT_EQ(analysis.Rows().size(), k.results + 1);
    }

    // A timed series without a shear point takes no part.
    const auto point = clsTimeConsolidation::FirstPointOfType(*byMaterial[1], clsSeriesPoint::TypeShearTest);
    ASSERT_TRUE(point);
    point->SeriesPointType(clsSeriesPoint::TypeNormal);
    clsTimeConsolidation analysis;
    ASSERT_TRUE(analysis.RunChecks(instantaneous, {byMaterial[1], byMaterial[0]}));
    EXPECT_EQ(analysis.Warning(), QString());
    ASSERT_EQ(analysis.ResultSeries(), (QList<clsSeries*>{byMaterial[0]}));
}

TEST_F(TimeConsolidationSession, FailedSearchAndFailedFit)
{
    // Two shear points at one normal stress make no yield locus.
    const QString flat = InstantaneousFile(QStringLiteral("flat"), {{5.0F, 3.0F}, {5.0F, 3.5F}}, {9.0F, 6.0F},
                                           QStringLiteral("Shear Cell Flat"));
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 6.0F});
    // σ = 0.3 with τ 0.5 above the locus: the circle lies beyond the scan.
    const QString low = TimedFile(QStringLiteral("low"), {{0.3F, 1.65F}});
    ASSERT_TRUE(ImportAll({flat, inst, low}));
    clsSeries* failed = nullptr;
    clsSeries* good = nullptr;
    for (clsSeries* s : SeriesOfType(33))
        (s->SCFitOK() ? good : failed) = s;
    ASSERT_TRUE(failed && good);
    const QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(timed.size(), 1);

    clsTimeConsolidation analysis;
    EXPECT_TRUE(analysis.RunChecks({failed}, timed));
    EXPECT_FALSE(analysis.Calculate(*failed, timed));
    EXPECT_TRUE(analysis.Rows().isEmpty());
    EXPECT_TRUE(analysis.Results().isEmpty());
    EXPECT_EQ(analysis.Warning(), QString());

    // A stale circle from before is not shown as this run's result.
    timed.first()->TC_Mohr1OK(true);
    timed.first()->TC_UYS(99.0F);
    ASSERT_TRUE(analysis.Calculate(*good, timed));
    ASSERT_EQ(analysis.Rows().size(), 2);
    const TCResultRow& row = analysis.Rows().at(1);
    EXPECT_FALSE(timed.first()->TC_Mohr1OK());
    EXPECT_EQ(timed.first()->TC_UYS(), 0.0F);
    EXPECT_EQ(timed.first()->TC_Mohr1Centre(), 0.0F);
    EXPECT_FALSE(row.Cohesion.has_value());
    EXPECT_FALSE(row.UYS.has_value());
    EXPECT_FALSE(row.FF.has_value());
    EXPECT_FALSE(row.Rel_p.has_value());
    EXPECT_FALSE(row.SeriesName.isEmpty());
    EXPECT_FALSE(row.MaterialBatch.isEmpty());
    // Its pre-shear lies above its locus: no second circle, no MPS to take over.
    ASSERT_FALSE(good->MPS_OK());
    EXPECT_FALSE(row.MPS.has_value());
}

// The results an instantaneous test did not work out (no second Mohr circle:
// its pre-shear lies above its locus) are none in its row and in the rows
// that take them over, never the 0 the series holds; its bulk density is none
// where no file records a split. What it did work out stays.
TEST_F(TimeConsolidationSession, ResultsTheInstantaneousTestDidNotWorkOutAreNone)
{
    struct Case {
        const char* name;
        ShearStress preShear;
        bool secondCircle;
    };
    const Case cases[] = {{"pre-shear below the locus", {9.0F, 5.0F}, true},
                          {"pre-shear above the locus", {9.0F, 6.0F}, false}};
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSession();
        const QString inst = InstantaneousFile(QStringLiteral("inst%1").arg(++n),
                                               test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), c.preShear);
        const QString timedPath = TimedFile(QStringLiteral("timed%1").arg(n), {{4.0F, 3.5F}});
        ASSERT_TRUE(ImportAll({inst, timedPath}));
        const QList<clsSeries*> instantaneous = SeriesOfType(33);
        const QList<clsSeries*> timed = SeriesOfType(35);
        ASSERT_EQ(instantaneous.size(), 1);
        ASSERT_EQ(timed.size(), 1);
        clsSeries& i = *instantaneous.first();
        ASSERT_TRUE(i.UYS_OK());
        ASSERT_EQ(i.MPS_OK(), c.secondCircle);

        clsTimeConsolidation analysis;
        ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
        ASSERT_EQ(analysis.Rows().size(), 2);
        const TCResultRow& first = analysis.Rows().at(0);
        const TCResultRow& row = analysis.Rows().at(1);
        ASSERT_TRUE(timed.first()->TC_Mohr1OK());
        for (const TCResultRow* r : {&first, &row}) {
            SCOPED_TRACE(r->Timed ? "timed row" : "instantaneous row");
            // The pre-shear point is there either way: the steady-state angle too.
            EXPECT_TRUE(r->Cohesion && r->UYS && r->AIF && r->AIF_SS);
            for (const auto& [name, value] : {std::pair{"MPS", r->MPS}, std::pair{"MCS", r->MCS},
                                              std::pair{"FF", r->FF}, std::pair{"Rel(p)", r->Rel_p},
                                              std::pair{"AIF(E)", r->AIF_E}}) {
                EXPECT_EQ(value.has_value(), c.secondCircle) << name;
                if (value) {
                    EXPECT_NE(*value, 0.0F) << name;
                }
            }
            EXPECT_FALSE(r->CBD.has_value());
        }
        if (c.secondCircle) {
            EXPECT_EQ(*first.MPS, i.MPS());
            EXPECT_EQ(*row.MPS, i.MPS());
            EXPECT_FLOAT_EQ(*row.FF, i.MPS() / timed.first()->TC_UYS());
            EXPECT_EQ(*row.AIF_E, i.AIF_Effective());
        }
    }
}

// The shears derived from the peaks at the end of each step: the
// instantaneous test's steps have them, a timed test's shear step has none. Its
// shear point was not measured and so gives no place to move the locus to:
// the test has no result, never one worked out from the point (0, 0) it holds.
TEST_F(TimeConsolidationSession, ATimedTestWhoseShearPointWasNotMeasuredHasNoResult)
{
    // A hump in the last samples of a step's torque: a peak where the values
    // at the peaks are read.
    const auto endPeaks = [](test::DataFileBuilder& b) {
        for (qsizetype step = 0; step < b.dataSets().size(); ++step) {
            if (b.dataSets()[step].Samples.size() >= 8)
                test::AddTorquePeakAtStepEnd(b, step);
        }
    };
    // Chosen before the import: the groups the import makes read their
    // stresses there.
    constexpr qint32 kFromPeaks = 2;
    clsApplicationOptions& options = App().Opts();
    const qint32 shearsBefore = options.SC_ST_DerivedFrom();
    const qint32 preShearsBefore = options.SC_PS_DerivedFrom();
    const auto restore = qScopeGuard([&] {
        qint32 updated = 0;
        QString axis;
        App().SetShearGraphDerivedData(1, shearsBefore, updated, axis);
        App().SetShearGraphDerivedData(2, preShearsBefore, updated, axis);
    });
    qint32 updated = 0;
    QString axis;
    App().SetShearGraphDerivedData(1, kFromPeaks, updated, axis);
    App().SetShearGraphDerivedData(2, kFromPeaks, updated, axis);
    test::DataFileBuilder peaked = test::ShearCellTestFile(test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 5.0F});
    peaked.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    endPeaks(peaked);
    test::DataFileBuilder withPeaks = test::TimedShearCellTestFile({6.0F, 4.0F}, {9.0F, 6.0F}, 7200);
    withPeaks.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed.tzs");
    endPeaks(withPeaks);
    ASSERT_TRUE(ImportAll({Write(QStringLiteral("inst"), peaked), TimedFile(QStringLiteral("t1"), {{4.0F, 3.0F}, {9.0F, 6.0F}, 600}),
                           Write(QStringLiteral("t2"), withPeaks)}));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    const QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(instantaneous.size(), 1);
    ASSERT_EQ(timed.size(), 2);
    clsSeries& i = *instantaneous.first();
    i.MethodCalc_ShearCell(false);
    ASSERT_TRUE(i.SCFitOK());

    clsTimeConsolidation analysis;
    ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
    ASSERT_EQ(analysis.Rows().size(), 3);
    for (qsizetype k = 0; k < 2; ++k) {
        clsSeries* t = analysis.ResultSeries().at(k);
        const bool hasPeaks = t->TC_Seconds() == 7200.0F;
        SCOPED_TRACE(hasPeaks ? "the timed test with peaks" : "the timed test without");
        EXPECT_EQ(analysis.Results().at(k)->PointPlot_Available(), hasPeaks);
        const TCResultRow& row = analysis.Rows().at(k + 1);
        EXPECT_EQ(t->TC_Mohr1OK(), hasPeaks);
        EXPECT_EQ(row.UYS.has_value(), hasPeaks);
        EXPECT_EQ(row.Cohesion.has_value(), hasPeaks);
        EXPECT_EQ(row.FF.has_value(), hasPeaks);
        if (!hasPeaks) {
            EXPECT_EQ(t->TC_UYS(), 0.0F);
            EXPECT_EQ(t->TC_CohesionOffset(), 0.0F);
        }
    }
}

// A timed test whose graph plots other stress variables than the
// instantaneous test's (a session saved while their groups were set to
// different sources of the shear test points) gets no result: no moved
// locus, no circle, no cohesion, UYS, FF or Rel(p), whatever an earlier run
// gave it, and its name is listed. A timed test of the same run that reads
// the instantaneous test's source keeps its result; what the row takes over
// from the instantaneous test, and its own bulk density, stay.
TEST_F(TimeConsolidationSession, ATimedTestReadFromAnotherSourceHasNoResult)
{
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 5.0F});
    const QString same = TimedFile(QStringLiteral("same"), {{4.0F, 3.0F}, {9.0F, 6.0F}, 600});
    test::DataFileBuilder other = test::TimedShearCellTestFile({6.0F, 4.5F}, {9.0F, 6.0F}, 7200);
    other.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed B.tzs");
    test::AddTorquePeakAtShearStart(other, 1.4F);
    ASSERT_TRUE(ImportAll({inst, same, Write(QStringLiteral("other"), other)}));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(instantaneous.size(), 1);
    ASSERT_EQ(timed.size(), 2);
    if (!timed.first()->SeriesName().contains(QStringLiteral("same")))
        std::swap(timed[0], timed[1]);
    clsSeries& otherSeries = *timed.last();
    clsGraph* graph = otherSeries.OwnerGraph();
    ASSERT_NE(graph, timed.first()->OwnerGraph());
    ASSERT_EQ(graph->X1By(), instantaneous.first()->OwnerGraph()->X1By());

    clsTimeConsolidation analysis;
    ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
    EXPECT_TRUE(analysis.OtherSourceNames().isEmpty());
    ASSERT_TRUE(otherSeries.TC_Mohr1OK());
    const TCResultRow before = analysis.Rows().at(2);
    ASSERT_TRUE(before.UYS.has_value());

    // The other group's graph on the kinematic stresses, the instantaneous
    // test's on the incipient ones.
    ASSERT_EQ((QList<qint32>{graph->X1By(), graph->YBy()}), (QList<qint32>{16, 17}));
    graph->SetX1By(18, QString());
    graph->SetYBy(18, QString());
    graph->SetupChanged(3, true);
    graph->DataGroup()->UpdateAfterDataPointsChange();
    EXPECT_TRUE(clsTimeConsolidation::ReadsOtherSource(*instantaneous.first(), otherSeries));
    EXPECT_FALSE(clsTimeConsolidation::ReadsOtherSource(*instantaneous.first(), *timed.first()));

    ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
    EXPECT_EQ(analysis.OtherSourceNames(), QStringList{otherSeries.SeriesName()});
    EXPECT_TRUE(analysis.ReadsOtherSourceInRun(otherSeries));
    EXPECT_FALSE(analysis.ReadsOtherSourceInRun(*timed.first()));
    ASSERT_EQ(analysis.Rows().size(), 3);
    ASSERT_EQ(analysis.Results().size(), 2);
    const TCResultRow& kept = analysis.Rows().at(1);
    const TCResultRow& none = analysis.Rows().at(2);
    EXPECT_TRUE(kept.Cohesion && kept.UYS && kept.FF && kept.Rel_p);
    EXPECT_TRUE(timed.first()->TC_Mohr1OK());
    EXPECT_FALSE(otherSeries.TC_Mohr1OK());
    EXPECT_EQ(otherSeries.TC_UYS(), 0.0F);
    EXPECT_FALSE(none.Cohesion.has_value());
    EXPECT_FALSE(none.UYS.has_value());
    EXPECT_FALSE(none.FF.has_value());
    EXPECT_FALSE(none.Rel_p.has_value());
    EXPECT_EQ(none.SeriesName, before.SeriesName);
    EXPECT_EQ(none.MPS, before.MPS);
    EXPECT_EQ(none.AIF, before.AIF);
    EXPECT_EQ(none.CBD, before.CBD);
}

// Timed tests of two groups whose graphs read another source than the
// instantaneous test's are named in one order, whichever the timed list
// holds first (its rows follow the order the tests were imported in).
TEST_F(TimeConsolidationSession, TestsReadFromAnotherSourceAreNamedInOneOrder)
{
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 5.0F});
    QStringList paths{inst};
    for (const char* name : {"other-b", "other-a"}) {
        test::DataFileBuilder other = test::TimedShearCellTestFile({6.0F, 4.5F}, {9.0F, 6.0F}, 7200);
        other.header().ProgramNameFull =
            QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed ") + QLatin1String(name) + QStringLiteral(".tzs");
        paths << Write(QLatin1String(name), other);
    }
    ASSERT_TRUE(ImportAll(paths));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    const QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(instantaneous.size(), 1);
    ASSERT_EQ(timed.size(), 2);
    for (clsSeries* series : timed) {
        clsGraph* graph = series->OwnerGraph();
        ASSERT_NE(graph, instantaneous.first()->OwnerGraph());
        graph->SetX1By(18, QString());
        graph->SetYBy(18, QString());
        graph->SetupChanged(3, true);
        graph->DataGroup()->UpdateAfterDataPointsChange();
        ASSERT_TRUE(clsTimeConsolidation::ReadsOtherSource(*instantaneous.first(), *series));
    }
    const QStringList named{QStringLiteral("other-a"), QStringLiteral("other-b")};
    for (const QList<clsSeries*>& ticked : {timed, QList<clsSeries*>{timed[1], timed[0]}}) {
        SCOPED_TRACE(ticked.first()->SeriesName().toStdString() + " first");
        clsTimeConsolidation analysis;
        ASSERT_TRUE(analysis.RunChecks(instantaneous, ticked));
        EXPECT_EQ(analysis.OtherSourceNames(), named);
    }
}

// A run keeps no test alive that left the session after it, and no address of
// one: the removed tests drop out of what it gives, the others stay in order.
TEST_F(TimeConsolidationSession, ARunHoldsNoTestThatLeftTheSession)
{
    const QString inst =
        InstantaneousFile(QStringLiteral("inst"), test::LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}), {9.0F, 5.0F});
    const QString t1 = TimedFile(QStringLiteral("t1"), {{4.0F, 3.0F}, {9.0F, 6.0F}, 600});
    const QString t2 = TimedFile(QStringLiteral("t2"), {{6.0F, 4.0F}, {9.0F, 6.0F}, 7200});
    ASSERT_TRUE(ImportAll({inst, t1, t2}));
    const QList<clsSeries*> instantaneous = SeriesOfType(33);
    ASSERT_EQ(instantaneous.size(), 1);
    QList<clsSeries*> timed = SeriesOfType(35);
    ASSERT_EQ(timed.size(), 2);
    if (!timed.first()->SeriesName().contains(QStringLiteral("t1")))
        std::swap(timed[0], timed[1]);
    ASSERT_TRUE(timed.first()->SeriesName().contains(QStringLiteral("t1")));

    clsTimeConsolidation analysis;
    ASSERT_TRUE(analysis.RunChecks(instantaneous, timed));
    ASSERT_EQ(analysis.Results().size(), 2);
    const qint32 keptId = timed.last()->ObjectId();
    const std::shared_ptr<clsSeriesPoint> kept = analysis.Results().last();
    std::weak_ptr<clsSeriesPoint> removedPoint = analysis.Results().first();
    const qint32 removedId = timed.first()->ObjectId();
    const qint32 instId = instantaneous.first()->ObjectId();
    ASSERT_EQ(analysis.Instantaneous(), instantaneous.first());

    clsStringList remove;
    remove.AddStr(t1);
    App().RemoveFileList(remove);
    ASSERT_EQ(clsSeries::FromObjectId(removedId), nullptr) << "the removed test's series is gone";
    EXPECT_TRUE(removedPoint.expired()) << "the run keeps the removed test's point alive";
    ASSERT_EQ(analysis.Results().size(), 1);
    EXPECT_EQ(analysis.Results().first(), kept);
    EXPECT_EQ(analysis.ResultSeries(), (QList<clsSeries*>{clsSeries::FromObjectId(keptId)}));
    EXPECT_EQ(analysis.Instantaneous(), clsSeries::FromObjectId(instId));

    clsStringList removeInstantaneous;
    removeInstantaneous.AddStr(inst);
    App().RemoveFileList(removeInstantaneous);
    ASSERT_EQ(clsSeries::FromObjectId(instId), nullptr);
    EXPECT_EQ(analysis.Instantaneous(), nullptr);
    // The rows are the run's texts and numbers: they name no series.
    EXPECT_EQ(analysis.Rows().size(), 3);
}

} // namespace
} // namespace sorvala
