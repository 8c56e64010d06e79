// The stand-alone shear-cell evaluation: the built-in sample sets against
// references computed independently, the failure cases, and points read from
// the steps of a data file.
#include "analyses/clsShearCellAnalysis.h"
#include "foundation/modMaths.h"
#include "TimeConsolidationTestSupport.h"
#include "support/PythonOracle.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace sorvala {
namespace {

void ExpectRelative(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-4 * std::fabs(expected)) << what;
}

TEST(clsShearCellAnalysis, SampleSetsMatchTheReferences)
{
    struct Reference {
        bool test;
        float set;
        double C, UYS, MPS, MCS, FF, Rel_p, AIF_L, AIF_E, AIF_S, c1, c2, r2;
    };
    // Least-squares loci and closed-form tangent circles, in double precision.
    const Reference refs[] = {
        {false, 15, 1.8430, 6.5829, 32.8767, 8.2437, 4.9942, 3.7419, 31.508, 36.802, 36.229, 3.29147, 20.5602, 12.3165},
        {false, 9, 1.3770, 4.8516, 18.9558, 4.5447, 3.9071, 2.9704, 30.837, 37.823, 36.501, 2.42579, 11.7503, 7.2055},
        {false, 6, 1.2300, 4.1387, 12.0224, 2.7853, 2.9049, 2.2319, 28.546, 38.594, 36.254, 2.06934, 7.4038, 4.6185},
        {false, 3, 0.8080, 2.5590, 5.5144, 1.1786, 2.1549, 1.6943, 25.454, 40.376, 35.502, 1.27948, 3.3465, 2.1679},
        {true, 4, 11.5462, 38.7289, 47.8312, 3.2361, 1.2350, 1.1515, 28.388, 60.840, 47.203, 19.36447, 25.5336, 22.2976},
        {true, 5, 3.7649, 15.1630, 39.4220, 5.9824, 2.5999, 2.2053, 37.183, 47.433, 39.523, 7.58150, 22.7022, 16.7198},
        {true, 6, 4.1970, 17.7534, 41.9644, 5.4123, 2.3637, 2.0589, 39.390, 50.491, 41.829, 8.87668, 23.6883, 18.2760},
    };
    // One object through every set, as the self-test uses it.
    clsShearCellAnalysis a;
    for (const Reference& r : refs) {
        SCOPED_TRACE(testing::Message() << (r.test ? "test set " : "target ") << r.set);
        if (r.test)
            a.CreateDefaultData_Test(static_cast<qint32>(r.set));
        else
            a.CreateDefaultData(r.set);
        EXPECT_EQ(a.SCDataFailed(), 0.0F);
        EXPECT_EQ(a.SCMohr1Done(), -1.0F);
        EXPECT_EQ(a.SCMohr2Done(), -1.0F);
        EXPECT_EQ(a.Test_PointCount(), r.test ? 3.0F : 5.0F);
        EXPECT_EQ(a.PreShear_AveNormalStress_STDEV(), 0.0F);
        EXPECT_EQ(a.PreShear_AveShearStress_STDEV(), 0.0F);
        EXPECT_EQ(a.PCTargetNormalStress(), r.test ? 20.0F : r.set);
        ExpectRelative(a.Cohesion(), r.C, "cohesion");
        ExpectRelative(a.UYS(), r.UYS, "UYS");
        ExpectRelative(a.MPS(), r.MPS, "MPS");
        ExpectRelative(a.MCS(), r.MCS, "MCS");
        ExpectRelative(a.FF(), r.FF, "FF");
        ExpectRelative(a.Rel_p(), r.Rel_p, "Rel_p");
        ExpectRelative(a.AIF_Linear(), r.AIF_L, "AIF");
        ExpectRelative(a.AIF_Effective(), r.AIF_E, "AIF(E)");
        ExpectRelative(a.AIF_Steady(), r.AIF_S, "AIF(SS)");
        ExpectRelative(a.C1(), r.c1, "circle 1 centre");
        ExpectRelative(a.R1(), r.c1, "circle 1 radius");
        // Circle 2 is the smaller of the two tangent circles through the
        // pre-shear point (15 kPa: never 22.9724, 13.5772).
        ExpectRelative(a.C2(), r.c2, "circle 2 centre");
        ExpectRelative(a.R2(), r.r2, "circle 2 radius");
        EXPECT_FLOAT_EQ(a.FF(), a.MPS() / a.UYS());
        EXPECT_TRUE(a.FF_OK() && a.Rel_p_OK() && a.UYS_OK() && a.MPS_OK() && a.AIF_Effective_OK() && a.AIF_Steady_OK());
        ASSERT_FALSE(a.Points().isEmpty());
        EXPECT_EQ(a.Points().first().Description,
                  r.test ? QStringLiteral("20kPa") : QString::number(static_cast<int>(r.set)) + QStringLiteral("kPa"));
    }
    // Unknown sets: the test set adds and runs nothing; the target re-runs the points it has.
    a.CreateDefaultData_Test(7);
    EXPECT_EQ(a.Test_PointCount(), 3.0F);
    a.CreateDefaultData(12.0F);
    EXPECT_EQ(a.Test_PointCount(), 3.0F);
    EXPECT_EQ(a.SCDataFailed(), 0.0F);
}

TEST(clsShearCellAnalysis, FailureCases)
{
    // A new object: no locus, no results; its linear angle counts as given.
    clsShearCellAnalysis a;
    EXPECT_TRUE(a.AIF_Linear_OK());
    EXPECT_EQ(a.Cohesion(), 0.0F);
    EXPECT_EQ(a.PCTargetNormalStress(), -1.0F);
    a.Anlayse();
    EXPECT_EQ(a.SCDataFailed(), -1.0F) << "no points";

    struct Case {
        const char* name;
        QList<std::array<float, 2>> points;
        float preNormal, preShear;
        bool mohr1, mohr2;
    };
    const Case cases[] = {
        // Locus -0.5 + 0.5σ: no circle 1, circle 2 still (locus(9) = 4 > 3.5).
        {"below the origin", {{2, 0.5F}, {4, 1.5F}, {6, 2.5F}}, 9.0F, 3.5F, false, true},
        {"through the origin", {{2, 1}, {4, 2}, {6, 3}}, 9.0F, 4.0F, false, true},
        // Locus 1 + 0.5σ with the pre-shear above it: no circle 2.
        {"pre-shear above", {{2, 2}, {4, 3}, {6, 4}}, 9.0F, 6.0F, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Clear(9.0F);
        for (const auto& p : c.points)
            a.AddShearTestPoint(p[0], p[1], c.preNormal, c.preShear, QStringLiteral("9kPa"));
        a.Anlayse();
        EXPECT_EQ(a.SCDataFailed(), 0.0F);
        EXPECT_EQ(a.SCMohr1Done(), c.mohr1 ? -1.0F : 0.0F);
        EXPECT_EQ(a.SCMohr2Done(), c.mohr2 ? -1.0F : 0.0F);
        EXPECT_FALSE(a.Rel_p_OK());
        EXPECT_EQ(a.Rel_p(), 0.0F);
        if (!c.mohr1) {
            EXPECT_EQ(a.UYS(), 0.0F);
            EXPECT_FALSE(a.UYS_OK());
            EXPECT_FALSE(a.FF_OK());
            EXPECT_EQ(a.FF(), 0.0F);
            EXPECT_GT(a.MPS(), 0.0F);
        } else {
            // The flow function does not look at circle 2: it reads 0.
            EXPECT_TRUE(a.FF_OK());
            EXPECT_EQ(a.FF(), 0.0F);
            EXPECT_EQ(a.MPS(), 0.0F);
            EXPECT_EQ(a.MCS(), 0.0F);
            EXPECT_FALSE(a.AIF_Effective_OK());
            EXPECT_GT(a.UYS(), 0.0F);
        }
    }

    {
        // Locus 3 + 0.5σ with the pre-shear at (3, 4.45): circle 2 (centre
        // 4.50, radius 4.70) reaches past the origin, so no line through the
        // origin touches it and there is no effective angle; the results of
        // the circle itself stand.
        SCOPED_TRACE("circle 2 past the origin");
        a.Clear(3.0F);
        for (const float sigma : {0.9F, 1.5F, 2.1F, 2.55F})
            a.AddShearTestPoint(sigma, 3.0F + 0.5F * sigma, 3.0F, 4.45F, QStringLiteral("3kPa"));
        a.Anlayse();
        ASSERT_EQ(a.SCMohr2Done(), -1.0F);
        EXPECT_NEAR(a.C2(), 4.50, 0.01);
        EXPECT_NEAR(a.R2(), 4.70, 0.01);
        EXPECT_TRUE(a.MPS_OK());
        EXPECT_FALSE(a.AIF_Effective_OK());
        EXPECT_EQ(a.AIF_Effective(), 0.0F);
    }

    // A second run while one is under way is refused by the guard; the
    // series variant takes nothing.
    a.CreateDefaultData(15.0F);
    EXPECT_FALSE(a.Anlayse_Series(nullptr, 9.0F));
    EXPECT_EQ(a.Test_PointCount(), 0.0F);
    EXPECT_EQ(a.PCTargetNormalStress(), 9.0F);
    EXPECT_EQ(a.UYS(), 0.0F);
}

// The angles divide their radians by (π / 180) with the program's
// single-precision π widened to a double. Recomputed in float arithmetic from
// the pre-shear point and the effective circle, they agree to the last bit;
// the decimal 3.1415927 read as a double puts the steady-state angles of
// these pre-shear points one unit in the last place off.
TEST(clsShearCellAnalysis, AnglesTakeTheSinglePi)
{
    const std::array<float, 2> pres[] = {{3.0F, 1.0F}, {3.0F, 2.75F}, {3.0F, 4.0F}, {9.0F, 3.5F}, {12.0F, 5.3F}};
    clsShearCellAnalysis a;
    QString input;
    std::vector<std::array<float, 2>> got;
    const auto bits = [](float v) { return QString::number(double(v), 'g', 9); };
    for (const auto& pre : pres) {
        a.Clear(pre[0]);
        for (const float sigma : {2.0F, 4.0F, 6.0F})
            a.AddShearTestPoint(sigma, 1.0F + 0.5F * sigma, pre[0], pre[1], QStringLiteral("pre"));
        a.Anlayse();
        ASSERT_EQ(a.SCDataFailed(), 0.0F);
        got.push_back({a.AIF_Effective(), a.AIF_Steady()});
        input += bits(a.R2()) + u' ' + bits(a.C2()) + u' ' + bits(a.PreShear_AveShearStress()) + u' '
                 + bits(a.PreShear_AveNormalStress()) + u'\n';
    }
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import sys, math, numpy as np\n"
        "f = np.float32\n"
        "def deg(r, pi): return float(f(r / (pi / 180.0)))\n"
        "single = float(f(math.pi))\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if not line: continue\n"
        "    r2, c2, tau, sigma = [f(float(v)) for v in line.split()]\n"
        "    x = float(f(r2 / c2)) if c2 != 0 else None\n"
        "    e = deg(math.atan(x / math.sqrt(1.0 - x * x)), single) if x is not None else 0.0\n"
        "    s = math.atan(float(f(tau / sigma)))\n"
        "    print(repr(e), repr(deg(s, single)), int(deg(s, single) != deg(s, 3.1415927)))\n"),
        input.toUtf8());
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(got.size()));
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pre-shear " << pres[k][0] << ", " << pres[k][1]);
        const QList<QByteArray> e = lines[qsizetype(k)].split(' ');
        ASSERT_EQ(e.size(), 3);
        EXPECT_EQ(double(got[k][0]), e[0].toDouble()) << "AIF(E)";
        EXPECT_EQ(double(got[k][1]), e[1].toDouble()) << "AIF(SS)";
        if (k < 3) {
            EXPECT_EQ(e[2], QByteArray("1")) << "a case that tells the two constants apart";
        }
    }
}

class ShearCellAnalysisFiles : public test::ShearSession {};

TEST_F(ShearCellAnalysisFiles, PointsFromTheStepsOfAFile)
{
    // Two points pre-sheared at 6 kPa, then three at 9 kPa.
    QList<test::ShearTestStep> steps;
    for (float sigma : {2.0F, 4.0F})
        steps.append(test::ShearTestStep{{sigma, 0.8F + 0.6F * sigma}, {6.0F, 4.4F}});
    for (float sigma : {3.0F, 5.0F, 7.0F})
        steps.append(test::ShearTestStep{{sigma, 1.4F + 0.6F * sigma}, {9.0F, 6.7F}});
    const QString mixed = Write(QStringLiteral("mixed"), test::ShearCellTestFile(steps));
    QList<test::ShearTestStep> noNine;
    for (float sigma : {2.0F, 4.0F})
        noNine.append(test::ShearTestStep{{sigma, 0.8F + 0.6F * sigma}, {6.0F, 4.4F}});
    const QString six = Write(QStringLiteral("six"), test::ShearCellTestFile(noNine));
    ASSERT_TRUE(ImportAll({mixed, six}));
    const auto& files = App().DataFileList()->DataFilesCollection();
    ASSERT_EQ(files.Count(), 2);
    std::shared_ptr<clsDataFile> mixedFile;
    std::shared_ptr<clsDataFile> sixFile;
    for (const auto& f : files)
        (f->DFName().contains(QStringLiteral("mixed")) ? mixedFile : sixFile) = f;
    ASSERT_TRUE(mixedFile && sixFile);

    clsShearCellAnalysis a;
    a.Anlayse_File(mixedFile, -1.0F);
    EXPECT_EQ(a.SCDataFailed(), 0.0F);
    EXPECT_EQ(a.Test_PointCount(), 2.0F) << "the first consolidation stress met";
    EXPECT_NEAR(a.PCTargetNormalStress(), 6.0F, 1e-4F);
    EXPECT_NEAR(a.Cohesion(), 0.8F, 1e-3F);
    EXPECT_NEAR(a.PreShear_AveNormalStress(), 6.0F, 1e-3F);
    EXPECT_NEAR(a.PreShear_AveShearStress(), 4.4F, 1e-3F);

    const float nine = 9.0F;
    a.Anlayse_File(mixedFile, nine);
    EXPECT_EQ(a.Test_PointCount(), 3.0F);
    EXPECT_EQ(a.SCDataFailed(), 0.0F);
    EXPECT_NEAR(a.Cohesion(), 1.4F, 1e-3F);
    ASSERT_EQ(a.Points().size(), 3);
    EXPECT_NEAR(a.Points().at(1).NormalStress, 5.0F, 1e-3F);
    EXPECT_NEAR(a.Points().at(1).PreShearShearStress, 6.7F, 1e-3F);
    EXPECT_FALSE(a.Points().at(1).Description.isEmpty());

    a.Anlayse_File(sixFile, nine);
    EXPECT_EQ(a.Test_PointCount(), 0.0F);
    EXPECT_EQ(a.SCDataFailed(), -1.0F);

    // Files in collection order, one run over all of them.
    KeyedCollection<clsDataFile> both;
    both.Add(sixFile);
    both.Add(mixedFile);
    a.Anlayse_Files(both, -1.0F);
    EXPECT_EQ(a.Test_PointCount(), 4.0F);
    EXPECT_EQ(a.SCDataFailed(), 0.0F);
}

} // namespace
} // namespace sorvala
