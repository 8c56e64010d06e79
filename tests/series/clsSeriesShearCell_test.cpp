// Shear-cell results of a series: the two Mohr circles against closed forms
// and a dense scan, the reference cases, the ten equations in the files, the
// failure cases and the wall-friction angles.
#include "SeriesTestSupport.h"

#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFileEquations.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "datafile/clsEqn.h"
#include "series/clsSeriesList.h"
#include "series/modMohrCircle.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <QScopeGuard>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

struct Stress {
    float sigma;
    float tau;
};

constexpr float kRadiusMm = 24.0F; // the builder's 48 mm head

// Force (N) and torque (mNm) that the step values turn into these stresses (kPa).
float ForceFor(float sigma)
{
    const double r = kRadiusMm / 1000.0F;
    return static_cast<float>(double(sigma) * 1000.0 * r * r * double(3.1415927F));
}
float TorqueFor(float tau)
{
    const double r = kRadiusMm / 1000.0F;
    return static_cast<float>(double(tau) * 1000.0 * double(6.2831855F) * r * r * r / 3.0 * 1000.0);
}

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

// Pairs of a pre-shear step at `pre` and a shear step at each point; the
// pre-shear steps of wall-friction files are type 20, their shear steps 22.
// With `asRecorded` the file is a shear-cell test as the instrument writes
// it (program type and step flags), so that the import classifies it.
DataFileBuilder StressFile(const QList<Stress>& shears, Stress pre, bool wallFriction = false,
                           bool asRecorded = false)
{
    DataFileBuilder b(31);
    if (asRecorded) {
        b.header().OriginalProgramTypeID = 32;
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    }
    qint16 number = 1;
    for (qsizetype k = 0; k < shears.size(); ++k) {
        DS p = ConstantStep(wallFriction ? 20 : 12, number++, pre);
        if (asRecorded)
            p.Flags = {2, 3, 18.0F, 0, 0, 0, 0, 0};
        p.Flags[6] = ForceFor(pre.sigma);
        DS s = ConstantStep(wallFriction ? 22 : 14, number++, shears[k]);
        if (asRecorded)
            s.Flags = {2, 3, 18.0F, 0, 0, 0, ForceFor(shears[k].sigma), 0};
        s.DSTypeNumber = static_cast<qint16>(k + 1);
        b.AppendDataSet(p);
        b.AppendDataSet(s);
    }
    b.AppendEndOfFile();
    return b;
}

QList<Stress> OnLine(float c, float t, const QList<float>& sigmas)
{
    QList<Stress> out;
    for (float s : sigmas)
        out.append({s, c + t * s});
    return out;
}

struct EqnRead {
    bool found = false;
    float value = 0.0F;
    QString units;
    bool inError = false;
};

EqnRead Read(const clsDataFile& file, const QString& name, const clsSeries& series)
{
    EqnRead r;
    bool grouped = false;
    qint32 uid = series.UIDNumber();
    r.found = file.GetEqnValue(name, r.value, r.units, grouped, r.inError, uid, false, 33);
    return r;
}

// Restores the in-house fit order.
struct ScopedFitOrder {
    explicit ScopedFitOrder(qint32 order) : saved(gShearCellFitOrder) { gShearCellFitOrder = order; }
    ~ScopedFitOrder() { gShearCellFitOrder = saved; }
    qint32 saved;
};

const QStringList kShearNames = {QStringLiteral("Cohesion"), QStringLiteral("UYS"),      QStringLiteral("MPS"),
                                 QStringLiteral("FF"),       QStringLiteral("AIF"),      QStringLiteral("AIF (E)"),
                                 QStringLiteral("AIF (SS)"), QStringLiteral("MCS"),      QStringLiteral("Rel (p)"),
                                 QStringLiteral("PSS")};

void ExpectRel(double actual, double expected, double tolerance)
{
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << "expected " << expected;
}

class ShearCellTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        graph.SetX1By(18, QString());
        graph.SetYBy(18, QString());
        graph.AveragingMethod(1);
    }

    // A series with one shear-test point per shear step of the file (every
    // second step), its pre-shears paired.
    std::unique_ptr<clsSeries> ShearSeries(const clsDataFile& file, bool pair = true, qint32 pointType = 1)
    {
        if (pair) {
            for (qint32 i = 1; i + 1 <= file.DSList().Count(); i += 2)
                file.DSList().Item(i + 1)->SCPreShear(file.DSList().Item(i));
        }
        auto series = std::make_unique<clsSeries>();
        series->OwnerGraph(&graph);
        series->SCShearTest_ProRatingOn(false);
        for (qint32 i = 1; i < file.DSList().Count(); i += 2)
            AddPoint(*series, pointType, {StepPoint(file, i)});
        return series;
    }

    // Imports a stress file and checks that its steps read back the stresses.
    std::shared_ptr<clsDataFile> ImportStresses(const QString& name, const QList<Stress>& shears, Stress pre,
                                                bool wallFriction = false)
    {
        auto file = Import(name, StressFile(shears, pre, wallFriction));
        if (!file)
            return file;
        for (qsizetype k = 0; k < shears.size(); ++k) {
            auto ds = Step(*file, static_cast<qint32>(2 * k + 1));
            float lo = -1.0F;
            float hi = -1.0F;
            EXPECT_NEAR(ds->X1Value(18, QString(), nullptr, 0), shears[k].sigma, 2e-6 * std::fabs(shears[k].sigma));
            EXPECT_NEAR(ds->YValue(18, lo, hi, 0), shears[k].tau, 2e-6 * std::fabs(shears[k].tau) + 1e-7);
        }
        return file;
    }
};

} // namespace

TEST_F(ShearCellTest, ReferenceCases)
{
    struct Case {
        const char* label;
        QList<Stress> shears;
        Stress pre;
        // UYS, MPS, MCS, FF, Rel (p), AIF, AIF (E), AIF (SS); NaN: unavailable
        double uys, mps, mcs, ff, relp, aif, aifE, aifSS;
    };
    const double na = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"A", OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}), {10.0F, 5.5F}, 3.23607, 15.8283, 4.80980, 4.89121, 3.40490,
         26.5651, 32.2687, 28.8108},
        {"B", {{1.5F, 1.45F}, {3.0F, 2.30F}, {4.5F, 3.10F}}, {6.0F, 3.80F}, 2.14228, 10.93495, 3.07393, 5.10436,
         3.66947, 28.8108, 34.1350, 32.3474},
        {"B up to 2.5", OnLine(0.6333333F, 0.55F, {1.0F, 2.5F}), {6.0F, 3.80F}, 2.14228, na, na, na, na, 28.8108, na,
         32.3474},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto file = ImportStresses(QString::fromLatin1(c.label).replace(' ', '_'), c.shears, c.pre);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file);
        ASSERT_TRUE(series->MethodCalc_ShearCell(false));
        EXPECT_FALSE(series->SCCalcFailed());
        EXPECT_FALSE(series->SCCalcBusy());
        const struct {
            const char* name;
            double expected;
            float member;
        } rows[] = {
            {"UYS", c.uys, series->UYS()},       {"MPS", c.mps, series->MPS()},
            {"MCS", c.mcs, series->MCS()},       {"FF", c.ff, series->FF()},
            {"Rel (p)", c.relp, series->Rel_p()}, {"AIF", c.aif, series->AIF_Linear()},
            {"AIF (E)", c.aifE, series->AIF_Effective()}, {"AIF (SS)", c.aifSS, series->AIF_Steady()},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const EqnRead r = Read(*file, QString::fromLatin1(row.name), *series);
            ASSERT_TRUE(r.found);
            if (std::isnan(row.expected)) {
                EXPECT_TRUE(r.inError);
                EXPECT_EQ(r.value, 0.0F);
                EXPECT_EQ(row.member, 0.0F);
            } else {
                EXPECT_FALSE(r.inError);
                ExpectRel(r.value, row.expected, 1e-5);
                ExpectRel(row.member, row.expected, 1e-5);
            }
        }
        EXPECT_EQ(series->SCMohr2Done(), !std::isnan(c.mps));
        ExpectRel(series->SCPreShear_ShearStress(), c.pre.tau, 1e-6);
        ExpectRel(Read(*file, QStringLiteral("PSS"), *series).value, c.pre.tau, 1e-6);
    }
}

// Both circles of straight loci against their closed form over a grid of
// cohesions, slopes and pre-shear points. Where the tangent point lies beyond
// the scanned range (2·xmax) the search must report no circle.
TEST(MohrCircle, StraightLociAgainstClosedForm)
{
    const float xMax = 10.0F;
    QByteArray input;
    struct Row {
        float c, t, sp, tp;
    };
    QList<Row> rows;
    for (float c : {0.1F, 0.5F, 1.0F, 2.5F})
        for (float t : {0.1F, 0.35F, 0.7F, 1.2F})
            for (float sp : {3.0F, 10.0F, 16.0F, 30.0F})
                for (float k : {0.7F, 0.93F}) {
                    rows.append({c, t, sp, k * (c + t * sp)});
                    input += QByteArray::number(c, 'g', 9) + ' ' + QByteArray::number(t, 'g', 9) + ' '
                             + QByteArray::number(sp, 'g', 9) + ' ' + QByteArray::number(rows.last().tp, 'g', 9)
                             + '\n';
                }
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import sys, math\n"
        "for line in sys.stdin:\n"
        "    if not line.strip(): continue\n"
        "    C,t,sp,tp=map(float,line.split())\n"
        "    q=math.sqrt(1+t*t)\n"
        "    c1=C/(q-t); r1=c1\n"
        // (t c + C)^2/(1+t^2) = (sp-c)^2 + tp^2  ->  a c^2 + b c + d = 0
        "    a=t*t/(1+t*t)-1; b=2*t*C/(1+t*t)+2*sp; d=C*C/(1+t*t)-sp*sp-tp*tp\n"
        "    disc=math.sqrt(b*b-4*a*d)\n"
        "    c2=min((-b+disc)/(2*a),(-b-disc)/(2*a)); r2=math.sqrt((sp-c2)**2+tp*tp)\n"
        "    x1=c1-t*(t*c1+C)/(1+t*t); x2=c2-t*(t*c2+C)/(1+t*t)\n"
        "    print(repr(c1),repr(r1),repr(x1),repr(c2),repr(r2),repr(x2))\n"),
        input);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), rows.size());
    qint32 compared = 0;
    qint32 outOfRange = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(QStringLiteral("C %1 t %2 pre (%3, %4)").arg(row.c).arg(row.t).arg(row.sp).arg(row.tp).toStdString());
        const QList<QByteArray> v = lines[i].split(' ');
        ASSERT_EQ(v.size(), 6);
        clsSeriesAnalysis_Fit locus;
        locus.SetCoeffs_2(row.c, row.t);
        const struct {
            float px, py;
            double centre, radius, touch;
        } circles[] = {{0.0F, 0.0F, v[0].toDouble(), v[1].toDouble(), v[2].toDouble()},
                       {row.sp, row.tp, v[3].toDouble(), v[4].toDouble(), v[5].toDouble()}};
        for (const auto& circle : circles) {
            float centre = -1.0F;
            float radius = -1.0F;
            const bool found = MohrCircleSearch(locus, 0.0F, xMax, circle.px, circle.py, centre, radius);
            if (circle.touch > 0.01 && circle.touch < 2.0 * xMax * 0.999) {
                ++compared;
                ASSERT_TRUE(found);
                ExpectRel(centre, circle.centre, 1e-5);
                ExpectRel(radius, circle.radius, 1e-5);
            } else if (circle.touch > 2.0 * xMax * 1.001) {
                ++outOfRange;
                EXPECT_FALSE(found);
                EXPECT_EQ(centre, -1.0F); // nothing written
            }
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(outOfRange, 5);
}

// The search never reports a circle it did not find and always ends.
TEST(MohrCircle, SearchFailsSafely)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        float c0, c1;
        float start, xMax, px, py;
    };
    const Case cases[] = {
        {"horizontal locus", 3.0F, 0.0F, 0.0F, 10.0F, 0.0F, 0.0F},
        {"xmax 0 (step 0)", 1.0F, 0.5F, 0.0F, 0.0F, 0.0F, 0.0F},
        {"infinite xmax", 1.0F, 0.5F, 0.0F, inf, 0.0F, 0.0F},
        {"NaN xmax", 1.0F, 0.5F, 0.0F, nan, 0.0F, 0.0F},
        {"infinite start", 1.0F, 0.5F, -inf, 10.0F, 0.0F, 0.0F},
        {"NaN target", 1.0F, 0.5F, 0.0F, 10.0F, nan, 1.0F},
        {"infinite target", 1.0F, 0.5F, 0.0F, 10.0F, 5.0F, inf},
        {"huge locus", 1.0F, 3e38F, 0.0F, 10.0F, 0.0F, 0.0F},
        {"no sign change (target above)", 1.0F, 0.5F, 0.0F, 10.0F, 1.0F, 50.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clsSeriesAnalysis_Fit locus;
        locus.SetCoeffs_2(c.c0, c.c1);
        float centre = -7.0F;
        float radius = -7.0F;
        EXPECT_FALSE(MohrCircleSearch(locus, c.start, c.xMax, c.px, c.py, centre, radius));
        EXPECT_EQ(centre, -7.0F);
        EXPECT_EQ(radius, -7.0F);
    }
    // A descending scan (start above 2·xmax) runs too and finds the circle.
    clsSeriesAnalysis_Fit locus;
    locus.SetCoeffs_2(1.0F, 0.5F);
    float centre = 0.0F;
    float radius = 0.0F;
    ASSERT_TRUE(MohrCircleSearch(locus, 20.0F, 0.0F, 0.0F, 0.0F, centre, radius));
    ExpectRel(centre, 1.61803, 1e-5);
    // The secant stops after 20 chords and answers the circle it reached;
    // a slope of 0 on its way is no circle.
    ASSERT_TRUE(MohrCircleSecant(locus, 0.0F, 20.0F, -1.0F, 1.0F, 0.0F, 0.0F, centre, radius));
    EXPECT_TRUE(std::isfinite(centre));
    clsSeriesAnalysis_Fit flat;
    flat.SetCoeffs_2(3.0F, 0.0F);
    centre = -7.0F;
    EXPECT_FALSE(MohrCircleSecant(flat, 0.0F, 1.0F, -1.0F, 1.0F, 0.0F, 0.0F, centre, radius));
    EXPECT_EQ(centre, -7.0F);
}

namespace {

bool NumpyAvailable()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import numpy")});
    return python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

} // namespace

// Curved yield loci (the in-house fit orders 3 and 4): the first tangent
// circle of each target agrees with a dense float64 scan.
TEST_F(ShearCellTest, CurvedLociAgainstDenseScan)
{
    if (!NumpyAvailable())
        GTEST_SKIP() << "python3-numpy is not installed: the dense-scan check of fit orders 3 and 4 needs it";
    struct Case {
        qint32 order;
        QList<Stress> shears;
        Stress pre;
    };
    auto curve = [](double a, double b, double c, double d) {
        QList<Stress> out;
        for (float s : {1.0F, 2.5F, 4.0F, 5.5F, 7.0F, 8.5F, 10.0F})
            out.append({s, static_cast<float>(a + b * s + c * s * s + d * s * s * s)});
        return out;
    };
    const Case cases[] = {
        {3, curve(1.0, 0.8, -0.03, 0.0), {10.0F, 5.4F}},
        {4, curve(0.8, 0.9, -0.06, 0.002), {9.0F, 4.2F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ScopedFitOrder order(c.order);
        auto file = ImportStresses(QStringLiteral("Curved_%1").arg(c.order), c.shears, c.pre);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file);
        ASSERT_TRUE(series->MethodCalc_ShearCell(true));
        ASSERT_EQ(series->Trendline()->Order(), c.order);
        ASSERT_TRUE(series->SCMohr1Done());
        ASSERT_TRUE(series->SCMohr2Done());
        QByteArray input;
        for (qint32 i = 0; i < c.order; ++i)
            input += QByteArray::number(series->Trendline()->Coeff(i), 'g', 9) + ' ';
        input += '\n' + QByteArray::number(10.0, 'g', 9) + ' '
                 + QByteArray::number(series->SCPreShear_NormalStress(), 'g', 9) + ' '
                 + QByteArray::number(series->SCPreShear_ShearStress(), 'g', 9) + '\n';
        const QByteArray out = test::RunPythonOracle(QStringLiteral(
            "import sys, numpy as np\n"
            "lines=[l for l in sys.stdin.read().split('\\n') if l.strip()]\n"
            "co=[float(v) for v in lines[0].split()]; xmax,sp,tp=map(float,lines[1].split())\n"
            "f=np.polynomial.Polynomial(co); fs=f.deriv()\n"
            "def circle(x,px,py):\n"
            "    y=f(x); s=fs(x); c=x+s*y; r=np.sqrt((c-x)**2+y*y); d=np.sqrt((px-c)**2+py*py)\n"
            "    return c,r,r-d\n"
            "x=np.linspace(0.0,2*xmax,200001)\n"
            "for px,py in ((0.0,0.0),(sp,tp)):\n"
            "    c,r,diff=circle(x,px,py)\n"
            "    i=int(np.nonzero(diff[:-1]*diff[1:]<=0)[0][0])\n"
            "    a,b=x[i],x[i+1]\n"
            "    for _ in range(60):\n"
            "        m=(a+b)/2\n"
            "        if circle(a,px,py)[2]*circle(m,px,py)[2]<=0: b=m\n"
            "        else: a=m\n"
            "    c,r,_=circle(a,px,py)\n"
            "    print(repr(float(c)),repr(float(r)))\n"),
            input);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        const QList<QByteArray> one = lines[0].split(' ');
        const QList<QByteArray> two = lines[1].split(' ');
        ExpectRel(series->SCCenterX1(), one[0].toDouble(), 1e-3);
        ExpectRel(series->SCRad1(), one[1].toDouble(), 1e-3);
        ExpectRel(series->SCCenterX2(), two[0].toDouble(), 1e-3);
        ExpectRel(series->SCRad2(), two[1].toDouble(), 1e-3);
    }
    EXPECT_EQ(gShearCellFitOrder, 2);
}

namespace {

struct EqnSpec {
    const char* name;
    const char* description;
    const char* units;
    bool shown;
};
const EqnSpec kShearEquations[] = {
    {"Cohesion", "Cohesion", "kPa", true},
    {"UYS", "Unconfined Yield Strength", "kPa", true},
    {"MPS", "Major Principal Stress", "kPa", true},
    {"FF", "Flow Function", "", true},
    {"AIF", "Angle of Internal Friction", "\u00BA", true},
    {"AIF (E)", "Angle of Internal Friction (Effective)", "\u00BA", false},
    {"AIF (SS)", "Angle of Internal Friction (Steady-State)", "\u00BA", false},
    {"MCS", "Minor Consolidation Stress", "kPa", false},
    {"Rel (p)", "Relative Flow Index", "", false},
    {"PSS", "Pre-Shear Stress", "kPa", false},
};

QList<std::shared_ptr<clsEqn>> EquationsNamed(const clsDataFile& file, const QString& name)
{
    QList<std::shared_ptr<clsEqn>> out;
    for (const auto& eqn : file.EquationList()) {
        if (eqn->EquName_Original() == name)
            out.append(eqn);
    }
    return out;
}

// The ten results of a series as written: name -> available.
QMap<QString, bool> Availability(const clsDataFile& file, const clsSeries& series)
{
    QMap<QString, bool> out;
    for (const QString& name : kShearNames) {
        const EqnRead r = Read(file, name, series);
        EXPECT_TRUE(r.found) << name.toStdString();
        out.insert(name, r.found && !r.inError);
        if (r.inError) {
            EXPECT_EQ(r.value, 0.0F) << name.toStdString();
        }
    }
    return out;
}

} // namespace

TEST_F(ShearCellTest, TenEquationsPerFileAndSeries)
{
    test::ScopedLocale c(QLocale::c());
    auto file = ImportStresses(QStringLiteral("B_twice"), {{1.5F, 1.45F}, {3.0F, 2.30F}, {4.5F, 3.10F}}, {6.0F, 3.80F});
    ASSERT_TRUE(file);
    EXPECT_TRUE(EquationsNamed(*file, QStringLiteral("UYS")).isEmpty());
    auto whole = ShearSeries(*file);
    // A second series of the same file that holds only the first two points.
    clsSeries firstTwo;
    firstTwo.OwnerGraph(&graph);
    firstTwo.SCShearTest_ProRatingOn(false);
    AddPoint(firstTwo, 1, {StepPoint(*file, 1)});
    AddPoint(firstTwo, 1, {StepPoint(*file, 3)});
    // Whatever the collection of new equations held goes with the write.
    file->NewEquationCollection().append(std::make_shared<clsEqn>());

    ASSERT_TRUE(whole->MethodCalc_ShearCell(false));
    EXPECT_TRUE(file->NewEquationCollection().isEmpty());
    ASSERT_GE(file->EquationList().size(), 10);
    const qsizetype first = file->EquationList().size() - 10;
    for (qsizetype i = 0; i < 10; ++i) {
        const EqnSpec& spec = kShearEquations[i];
        SCOPED_TRACE(spec.name);
        const auto& eqn = file->EquationList().at(first + i);
        EXPECT_EQ(eqn->EquName_Original(), QString::fromUtf8(spec.name));
        EXPECT_EQ(eqn->Description(), QString::fromUtf8(spec.description));
        EXPECT_EQ(eqn->Units(), QString::fromUtf8(spec.units));
        EXPECT_EQ(eqn->DisplayByDefault(), spec.shown);
        EXPECT_TRUE(eqn->Grouped());
        EXPECT_FALSE(eqn->InError());
    }
    EXPECT_EQ(file->EquationList().at(first + 4)->Units().toUtf8(), QByteArray("\xC2\xBA"));

    ASSERT_TRUE(firstTwo.MethodCalc_ShearCell(false));
    const struct {
        const char* name;
        float (clsSeries::*member)() const;
    } values[] = {{"Cohesion", &clsSeries::Cohesion}, {"UYS", &clsSeries::UYS}, {"MPS", &clsSeries::MPS},
                  {"FF", &clsSeries::FF},             {"AIF", &clsSeries::AIF_Linear},
                  {"MCS", &clsSeries::MCS},           {"Rel (p)", &clsSeries::Rel_p}};
    EXPECT_NE(whole->UYS(), firstTwo.UYS());
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        const QString name = QString::fromLatin1(v.name);
        ASSERT_EQ(EquationsNamed(*file, name).size(), 1);
        EXPECT_EQ(EquationsNamed(*file, name).first()->SeriesValueCount(), 2);
        EXPECT_FLOAT_EQ(Read(*file, name, *whole).value, ((*whole).*v.member)());
        EXPECT_FLOAT_EQ(Read(*file, name, firstTwo).value, (firstTwo.*v.member)());
    }
    EXPECT_EQ(file->EquationList().size(), first + 10);

    // A third series of the file whose locus cannot be fitted: its results are
    // unavailable, while the other two series keep theirs as valid.
    clsSeries onePoint;
    onePoint.OwnerGraph(&graph);
    AddPoint(onePoint, 1, {StepPoint(*file, 1)});
    onePoint.MethodCalc_ShearCell(false);
    for (const char* name : {"Cohesion", "UYS", "AIF"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        EXPECT_TRUE(Read(*file, n, onePoint).inError);
        EXPECT_FALSE(Read(*file, n, *whole).inError);
        EXPECT_FALSE(Read(*file, n, firstTwo).inError);
    }
}

TEST_F(ShearCellTest, FailuresLeaveExactlyTheDependentResultsUnavailable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* label;
        QList<Stress> shears;
        Stress pre;
        QList<Stress> userValues; // extra shear-test points of user values
        bool paired;
        QStringList unavailable;
    };
    const QList<float> upTo10 = {2, 4, 6, 8, 10};
    const Case cases[] = {
        {"cohesion below 0", OnLine(-0.5F, 0.5F, upTo10), {10.0F, 4.0F}, {}, true,
         {"UYS", "FF", "Rel (p)"}},
        {"pre-shear point above the locus", OnLine(1.0F, 0.5F, upTo10), {10.0F, 6.5F}, {}, true,
         {"MPS", "FF", "AIF (E)", "MCS", "Rel (p)"}},
        {"horizontal locus", OnLine(3.0F, 0.0F, {2, 4}), {10.0F, 2.5F}, {}, true,
         {"UYS", "MPS", "FF", "AIF (E)", "MCS", "Rel (p)"}},
        {"xmax 0", OnLine(3.0F, 0.5F, {-4, -2, 0}), {10.0F, 7.5F}, {}, true,
         {"UYS", "MPS", "FF", "AIF (E)", "MCS", "Rel (p)"}},
        {"a NaN value", OnLine(1.0F, 0.5F, upTo10), {10.0F, 5.5F}, {{nan, 2.0F}}, true,
         {"Cohesion", "UYS", "MPS", "FF", "AIF", "AIF (E)", "MCS", "Rel (p)"}},
        {"an infinite value", OnLine(1.0F, 0.5F, upTo10), {10.0F, 5.5F}, {{3.0F, inf}}, true,
         {"Cohesion", "UYS", "MPS", "FF", "AIF", "AIF (E)", "MCS", "Rel (p)"}},
        {"no pre-shear steps", OnLine(1.0F, 0.5F, upTo10), {10.0F, 5.5F}, {}, false,
         {"MPS", "FF", "AIF (E)", "AIF (SS)", "MCS", "Rel (p)", "PSS"}},
        // Circle 2 (centre 4.50, radius 4.70) reaches past the origin: no line
        // through the origin touches it.
        {"circle 2 past the origin", OnLine(3.0F, 0.5F, {0.9F, 1.5F, 2.1F, 2.55F}), {3.0F, 4.45F}, {}, true,
         {"AIF (E)"}},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto file = ImportStresses(QStringLiteral("Failure_%1").arg(++n), c.shears, c.pre);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file, c.paired);
        QList<std::shared_ptr<clsDataPoint>> keep;
        for (const Stress& u : c.userValues) {
            keep.append(std::make_shared<clsDataPoint>());
            keep.last()->SetZZValues(u.sigma, u.tau, QStringLiteral("u"));
            AddPoint(*series, 1, {keep.last()});
        }
        EXPECT_TRUE(series->MethodCalc_ShearCell(false));
        if (QByteArray(c.label) == "horizontal locus") {
            ASSERT_EQ(series->Trendline()->Coeff(1), 0.0F);
        }
        if (QByteArray(c.label) == "circle 2 past the origin") {
            ASSERT_TRUE(series->SCMohr2Done());
            EXPECT_NEAR(series->SCCenterX2(), 4.50, 0.01);
            EXPECT_NEAR(series->SCRad2(), 4.70, 0.01);
            EXPECT_EQ(series->AIF_Effective(), 0.0F);
        }
        const QMap<QString, bool> available = Availability(*file, *series);
        for (const QString& name : kShearNames)
            EXPECT_EQ(available.value(name), !c.unavailable.contains(name)) << name.toStdString();
        // An unavailable result keeps its name, description, units and display flag.
        for (const EqnSpec& spec : kShearEquations) {
            const auto named = EquationsNamed(*file, QString::fromUtf8(spec.name));
            ASSERT_EQ(named.size(), 1) << spec.name;
            EXPECT_EQ(named.first()->Description(), QString::fromUtf8(spec.description)) << spec.name;
            EXPECT_EQ(named.first()->Units(), QString::fromUtf8(spec.units)) << spec.name;
            EXPECT_EQ(named.first()->DisplayByDefault(), spec.shown) << spec.name;
        }
        EXPECT_EQ(series->UYS_OK(), available.value(QStringLiteral("UYS")));
        EXPECT_EQ(series->FF_OK(), available.value(QStringLiteral("FF")));
        EXPECT_EQ(series->Rel_p_OK(), available.value(QStringLiteral("Rel (p)")));
        EXPECT_EQ(series->AIF_Effective_OK() != 0, available.value(QStringLiteral("AIF (E)")));
        EXPECT_EQ(series->AIF_Steady_OK() != 0, available.value(QStringLiteral("AIF (SS)")));
        if (!series->SCMohr1Done()) {
            EXPECT_EQ(series->SCCenterX1(), 0.0F);
            EXPECT_EQ(series->SCRad1(), 0.0F);
        }
        if (!series->SCMohr2Done()) {
            EXPECT_EQ(series->SCCenterX2(), 0.0F);
            EXPECT_EQ(series->AIF_Effective(), 0.0F);
        }
    }

    SCOPED_TRACE("a series without points");
    clsSeries empty;
    empty.OwnerGraph(&graph);
    EXPECT_TRUE(empty.MethodCalc_ShearCell(true));
    EXPECT_FALSE(empty.SCMohr1Done());
    EXPECT_FALSE(empty.SCMohr2Done());
    EXPECT_FALSE(empty.SCFitOK());
    EXPECT_FALSE(empty.SCPreShearFound());
    EXPECT_EQ(empty.AIF_Linear(), 0.0F);
    EXPECT_EQ(empty.PointCount(), 1); // the pre-shear point it made
}

// Pre-shear points taken from the average of the last 10 % of the peaks: a
// pre-shear step whose torque has no peak there measured no such value. When
// no step did, the series has no pre-shear point and its results read as for
// a series with no pre-shear steps at all (no second Mohr circle), never as a
// pre-shear point at (0, 0) or at what the source chosen before gave; the
// steps that have peaks give the point alone.
TEST_F(ShearCellTest, APreShearFromPeaksThatNoStepHasIsNotAvailable)
{
    clsApplicationOptions& options = App().Opts();
    const auto restore = qScopeGuard([&options, before = options.SC_PS_DerivedFrom()] {
        options.SC_PS_DerivedFrom(before);
    });
    constexpr qint32 kFromPeaks = 2;
    constexpr qint32 kFromAverage = 1;
    const QStringList noPreShear = {"MPS", "FF", "AIF (E)", "AIF (SS)", "MCS", "Rel (p)", "PSS"};
    struct Case {
        const char* label;
        QList<qint32> peaked; // the pairs whose pre-shear torque has a peak near its end
        bool kinematicFirst;  // worked out from the kinematic average before
        QStringList unavailable;
    };
    const Case cases[] = {
        {"no step has peaks", {}, false, noPreShear},
        {"no step has peaks, the kinematic average chosen before", {}, true, noPreShear},
        {"the second pair's step alone has peaks", {1}, true, {}},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QList<Stress> shears = OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10});
        DataFileBuilder b = StressFile(shears, {10.0F, 5.0F});
        for (const qint32 pair : c.peaked) {
            // A hump in the last samples of the pre-shear torque.
            test::AddTorquePeakAtStepEnd(b, 2 * pair);
        }
        auto file = Import(QStringLiteral("Peaks_%1").arg(++n), b);
        ASSERT_TRUE(file);
        for (qint32 pair = 0; pair < shears.size(); ++pair)
            ASSERT_EQ(Step(*file, 2 * pair)->KinematicPeaksFound(), c.peaked.contains(pair)) << pair;
        auto series = ShearSeries(*file);
        if (c.kinematicFirst) {
            options.SC_PS_DerivedFrom(kFromAverage);
            ASSERT_TRUE(series->MethodCalc_ShearCell(false));
            ASSERT_TRUE(series->MPS_OK());
        }
        options.SC_PS_DerivedFrom(kFromPeaks);
        EXPECT_TRUE(series->MethodCalc_ShearCell(false));
        const QMap<QString, bool> available = Availability(*file, *series);
        for (const QString& name : kShearNames)
            EXPECT_EQ(available.value(name), !c.unavailable.contains(name)) << name.toStdString();
        EXPECT_EQ(series->MPS_OK(), c.unavailable.isEmpty());
        EXPECT_EQ(series->AIF_Effective_OK() != 0, c.unavailable.isEmpty());
        EXPECT_EQ(series->AIF_Steady_OK() != 0, c.unavailable.isEmpty());
        EXPECT_EQ(series->SCPreShearFound(), c.unavailable.isEmpty());
        // Whatever the pre-shears measured, the stress they were run at holds.
        EXPECT_EQ(series->SCPreShear_TargetNormalStress(), Step(*file, 0)->X1Value(12, QString(), nullptr, 0));

        std::shared_ptr<clsSeriesPoint> pre;
        qint32 preIndex = -1;
        for (qint32 p = 0; p < series->PointCount(); ++p) {
            if (series->Point(p)->SeriesPointType() == clsSeriesPoint::TypePreShear) {
                pre = series->Point(p);
                preIndex = p;
            }
        }
        ASSERT_TRUE(pre);
        // A table's point columns (X, then Y) read it as they read the point.
        series->AnalysisTypeID(33);
        for (const qint32 column : {0, 1}) {
            float value = -7.0F;
            float deviation = 0.0F;
            qint32 count = 0;
            bool available = !c.unavailable.isEmpty();
            ASSERT_TRUE(series->TableData_Value(preIndex, column, value, deviation, count, available));
            EXPECT_EQ(available, c.unavailable.isEmpty()) << column;
        }
        if (c.unavailable.isEmpty()) {
            // The step with peaks alone: its values at the torque's peak.
            const auto step = Step(*file, 2 * c.peaked.first());
            float lo = -1.0F;
            float hi = -1.0F;
            ASSERT_EQ(pre->DataPointCount(), 1);
            EXPECT_EQ(pre->XValue_Real(), step->X1Value(40, QString(), nullptr, 0));
            EXPECT_EQ(pre->YValue_Real(), step->YValue(41, lo, hi, 0));
            EXPECT_GT(pre->YValue_Real(), 5.0F);
            EXPECT_TRUE(pre->YValueAvailable());
            EXPECT_EQ(series->SCPreShear_ShearStress(), pre->YValue_Real());
        } else {
            EXPECT_EQ(pre->DataPointCount(), 0);
            EXPECT_FALSE(pre->YValueAvailable());
            for (const float value : {pre->XValue_Real(), pre->YValue_Real(), pre->XValue_Shifted(),
                                      pre->YValue_Shifted(), series->SCPreShear_NormalStress(),
                                      series->SCPreShear_ShearStress()})
                EXPECT_EQ(value, 0.0F);
            EXPECT_EQ(pre->SeriesPointSpecialText(), QString());
        }
    }
}

// Shear points taken from the average of the last 10 % of the peaks: a shear
// step whose torque has no peak there measured no such stress. Its pair is
// not available: it stays out of the point's means, of its count and of the
// yield locus, whatever the X is read by (the graph's X changed to the test
// number gives X values, never the pair). With fewer pairs than the locus
// needs the fit fails and every result read from it is "n/a", never a locus
// along τ = 0 with AIF 0 and cohesion 0; the pairs that have peaks give the
// locus alone.
TEST_F(ShearCellTest, AShearPointFromPeaksThatNoStepHasIsNotAvailable)
{
    const QStringList fromTheLocus = {"Cohesion", "UYS", "MPS", "FF", "AIF", "AIF (E)", "MCS", "Rel (p)"};
    struct Case {
        const char* label;
        QList<qint32> peaked; // the shear steps (by pair) whose torque has a peak near its end
        qint32 xCode;         // 40: the normal stress at the peaks; 3: the test number
    };
    const Case cases[] = {
        {"no shear step has peaks", {}, 40},
        {"no shear step has peaks, X by test number", {}, 3},
        {"one shear step has peaks", {2}, 40},
        {"three of five shear steps have peaks", {0, 2, 4}, 40},
        {"three of five shear steps have peaks, X by test number", {0, 2, 4}, 3},
    };
    const ScopedFitOrder order(2);
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        graph.SetX1By(c.xCode, QString());
        graph.SetYBy(41, QString());
        const QList<Stress> shears = OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10});
        DataFileBuilder b = StressFile(shears, {10.0F, 5.5F});
        for (const qint32 pair : c.peaked)
            test::AddTorquePeakAtStepEnd(b, 2 * pair + 1);
        auto file = Import(QStringLiteral("ShearPeaks_%1").arg(++n), b);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file);
        EXPECT_TRUE(series->MethodCalc_ShearCell(false));

        QList<QPointF> pairs;
        qint32 point = 0;
        series->AnalysisTypeID(33);
        for (qint32 index = 0; index < series->PointCount(); ++index) {
            const auto p = series->Point(index);
            if (p->SeriesPointType() != clsSeriesPoint::TypeShearTest)
                continue;
            SCOPED_TRACE(point);
            const auto step = Step(*file, 2 * point + 1);
            const bool peaked = c.peaked.contains(point);
            ASSERT_EQ(step->KinematicPeaksFound(), peaked);
            EXPECT_EQ(p->YValueAvailable(), peaked);
            EXPECT_EQ(p->ValAvailable(0), peaked);
            // X by test number is measured with or without peaks.
            EXPECT_EQ(p->XValueAvailable(), peaked || c.xCode == 3);
            // A table's point columns (X, then Y) read it as they read the point.
            for (const qint32 column : {0, 1}) {
                float value = 0.0F;
                float deviation = 0.0F;
                qint32 count = 0;
                bool available = false;
                ASSERT_TRUE(series->TableData_Value(index, column, value, deviation, count, available));
                EXPECT_EQ(available, column == 0 ? p->XValueAvailable() : peaked) << column;
            }
            float sd = 0.0F;
            qint32 count = -1;
            p->Quick_YValue(64, sd, count);
            EXPECT_EQ(count, peaked ? 1 : 0);
            // By a code of its own (as the Hopper Design workbook reads a
            // point) a value nobody measured is no value either: the failure
            // value -1 without one.
            count = -1;
            const float atPeaks = p->Quick_YValue(41, sd, count);
            EXPECT_EQ(count, peaked ? 1 : 0);
            if (!peaked) {
                EXPECT_EQ(atPeaks, -1.0F);
            }
            count = -1;
            p->Quick_X1Value(40, sd, count);
            EXPECT_EQ(count, peaked ? 1 : 0);
            if (peaked) {
                float lo = -1.0F;
                float hi = -1.0F;
                const float x = step->X1Value(c.xCode, QString(), nullptr, 0);
                const float y = step->YValue(41, lo, hi, 0);
                EXPECT_GT(y, shears[point].tau);
                EXPECT_EQ(p->XValue_Real(), x);
                EXPECT_EQ(p->YValue_Real(), y);
                pairs.append(QPointF(x, y));
            } else {
                EXPECT_EQ(p->YValue_Real(), 0.0F);
                EXPECT_EQ(p->YValue_ToolTipText(), QStringLiteral("n/a"));
            }
            ++point;
        }
        ASSERT_EQ(point, shears.size());

        // The locus is fitted through the measured pairs alone.
        clsSeriesAnalysis_Fit expected;
        const bool fits = expected.CalculateTrendLine(pairs, static_cast<qint32>(pairs.size()), 2);
        EXPECT_EQ(fits, pairs.size() >= 2);
        EXPECT_EQ(series->SCFitOK(), fits);
        if (fits) {
            EXPECT_FLOAT_EQ(series->Trendline()->Coeff(0), expected.Coeff(0));
            EXPECT_FLOAT_EQ(series->Trendline()->Coeff(1), expected.Coeff(1));
        }
        const QMap<QString, bool> available = Availability(*file, *series);
        if (fits) {
            EXPECT_TRUE(available.value(QStringLiteral("Cohesion")));
            EXPECT_TRUE(available.value(QStringLiteral("AIF")));
        } else {
            for (const QString& name : fromTheLocus) {
                EXPECT_FALSE(available.value(name)) << name.toStdString();
            }
        }
        // The pre-shear point (kinematic average, measured) stands either way.
        EXPECT_TRUE(available.value(QStringLiteral("PSS")));
    }
}

// Pro-rating by the pre-shears' values at the peaks: each shear value is
// scaled by the average of the file's pre-shear values over its own. A
// pre-shear without peaks measured no such value: it is left out of the
// average, never averaged in as 0, and a shear point whose own pre-shear has
// none keeps its value as measured.
TEST_F(ShearCellTest, ProRatingFromPeaksLeavesOutThePreShearsWithout)
{
    clsApplicationOptions& options = App().Opts();
    const auto restore = qScopeGuard([&options, before = options.SC_PR_DerivedFrom()] {
        options.SC_PR_DerivedFrom(before);
    });
    options.SC_PR_DerivedFrom(2);
    const QList<Stress> shears = OnLine(1.0F, 0.5F, {2, 4, 6, 8});
    DataFileBuilder b = StressFile(shears, {10.0F, 5.5F});
    // The pre-shears of pairs 0 and 2 have peaks, the second one's higher.
    test::AddTorquePeakAtStepEnd(b, 0);
    test::AddTorquePeakAtStepEnd(b, 4);
    for (auto& sample : b.dataSets()[4].Samples)
        sample[5] *= 1.2F;
    auto file = Import(QStringLiteral("ProRatingPeaks"), b);
    ASSERT_TRUE(file);
    auto series = ShearSeries(*file);
    series->SCShearTest_ProRatingOn(true);
    const auto preShearY = [&](qint32 pair) {
        float lo = -1.0F;
        float hi = -1.0F;
        return Step(*file, 2 * pair)->YValue(41, lo, hi, 0);
    };
    ASSERT_TRUE(Step(*file, 0)->KinematicPeaksFound());
    ASSERT_FALSE(Step(*file, 2)->KinematicPeaksFound());
    const float average = (preShearY(0) + preShearY(2)) / 2.0F;
    const float expected[] = {average / preShearY(0), 1.0F, average / preShearY(2), 1.0F};
    for (qint32 pair = 0; pair < shears.size(); ++pair) {
        SCOPED_TRACE(pair);
        const auto point = series->Point(pair);
        qint32 method = -1;
        point->CalculateSeriesPointValue(method);
        EXPECT_FLOAT_EQ(point->ProRatingValue(), expected[pair]);
        float lo = -1.0F;
        float hi = -1.0F;
        EXPECT_FLOAT_EQ(point->YValue_Real(), Step(*file, 2 * pair + 1)->YValue(18, lo, hi, 0) * expected[pair]);
    }
}

// A later calculation that lacks what an angle needs leaves 0 in error, not
// the angle of the earlier calculation.
TEST_F(ShearCellTest, NoStaleResults)
{
    auto file = ImportStresses(QStringLiteral("Stale"), OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}), {10.0F, 5.5F});
    ASSERT_TRUE(file);
    auto series = ShearSeries(*file);
    ASSERT_TRUE(series->MethodCalc_ShearCell(false));
    ExpectRel(series->AIF_Effective(), 32.2687, 1e-5);
    ASSERT_FALSE(Read(*file, QStringLiteral("AIF (SS)"), *series).inError);
    for (qint32 i = 2; i <= file->DSList().Count(); i += 2)
        file->DSList().Item(i)->SCPreShear(nullptr);
    ASSERT_TRUE(series->MethodCalc_ShearCell(false));
    EXPECT_EQ(series->AIF_Effective(), 0.0F);
    EXPECT_EQ(series->AIF_Steady(), 0.0F);
    EXPECT_EQ(series->SCAngle_EffFrict(), 0.0F);
    for (const char* name : {"AIF (E)", "AIF (SS)", "PSS", "MPS", "MCS"}) {
        SCOPED_TRACE(name);
        const EqnRead r = Read(*file, QString::fromLatin1(name), *series);
        EXPECT_TRUE(r.inError);
        EXPECT_EQ(r.value, 0.0F);
    }
    EXPECT_FALSE(Read(*file, QStringLiteral("UYS"), *series).inError);
}

// A call that arrives while the series calculates (here from the equation
// hook that the first write of a new equation runs) returns False and
// changes nothing.
TEST_F(ShearCellTest, CallWhileBusyChangesNothing)
{
    auto file = ImportStresses(QStringLiteral("Busy"), OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}), {10.0F, 5.5F});
    ASSERT_TRUE(file);
    auto series = ShearSeries(*file);
    qint32 nested = 0;
    bool nestedResult = true;
    file->Equations().MasterAddEquation([&](const std::shared_ptr<clsEqn>&) {
        if (nested++ > 0)
            return;
        EXPECT_TRUE(series->SCCalcBusy());
        const float uys = series->UYS();
        const auto fit = series->Trendline();
        const qsizetype equations = file->EquationList().size();
        nestedResult = series->MethodCalc_ShearCell(true);
        EXPECT_EQ(series->UYS(), uys);
        EXPECT_EQ(series->Trendline(), fit);
        EXPECT_EQ(file->EquationList().size(), equations);
        EXPECT_TRUE(series->SCCalcBusy());
    });
    EXPECT_TRUE(series->MethodCalc_ShearCell(false));
    file->Equations().MasterAddEquation({});
    EXPECT_EQ(nested, 10);
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(series->SCCalcBusy());
    ExpectRel(series->UYS(), 3.23607, 1e-5);
}

// Every angle a series works out divides its radians by (π / 180) with the
// program's single-precision π widened to a double. Recomputed here in float
// arithmetic from the series' own fits, circle and pre-shear point, each agrees
// to the last bit (the wall angles as their equations keep them, a Single's
// text of at most seven digits); the cases include angles that the decimal
// 3.1415927 read as a double would put one unit in the last place off.
TEST_F(ShearCellTest, AnglesTakeTheSinglePi)
{
    struct Got {
        QString label;
        float aif, aifE, aifSS, wfa, wfaO;
    };
    std::vector<Got> got;
    QString input;
    const auto bits = [](float v) { return QString::number(double(v), 'g', 9); };
    const QList<Stress> pres = {{3.0F, 1.0F}, {3.0F, 2.75F}, {3.0F, 4.0F}, {10.0F, 5.5F}, {6.0F, 3.8F}};
    const QList<float> slopes = {0.5F, 0.35F, 0.9F, 0.41F, 0.77F};
    for (qsizetype k = 0; k < pres.size(); ++k) {
        const QString label = QStringLiteral("pre%1").arg(k);
        SCOPED_TRACE(label.toStdString());
        auto file = ImportStresses(label, OnLine(1.0F, slopes[k], {2, 4, 6, 8, 10}), pres[k]);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file);
        ASSERT_TRUE(series->MethodCalc_ShearCell(false));
        auto wallFile = ImportStresses(label + QStringLiteral("_wall"), OnLine(0.3F, slopes[k], {2, 4, 6, 8}),
                                       {9.0F, 0.0F}, true);
        ASSERT_TRUE(wallFile);
        auto wall = ShearSeries(*wallFile, false, 3);
        ASSERT_TRUE(wall->MethodCalc_WallFriction());
        got.push_back({label, series->AIF_Linear(), series->AIF_Effective(), series->AIF_Steady(),
                       Read(*wallFile, QStringLiteral("WFA"), *wall).value,
                       Read(*wallFile, QStringLiteral("WFA(O)"), *wall).value});
        // The inputs of the conversions: the locus' slope, the effective
        // circle's radius and centre, the pre-shear point, the wall's slopes.
        input += bits(series->Trendline()->Coeff(1)) + u' ' + bits(series->SCRad2()) + u' '
                 + bits(series->SCCenterX2()) + u' ' + bits(series->SCPreShear_ShearStress()) + u' '
                 + bits(series->SCPreShear_NormalStress()) + u' ' + bits(wall->Trendline()->Coeff(1)) + u' '
                 + bits(wall->WallFrictionFit()->Coeff(1)) + u'\n';
    }
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import sys, math, numpy as np\n"
        "f = np.float32\n"
        "def deg(r, pi): return float(f(r / (pi / 180.0)))\n"
        "def kept(v):\n"
        "    for d in range(1, 8):\n"
        "        t = f(float('%.*e' % (d - 1, v)))\n"
        "        if t == f(v): break\n"
        "    return float(t)\n"
        "single = float(f(math.pi))\n"
        "differ = 0\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if not line: continue\n"
        "    slope, rad2, cx2, tau, sigma, wslope, wslope0 = [f(float(v)) for v in line.split()]\n"
        "    x = float(f(rad2 / cx2)) if cx2 != 0 else 0.0\n"
        "    radians = [math.atan(float(slope)), math.atan(x / math.sqrt(1.0 - x * x)),\n"
        "               math.atan(float(f(tau / sigma))), math.atan(float(wslope)), math.atan(float(wslope0))]\n"
        "    differ += sum(deg(r, single) != deg(r, 3.1415927) for r in radians)\n"
        "    a = [deg(r, single) for r in radians]\n"
        "    print(' '.join(repr(v) for v in a[:3] + [kept(a[3]), kept(a[4])]))\n"
        "print(differ)\n"),
        input.toUtf8());
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(got.size()) + 1);
    // The table tells the two constants apart.
    EXPECT_GT(lines.last().toInt(), 0);
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(got[k].label.toStdString());
        const QList<QByteArray> e = lines[qsizetype(k)].split(' ');
        ASSERT_EQ(e.size(), 5);
        EXPECT_EQ(double(got[k].aif), e[0].toDouble()) << "AIF";
        EXPECT_EQ(double(got[k].aifE), e[1].toDouble()) << "AIF (E)";
        EXPECT_EQ(double(got[k].aifSS), e[2].toDouble()) << "AIF (SS)";
        EXPECT_EQ(double(got[k].wfa), e[3].toDouble()) << "WFA";
        EXPECT_EQ(double(got[k].wfaO), e[4].toDouble()) << "WFA(O)";
    }
}

TEST_F(ShearCellTest, WallFrictionAngles)
{
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import math\n"
        "import numpy as np\n"
        "deg=lambda v: math.atan(v)/(float(np.float32(math.pi))/180)\n"
        "xs=[2.0,4.0,6.0,8.0]; ys=[2+0.4*x for x in xs]\n"
        "print(repr(deg(0.4)), repr(deg(sum(x*y for x,y in zip(xs,ys))/sum(x*x for x in xs))))\n"
        "xs=xs[:2]; ys=ys[:2]\n"
        "print(repr(deg(sum(x*y for x,y in zip(xs,ys))/sum(x*x for x in xs))))\n"));
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const double atan04 = lines[0].split(' ')[0].toDouble();
    const double throughOrigin = lines[0].split(' ')[1].toDouble();
    const double throughOriginFirstTwo = lines[1].toDouble();
    ExpectRel(atan04, 21.8014, 1e-5);
    ExpectRel(throughOrigin, 36.2538, 1e-5);

    struct Case {
        const char* label;
        float intercept;
        double wfa, wfaO;
    };
    const Case cases[] = {{"through the origin", 0.0F, atan04, atan04}, {"with intercept", 2.0F, atan04, throughOrigin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto file = ImportStresses(QString::fromLatin1(c.label).replace(' ', '_'),
                                   OnLine(c.intercept, 0.4F, {2, 4, 6, 8}), {9.0F, 0.0F}, true);
        ASSERT_TRUE(file);
        auto series = ShearSeries(*file, false, 3);
        ASSERT_TRUE(series->MethodCalc_WallFriction());
        ASSERT_TRUE(series->WallFrictionFit());
        EXPECT_TRUE(series->WallFrictionFit()->ForceThroughOrigin());
        EXPECT_FALSE(series->Trendline()->ForceThroughOrigin());
        const EqnRead wfa = Read(*file, QStringLiteral("WFA"), *series);
        const EqnRead wfaO = Read(*file, QStringLiteral("WFA(O)"), *series);
        ASSERT_TRUE(wfa.found && wfaO.found);
        EXPECT_FALSE(wfa.inError || wfaO.inError);
        ExpectRel(wfa.value, c.wfa, 1e-5);
        ExpectRel(wfaO.value, c.wfaO, 1e-5);
        EXPECT_EQ(wfa.units.toUtf8(), QByteArray("\xC2\xBA"));
        const auto wfaEqn = EquationsNamed(*file, QStringLiteral("WFA"));
        const auto wfaOEqn = EquationsNamed(*file, QStringLiteral("WFA(O)"));
        ASSERT_EQ(wfaEqn.size(), 1);
        ASSERT_EQ(wfaOEqn.size(), 1);
        EXPECT_EQ(wfaEqn.first()->Description(), QStringLiteral("Wall Friction Angle"));
        EXPECT_EQ(wfaOEqn.first()->Description(), QStringLiteral("Wall Friction Angle (Through Origin)"));
        EXPECT_TRUE(wfaEqn.first()->DisplayByDefault());
        EXPECT_FALSE(wfaOEqn.first()->DisplayByDefault());
        EXPECT_TRUE(file->NewEquationCollection().isEmpty());

        if (c.intercept == 0.0F)
            continue;
        SCOPED_TRACE("a second series of the same file");
        clsSeries firstTwo;
        firstTwo.OwnerGraph(&graph);
        AddPoint(firstTwo, 3, {StepPoint(*file, 1)});
        AddPoint(firstTwo, 3, {StepPoint(*file, 3)});
        ASSERT_TRUE(firstTwo.MethodCalc_WallFriction());
        ExpectRel(Read(*file, QStringLiteral("WFA(O)"), firstTwo).value, throughOriginFirstTwo, 1e-5);
        ExpectRel(Read(*file, QStringLiteral("WFA(O)"), *series).value, throughOrigin, 1e-5);
        EXPECT_EQ(wfaOEqn.first()->SeriesValueCount(), 2);

        SCOPED_TRACE("a fit that fails writes both unavailable");
        firstTwo.ClearPoints();
        AddPoint(firstTwo, 3, {StepPoint(*file, 1)}); // one point: no free line
        EXPECT_FALSE(firstTwo.MethodCalc_WallFriction());
        for (const char* name : {"WFA", "WFA(O)"}) {
            const EqnRead r = Read(*file, QString::fromLatin1(name), firstTwo);
            EXPECT_TRUE(r.inError) << name;
            EXPECT_EQ(r.value, 0.0F) << name;
        }
        ExpectRel(Read(*file, QStringLiteral("WFA(O)"), *series).value, throughOrigin, 1e-5);
        ASSERT_EQ(EquationsNamed(*file, QStringLiteral("WFA")).size(), 1);
    }
}

// The sample shear-cell and wall-friction files from import to the values
// read back for each series id: the placeholders of the import are updated,
// the circles agree with the closed form of the fitted line and the wall
// angles with the slopes of the values the series holds.
TEST_F(ShearCellTest, EndToEndOnSampleFiles)
{
    QList<test::SampleFile> samples = test::SampleFiles();
    auto sample = [&](const QString& name) {
        for (const auto& s : samples)
            if (s.FileName == name)
                return s.Builder;
        ADD_FAILURE() << name.toStdString();
        return DataFileBuilder();
    };
    clsSeriesList& list = graph.SeriesList();
    // Every shear step into the series of its consolidation stress.
    const auto buildSeries = [&list](clsDataFile& file) {
        list.ReCreate_Start();
        for (qint32 i = 1; i <= file.DSList().Count(); ++i) {
            const auto ds = file.DSList().Item(i);
            if (ds->DSType() != 14)
                continue;
            if (!ds->SCPreShear())
                ds->SCPreShear(file.DSList().Item(i - 1));
            auto point = StepPoint(file, i - 1);
            auto series = list.FindOrAddSeries(point);
            ASSERT_TRUE(series);
            series->AddSeriesDataPoint(QString::number(ds->DSTypeNumber()), point, 1);
        }
        list.ReCreate_End();
    };
    {
        SCOPED_TRACE("three pairs consolidated at three stresses");
        auto threeFile = Import(QStringLiteral("three-stresses"),
                                test::ShearCellTestFile({test::ShearTestStep{{5.0F, 3.5F}, {9.0F, 5.2F}},
                                                         test::ShearTestStep{{4.0F, 3.0F}, {6.0F, 3.8F}},
                                                         test::ShearTestStep{{2.0F, 2.0F}, {3.0F, 2.4F}}}),
                                33);
        ASSERT_TRUE(threeFile);
        ASSERT_EQ(threeFile->AnalysisTypeID(), 33);
        ASSERT_EQ(EquationsNamed(*threeFile, QStringLiteral("UYS")).size(), 1); // the import's placeholder
        const qsizetype equationsBefore = threeFile->EquationList().size();
        buildSeries(*threeFile);
        // Three series of one point each, whose lines cannot be fitted, all
        // writing into the one file.
        ASSERT_EQ(list.count(), 3);
        for (const auto& s : list.SeriesCollection()) {
            SCOPED_TRACE(s->SeriesIDStrHidden().toStdString());
            EXPECT_EQ(s->AnalysisTypeID(), 33);
            ASSERT_TRUE(s->MethodCalc_ShearCell(false));
            EXPECT_FALSE(s->SCFitOK());
            ASSERT_TRUE(s->SCPreShearFound());
            for (const QString& name : kShearNames) {
                const EqnRead r = Read(*threeFile, name, *s);
                const bool fromPreShear = name == QStringLiteral("PSS") || name == QStringLiteral("AIF (SS)");
                // Per-series values are kept as text of 7 significant digits.
                ExpectRel(r.value,
                          fromPreShear ? (name == QStringLiteral("PSS") ? s->SCPreShear_ShearStress() : s->AIF_Steady())
                                       : 0.0F,
                          1e-6);
                EXPECT_EQ(r.inError, !fromPreShear) << name.toStdString();
                EXPECT_EQ(EquationsNamed(*threeFile, name).size(), 1);
                EXPECT_EQ(EquationsNamed(*threeFile, name).first()->SeriesValueCount(), s->SeriesIndex() + 1);
            }
        }
        EXPECT_EQ(threeFile->EquationList().size(), equationsBefore);
    }
    {
        SCOPED_TRACE("the sample: five points under one pre-shear");
        auto shearFile = Import(QStringLiteral("shear-cell"), sample(QStringLiteral("shear-cell.tzb")), 33);
        ASSERT_TRUE(shearFile);
        ASSERT_EQ(shearFile->AnalysisTypeID(), 33);
        const qsizetype equationsBefore = shearFile->EquationList().size();
        buildSeries(*shearFile);
        ASSERT_EQ(list.count(), 1);
        const auto s = list.Series(0);
        ASSERT_EQ(s->PointCount(), 5);
        ASSERT_TRUE(s->MethodCalc_ShearCell(false));
        EXPECT_TRUE(s->SCFitOK());
        EXPECT_TRUE(s->SCMohr1Done());
        EXPECT_TRUE(s->SCMohr2Done());
        // Every result is available and has the series' value.
        for (const QString& name : kShearNames) {
            const EqnRead r = Read(*shearFile, name, *s);
            EXPECT_TRUE(r.found) << name.toStdString();
            EXPECT_FALSE(r.inError) << name.toStdString();
            EXPECT_GT(r.value, 0.0F) << name.toStdString();
        }
        ExpectRel(Read(*shearFile, QStringLiteral("Cohesion"), *s).value, s->Cohesion(), 1e-6);
        ExpectRel(Read(*shearFile, QStringLiteral("UYS"), *s).value, s->UYS(), 1e-6);
        ExpectRel(Read(*shearFile, QStringLiteral("MPS"), *s).value, s->MPS(), 1e-6);
        ExpectRel(Read(*shearFile, QStringLiteral("FF"), *s).value, s->FF(), 1e-6);
        // The locus the sample was made on: cohesion 1 kPa, slope 0.5.
        EXPECT_NEAR(s->Cohesion(), 1.0F, 0.1F);
        EXPECT_NEAR(s->Trendline()->Coeff(1), 0.5F, 0.05F);
        EXPECT_EQ(shearFile->EquationList().size(), equationsBefore);
    }

    SCOPED_TRACE("a recorded builder file of one consolidation stress");
    auto recorded = Import(QStringLiteral("recorded"),
                           StressFile(OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}), {10.0F, 5.5F}, false, true), 33);
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->AnalysisTypeID(), 33);
    list.ReCreate_Start();
    for (qint32 i = 1; i <= recorded->DSList().Count(); ++i) {
        const auto ds = recorded->DSList().Item(i);
        if (ds->DSType() != 14)
            continue;
        if (!ds->SCPreShear())
            ds->SCPreShear(recorded->DSList().Item(i - 1));
        auto point = StepPoint(*recorded, i - 1);
        list.FindOrAddSeries(point)->AddSeriesDataPoint(QString::number(ds->DSTypeNumber()), point, 1);
    }
    list.ReCreate_End();
    ASSERT_EQ(list.count(), 1);
    auto series = list.Series(0);
    ASSERT_EQ(series->PointCount(), 5);
    series->SCShearTest_ProRatingOn(false);
    ASSERT_TRUE(series->MethodCalc_ShearCell(false));
    ASSERT_TRUE(series->SCFitOK());
    ExpectRel(Read(*recorded, QStringLiteral("UYS"), *series).value, 3.23607, 1e-5);
    ExpectRel(Read(*recorded, QStringLiteral("MPS"), *series).value, 15.8283, 1e-5);
    ExpectRel(Read(*recorded, QStringLiteral("FF"), *series).value, 4.89121, 1e-5);
    auto shearFileOfSeries = recorded;
    const struct {
        const char* name;
        bool ok;
        float value;
    } rows[] = {{"Cohesion", series->SCFitOK(), series->Cohesion()},
                {"UYS", series->UYS_OK(), series->UYS()},
                {"MPS", series->MPS_OK(), series->MPS()},
                {"FF", series->FF_OK(), series->FF()},
                {"AIF", series->AIF_Linear_OK() != 0, series->AIF_Linear()},
                {"AIF (E)", series->AIF_Effective_OK() != 0, series->AIF_Effective()},
                {"AIF (SS)", series->AIF_Steady_OK() != 0, series->AIF_Steady()},
                {"MCS", series->MCS_OK(), series->MCS()},
                {"Rel (p)", series->Rel_p_OK(), series->Rel_p()},
                {"PSS", series->SCPreShearFound(), series->SCPreShear_ShearStress()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EquationsNamed(*shearFileOfSeries, QString::fromLatin1(row.name)).size(), 1);
        const EqnRead r = Read(*shearFileOfSeries, QString::fromLatin1(row.name), *series);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.inError, !row.ok);
        ExpectRel(r.value, row.ok ? row.value : 0.0F, 1e-6);
    }
    // The circles of the fitted line, in closed form.
    const float c = series->Cohesion();
    const float t = series->Trendline()->Coeff(1);
    const float sp = series->SCPreShear_NormalStress();
    const float tp = series->SCPreShear_ShearStress();
    const QByteArray out = test::RunPythonOracle(
        QStringLiteral("import math\n"
                       "C,t,sp,tp=%1,%2,%3,%4\n"
                       "q=math.sqrt(1+t*t); c1=C/(q-t)\n"
                       "a=t*t/(1+t*t)-1; b=2*t*C/(1+t*t)+2*sp; d=C*C/(1+t*t)-sp*sp-tp*tp\n"
                       "disc=b*b-4*a*d\n"
                       "c2=min((-b+math.sqrt(disc))/(2*a),(-b-math.sqrt(disc))/(2*a)) if disc>=0 else 0.0\n"
                       "print(repr(2*c1), repr(c2+math.sqrt((sp-c2)**2+tp*tp)) if disc>=0 else 'nan')\n")
            .arg(double(c), 0, 'g', 9)
            .arg(double(t), 0, 'g', 9)
            .arg(double(sp), 0, 'g', 9)
            .arg(double(tp), 0, 'g', 9));
    const QList<QByteArray> v = out.trimmed().split(' ');
    ASSERT_EQ(v.size(), 2);
    ASSERT_GT(c, 0.0F);
    ASSERT_TRUE(series->UYS_OK());
    ExpectRel(series->UYS(), v[0].toDouble(), 1e-5);
    if (series->MPS_OK())
        ExpectRel(series->MPS(), v[1].toDouble(), 1e-5);

    SCOPED_TRACE("wall friction");
    clsGraph wallGraph;
    // The sample's wall-friction steps, each at its own requested normal force.
    wallGraph.SetX1By(12, QString());
    wallGraph.SetYBy(18, QString());
    wallGraph.AveragingMethod(1);
    auto wallFile = Import(QStringLiteral("wall-friction"), sample(QStringLiteral("wall-friction.tzb")), 34);
    ASSERT_TRUE(wallFile);
    ASSERT_EQ(wallFile->AnalysisTypeID(), 34);
    clsSeriesList& walls = wallGraph.SeriesList();
    walls.ReCreate_Start();
    for (qint32 i = 1; i <= wallFile->DSList().Count(); ++i) {
        if (wallFile->DSList().Item(i)->DSType() != 22)
            continue;
        auto point = StepPoint(*wallFile, i - 1);
        walls.FindOrAddSeries(point)->AddSeriesDataPoint(QString::number(i), point, 3);
    }
    walls.ReCreate_End();
    ASSERT_EQ(walls.count(), 1);
    auto wall = walls.Series(0);
    ASSERT_GE(wall->PointCount(), 2);
    ASSERT_TRUE(wall->MethodCalc_WallFriction());
    QString values;
    for (qint32 p = 0; p < wall->PointCount(); ++p)
        values += QStringLiteral("(%1,%2),").arg(double(wall->Point(p)->XVal(0)), 0, 'g', 9).arg(double(wall->Point(p)->YVal(0)), 0, 'g', 9);
    const QByteArray angles = test::RunPythonOracle(QStringLiteral(
        "import math\n"
        "pts=[%1]; n=len(pts)\n"
        "sx=sum(x for x,y in pts); sy=sum(y for x,y in pts)\n"
        "sxx=sum(x*x for x,y in pts); sxy=sum(x*y for x,y in pts)\n"
        "import numpy as np\n"
        "deg=lambda v: math.atan(v)/(float(np.float32(math.pi))/180)\n"
        "print(repr(deg((n*sxy-sx*sy)/(n*sxx-sx*sx))), repr(deg(sxy/sxx)))\n").arg(values));
    const QList<QByteArray> a = angles.trimmed().split(' ');
    ASSERT_EQ(a.size(), 2);
    ExpectRel(Read(*wallFile, QStringLiteral("WFA"), *wall).value, a[0].toDouble(), 1e-4);
    ExpectRel(Read(*wallFile, QStringLiteral("WFA(O)"), *wall).value, a[1].toDouble(), 1e-5);
    // Its wall yield locus lies below the line of 45 degrees, both angles available.
    for (const char* name : {"WFA", "WFA(O)"}) {
        const EqnRead r = Read(*wallFile, QString::fromLatin1(name), *wall);
        EXPECT_FALSE(r.inError) << name;
        EXPECT_GT(r.value, 10.0F) << name;
        EXPECT_LT(r.value, 45.0F) << name;
    }
    EXPECT_EQ(EquationsNamed(*wallFile, QStringLiteral("WFA")).size(), 1);
    EXPECT_EQ(EquationsNamed(*wallFile, QStringLiteral("WFA(O)")).size(), 1);
}

TEST_F(ShearCellTest, DebugPrintMohrGoesToTheDebugLog)
{
    auto file = ImportStresses(QStringLiteral("Debug"), OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}), {10.0F, 5.5F});
    ASSERT_TRUE(file);
    auto series = ShearSeries(*file);
    ASSERT_TRUE(series->MethodCalc_ShearCell(false));
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    series->DebugPrintMohr();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    // One line per field.
    const QStringList expected{
        QStringLiteral("  SCMohr1Done: yes"),
        QStringLiteral("  SCRad1: ") + SingleToText(series->SCRad1()),
        QStringLiteral("  SCCenterX1: ") + SingleToText(series->SCCenterX1()),
        QStringLiteral("  SCMohr2Done: yes"),
        QStringLiteral("  SCRad2: ") + SingleToText(series->SCRad2()),
        QStringLiteral("  SCCenterX2: ") + SingleToText(series->SCCenterX2()),
        QStringLiteral("  SCIntercept: ") + SingleToText(series->SCIntercept()),
        QStringLiteral("  SCAngle_IntFrict_Lin: ") + SingleToText(series->AIF_Linear()),
        QStringLiteral("  SCAngle_EffFrict: ") + SingleToText(series->AIF_Effective()),
        QStringLiteral("  SCAngle_IntFrict_SF: ") + SingleToText(series->AIF_Steady()),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line + QLatin1Char('\n'))) << line.toStdString() << "\n" << log.toStdString();
}

namespace {

// What a shear-cell calculation leaves in a series and, under its id, in
// the files: compared bit for bit.
struct ShearResults {
    QList<float> values;
    QList<bool> flags;
    bool operator==(const ShearResults&) const = default;
};

ShearResults ResultsOf(const clsSeries& s, const QList<std::shared_ptr<clsDataFile>>& files)
{
    ShearResults r;
    r.values = {s.Cohesion(),      s.UYS(),        s.MPS(),          s.MCS(),
                s.FF(),            s.Rel_p(),      s.AIF_Linear(),   s.AIF_Effective(),
                s.AIF_Steady(),    s.SCRad1(),     s.SCRad2(),       s.SCCenterX1(),
                s.SCCenterX2(),    s.SCPreShear_ShearStress(),       s.SCPreShear_NormalStress()};
    r.flags = {s.SCCalcFailed(), s.SCMohr1Done(), s.SCMohr2Done(), s.SCFitOK(), s.SCPreShearFound()};
    for (const auto& file : files) {
        for (const QString& name : kShearNames) {
            const EqnRead e = Read(*file, name, s);
            r.values.append(e.value);
            r.flags.append(e.found);
            r.flags.append(e.inError);
        }
    }
    return r;
}

} // namespace

// Putting the points in order is a change when the fitted points move (the
// fit sums them in their order); the place of the pre-shear point, which the
// calculation makes again and the fit leaves out, is none: a series of
// wall-friction points, which sort after it, keeps its calculation however
// often it is put in order.
TEST_F(ShearCellTest, OnlyANewOrderOfTheFittedPointsCalculatesAgain)
{
    const ScopedFitOrder order(2);
    graph.SetXOrderBy(18, QString());
    auto wall = ImportStresses(QStringLiteral("Order_wall"), OnLine(0.1F, 0.34F, {2.0F, 3.5F, 5.0F, 6.5F, 8.0F}),
                               {9.0F, 3.16F}, true);
    ASSERT_TRUE(wall);
    auto walls = ShearSeries(*wall, true, clsSeriesPoint::TypeWallFriction);
    walls->MethodCalc_ShearCell(false);
    ASSERT_EQ(walls->Point(walls->PointCount() - 1)->SeriesPointType(), clsSeriesPoint::TypePreShear);
    const quint64 wallRuns = walls->SCCalculationsRun();
    walls->ReOrderPoints();
    EXPECT_EQ(walls->Point(0)->SeriesPointType(), clsSeriesPoint::TypePreShear);
    EXPECT_FALSE(walls->MethodCalc_ShearCell(false));
    EXPECT_EQ(walls->SCCalculationsRun(), wallRuns);

    // Shear points filed at falling stress come in order.
    auto shear = ImportStresses(QStringLiteral("Order_shear"), OnLine(1.0F, 0.5F, {10.0F, 8.0F, 6.0F, 4.0F, 2.0F}),
                                {10.0F, 5.5F});
    ASSERT_TRUE(shear);
    auto shears = ShearSeries(*shear);
    shears->MethodCalc_ShearCell(false);
    const quint64 shearRuns = shears->SCCalculationsRun();
    shears->ReOrderPoints();
    ASSERT_LT(shears->Point(0)->XValue_Real(), shears->Point(1)->XValue_Real());
    shears->MethodCalc_ShearCell(false);
    EXPECT_EQ(shears->SCCalculationsRun(), shearRuns + 1);
}

// A series calculates again only after something the calculation reads
// changed. Each kind of change makes it calculate, and it then holds what a
// new series of the same points and settings calculates; a change of none
// (a rebuild that files the same data points) leaves it as it was, its
// pre-shear point given back.
TEST_F(ShearCellTest, CalculatesAgainOnlyAfterAChange)
{
    const ScopedFitOrder order(2);
    clsApplicationOptions& options = App().Opts();
    const qint32 psFrom = options.SC_PS_DerivedFrom();
    const qint32 stFrom = options.SC_ST_DerivedFrom();
    const qint32 prFrom = options.SC_PR_DerivedFrom();
    const qint32 deviation = options.StandardDevMode();
    const qint32 unitsStyle = options.Display_UnitsDisplayType();
    const qint32 wallFrom = options.WF_DerivedFrom();
    const qint32 language = gCurrentLanguageId;
    // The language comes back however the test ends.
    const std::unique_ptr<const qint32, void (*)(const qint32*)> languageBack(
        &language, [](const qint32* id) { gCurrentLanguageId = *id; });

    struct Fixture {
        clsGraph& graph;
        clsGraph& other;
        clsSeries& series;
        clsDataFile& a;
        std::shared_ptr<clsDataFile> b;
    };
    struct Case {
        const char* label;
        std::function<void(Fixture&)> change;
        bool calculates;
        // Set before the first calculation, where the change needs it.
        std::function<void(Fixture&)> before = {};
    };
    const auto rebuild = [](clsSeries& series, bool dropLast) {
        QList<std::pair<std::shared_ptr<clsSeriesPoint>, QList<std::shared_ptr<clsDataPoint>>>> held;
        for (const auto& p : series.PointCollection()) {
            if (p->SeriesPointType() != clsSeriesPoint::TypePreShear)
                held.append({p, p->DataPointCollection()});
        }
        series.ReCreate_Start();
        for (qsizetype i = 0; i < held.size(); ++i) {
            for (const auto& d : held[i].second) {
                if (!(dropLast && i + 1 == held.size()))
                    held[i].first->AddDataPoint(d);
            }
        }
        series.ReCreate_End();
    };
    std::shared_ptr<clsDataPoint> user = std::make_shared<clsDataPoint>();
    user->SetZZValues(12.0F, 7.5F, QStringLiteral("u"));
    const Case cases[] = {
        {"nothing", [](Fixture&) {}, false},
        {"a rebuild that files the same data points", [&](Fixture& f) { rebuild(f.series, false); }, false},
        {"a rebuild without the last point", [&](Fixture& f) { rebuild(f.series, true); }, true},
        {"a data point added", [&](Fixture& f) { f.series.Point(0)->AddDataPoint(user); }, true},
        {"a point added", [&](Fixture& f) { AddPoint(f.series, 1, {user}); }, true},
        {"a file's values removed",
         [](Fixture& f) {
             KeyedCollection<clsDataFile> removed;
             CollectionAddUnique(removed, f.b);
             EXPECT_TRUE(f.series.ProcessDataFilesRemoved(removed));
         },
         true},
        {"a pre-shear step unlinked", [](Fixture& f) { f.a.DSList().Item(4)->SCPreShear(nullptr); }, true},
        {"a user variable of a file", [](Fixture& f) { f.a.UserVariable_Add(QStringLiteral("Lot"), QStringLiteral("7")); },
         true},
        {"an equation of a file",
         [](Fixture& f) {
             std::shared_ptr<clsEqn> eqn;
             f.a.UpdateEquationValue(QStringLiteral("Extra"), QVariant(3.0F), QString(), false, false, QString(),
                                     QStringLiteral("0.00"), true, 0, false, eqn, QStringLiteral("test"), true);
         },
         true},
        {"the pre-shear from one point", [](Fixture& f) { f.series.SC_PreShearFromAverage(false); }, true},
        {"the point the pre-shear is taken from",
         [](Fixture& f) { f.series.SC_PreShearSinglePointIndex(1); }, true,
         [](Fixture& f) { f.series.SC_PreShearFromAverage(false); }},
        {"pro-rating", [](Fixture& f) { f.series.SCShearTest_ProRatingOn(true); }, true},
        {"the graph's pro-rating taken",
         [](Fixture& f) {
             f.graph.SC_ShearTest_ProRatingOn(true);
             f.series.SCUseDefaults(true);
         },
         true},
        {"the X offset", [](Fixture& f) { f.series.XOffSet(1.0F); }, true},
        {"the graph's X value", [](Fixture& f) { f.graph.SetX1By(16, f.graph.X1ByStr()); }, true},
        {"the name of the graph's X value", [](Fixture& f) { f.graph.SetX1By(f.graph.X1By(), QStringLiteral("Lot")); },
         true},
        {"the graph's X order", [](Fixture& f) { f.graph.SetXOrderBy(16, QStringLiteral("Order")); }, true,
         [](Fixture& f) { f.graph.SetXOrderBy(f.graph.XOrderBy(), QStringLiteral("Order")); }},
        {"the name of the graph's X order",
         [](Fixture& f) { f.graph.SetXOrderBy(f.graph.XOrderBy(), QStringLiteral("Lot")); }, true},
        {"the graph's Y value", [](Fixture& f) { f.graph.SetYBy(17, QString()); }, true},
        {"the graph's averaging", [](Fixture& f) { f.graph.AveragingMethod(2); }, true},
        {"another graph", [](Fixture& f) { f.series.OwnerGraph(&f.other); }, true},
        {"the fit order", [](Fixture&) { gShearCellFitOrder = 3; }, true},
        {"where pre-shears come from", [&](Fixture&) { options.SC_PS_DerivedFrom(psFrom == 0 ? 1 : 0); }, true},
        {"where shear tests come from", [&](Fixture&) { options.SC_ST_DerivedFrom(stFrom == 0 ? 1 : 0); }, true},
        {"where pro-rating comes from", [&](Fixture&) { options.SC_PR_DerivedFrom(prFrom == 0 ? 1 : 0); }, true},
        {"the kind of deviation", [&](Fixture&) { options.StandardDevMode(deviation == 0 ? 1 : 0); }, true},
        {"the units style", [&](Fixture&) { options.Display_UnitsDisplayType(unitsStyle == 0 ? 1 : 0); }, true},
        // Every option the calculation reads today is also named on its own;
        // the options' revision stands for whatever option it comes to read.
        {"an option named by the options' revision alone",
         [&](Fixture&) { options.WF_DerivedFrom(wallFrom == 0 ? 1 : 0); }, true},
        {"an option given the value it holds", [&](Fixture&) { options.StandardDevMode(deviation); }, false},
        {"the language", [&](Fixture&) { gCurrentLanguageId = language == 1031 ? 1036 : 1031; }, true},
    };
    qint32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gShearCellFitOrder = 2;
        options.SC_PS_DerivedFrom(psFrom);
        options.SC_ST_DerivedFrom(stFrom);
        options.SC_PR_DerivedFrom(prFrom);
        options.StandardDevMode(deviation);
        options.Display_UnitsDisplayType(unitsStyle);
        options.WF_DerivedFrom(wallFrom);
        gCurrentLanguageId = language;
        clsGraph caseGraph;
        clsGraph other;
        for (clsGraph* g : {&caseGraph, &other}) {
            g->SetX1By(18, QString());
            g->SetYBy(18, QString());
            g->AveragingMethod(1);
            g->SC_ShearTest_ProRatingOn(false);
        }
        ++n;
        auto a = ImportStresses(QStringLiteral("Again_a%1").arg(n), OnLine(1.0F, 0.5F, {2, 4, 6, 8, 10}),
                                {10.0F, 5.5F});
        auto b = ImportStresses(QStringLiteral("Again_b%1").arg(n), OnLine(1.5F, 0.45F, {3, 5, 7}), {8.0F, 4.6F});
        ASSERT_TRUE(a && b);
        for (qint32 i = 1; i + 1 <= b->DSList().Count(); i += 2)
            b->DSList().Item(i + 1)->SCPreShear(b->DSList().Item(i));
        auto series = ShearSeries(*a);
        series->OwnerGraph(&caseGraph);
        for (qint32 i = 1; i < b->DSList().Count(); i += 2)
            AddPoint(*series, 1, {StepPoint(*b, i)});
        Fixture f{caseGraph, other, *series, *a, b};
        if (c.before)
            c.before(f);

        ASSERT_TRUE(series->MethodCalc_ShearCell(false));
        const quint64 runs = series->SCCalculationsRun();
        const qint32 points = series->PointCount();
        // Nothing changed: no calculation.
        EXPECT_FALSE(series->MethodCalc_ShearCell(false));
        EXPECT_EQ(series->SCCalculationsRun(), runs);

        c.change(f);
        series->MethodCalc_ShearCell(false);
        EXPECT_EQ(series->SCCalculationsRun(), runs + (c.calculates ? 1 : 0));
        if (!c.calculates) {
            EXPECT_EQ(series->PointCount(), points);
        }
        series->MethodCalc_ShearCell(false);
        EXPECT_EQ(series->SCCalculationsRun(), runs + (c.calculates ? 1 : 0));

        // A new series of the same points and settings.
        clsSeries fresh;
        fresh.OwnerGraph(series->OwnerGraph());
        fresh.SCUseDefaults(false);
        fresh.SCShearTest_ProRatingOn(series->SCPlottingOptions().ShearTest_ProRatingOn);
        fresh.SCUseDefaults(series->SCUseDefaults());
        fresh.SC_PreShearFromAverage(series->SC_PreShearFromAverage());
        fresh.SC_PreShearSinglePointIndex(series->SC_PreShearSinglePointIndex());
        fresh.XOffSet(series->XOffSet());
        for (const auto& p : series->PointCollection()) {
            if (p->SeriesPointType() != clsSeriesPoint::TypePreShear)
                AddPoint(fresh, p->SeriesPointType(), p->DataPointCollection());
        }
        fresh.MethodCalc_ShearCell(false);
        // The files the series now shows (one whose values left it keeps
        // what the series last wrote there).
        QList<std::shared_ptr<clsDataFile>> files;
        const KeyedCollection<clsDataFile> shown = series->DataFileList();
        for (qint32 i = 1; i <= shown.Count(); ++i)
            files.append(shown.Item(i));
        EXPECT_FALSE(files.isEmpty());
        EXPECT_TRUE(ResultsOf(*series, files) == ResultsOf(fresh, files));
        EXPECT_EQ(series->PointCount(), fresh.PointCount());
    }
    options.SC_PS_DerivedFrom(psFrom);
    options.SC_ST_DerivedFrom(stFrom);
    options.SC_PR_DerivedFrom(prFrom);
    options.StandardDevMode(deviation);
    options.Display_UnitsDisplayType(unitsStyle);
    options.WF_DerivedFrom(wallFrom);
    gCurrentLanguageId = language;
}

// A drawing fits the yield locus again from the points' measured values. A
// point not yet worked out when the drawing reads it (none made before, or
// one a change left to its next read) is carried along the line the drawing
// made, as a series analysed whole carries it, not left as measured.
TEST_F(ShearCellTest, ADrawingsRefitCarriesThePointsItReadsAlongTheNewLine)
{
    const ScopedFitOrder order(2);
    graph.AveragingMethod(2);
    const auto bits = [](float value) { return QString::number(std::bit_cast<quint32>(value), 16); };
    // Each shear step held a little off its target stress, so that a point
    // carried along the locus differs from the one measured.
    DataFileBuilder b = StressFile(OnLine(1.0F, 0.5F, {7.0F, 6.0F, 5.0F, 4.0F, 3.0F}), {9.0F, 5.5F}, false, true);
    qint32 k = 0;
    for (auto& dataSet : b.dataSets()) {
        if (dataSet.DSType == 14)
            dataSet.Flags[6] *= 1.0F + 0.04F * static_cast<float>(k++ % 3 - 1) + 0.01F;
    }
    auto file = Import(QStringLiteral("Refit"), b);
    ASSERT_TRUE(file);

    // The series analysed whole: what every point must show.
    auto whole = ShearSeries(*file);
    whole->AnalysisTypeID(33);
    whole->MethodCalc_ShearCell(true);
    ASSERT_TRUE(whole->Trendline() && whole->Trendline()->Calculated());
    // A point as drawn: its place and its value text.
    const auto shown = [&](clsSeriesPoint& point) {
        return (QStringList{bits(point.XValue_Shifted()), bits(point.YValue_Shifted()), point.SeriesPointSpecialTextY()})
            .join(u'|')
            .toStdString();
    };
    std::vector<std::string> expected;
    for (const auto& point : whole->PointCollection()) {
        if (point->SeriesPointType() == clsSeriesPoint::TypeShearTest)
            expected.push_back(shown(*point));
    }
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_NE(whole->Point(0)->YValue_Shifted(), whole->Point(0)->YValue_Real()) << "the point lies on its target";

    struct Case {
        const char* label;
        bool analysedBefore;
    };
    for (const Case c : {Case{"no line before the drawing", false}, Case{"points left to their next read", true}}) {
        SCOPED_TRACE(c.label);
        auto series = ShearSeries(*file, false);
        series->AnalysisTypeID(33);
        if (c.analysedBefore) {
            series->MethodCalc_ShearCell(true);
            for (const auto& point : series->PointCollection())
                point->Dirty(true);
        }
        float minX = 0.0F;
        float maxX = 0.0F;
        float minY = 0.0F;
        float maxY = 0.0F;
        ASSERT_TRUE(series->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(series->Trendline() && series->Trendline()->Calculated());
        qint32 n = 0;
        for (const auto& point : series->PointCollection()) {
            if (point->SeriesPointType() != clsSeriesPoint::TypeShearTest)
                continue;
            ASSERT_LT(static_cast<size_t>(n), expected.size());
            EXPECT_EQ(shown(*point), expected[n]) << "point " << n;
            ++n;
        }
        EXPECT_EQ(n, 5);
    }
}

// A rebuild that takes a file out of a series that stays (the file's split
// value typed or changed) takes the series' results off that file: whoever
// reads a file's result takes the values of every series the file holds,
// and an index graph's bar of the file's new series would average in the
// results of files it no longer shares a series with. The files the series
// keeps hold its values, and a rebuild of the same files takes nothing off.
TEST_F(ShearCellTest, AFileARebuildTakesOutOfTheSeriesGivesUpItsResults)
{
    test::ScopedLocale c(QLocale::c());
    const auto first = ImportStresses(QStringLiteral("first"), OnLine(1.0F, 0.5F, {2.0F, 4.0F, 6.0F}), {9.0F, 5.6F});
    const auto second =
        ImportStresses(QStringLiteral("second"), OnLine(1.2F, 0.5F, {2.0F, 4.0F, 6.0F}), {9.0F, 5.8F});
    ASSERT_TRUE(first && second);
    for (const auto& file : {first, second}) {
        for (qint32 i = 1; i + 1 <= file->DSList().Count(); i += 2)
            file->DSList().Item(i + 1)->SCPreShear(file->DSList().Item(i));
    }
    // How many of the file's results hold a value of the series.
    const auto valuesOf = [](const clsDataFile& file, const clsSeries& series) {
        qint32 held = 0;
        for (const QString& name : kShearNames) {
            for (const auto& eqn : EquationsNamed(file, name)) {
                for (qint32 k = 0; k < eqn->SeriesValueCount(); ++k)
                    held += eqn->SeriesValueUID(k) == series.UIDNumber() ? 1 : 0;
            }
        }
        return held;
    };
    struct Case {
        const char* name;
        bool keepFirst;
        bool keepSecond;
    };
    const Case cases[] = {
        {"the same files again", true, true},
        {"the second file leaves", true, false},
        {"the first file leaves", false, true},
        {"every file leaves", false, false},
    };
    const qint32 all = static_cast<qint32>(kShearNames.size());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.SCShearTest_ProRatingOn(false);
        QList<std::shared_ptr<clsSeriesPoint>> points;
        for (qint32 i = 1; i < first->DSList().Count(); i += 2)
            points.append(AddPoint(series, 1, {StepPoint(*first, i), StepPoint(*second, i)}));
        ASSERT_TRUE(series.MethodCalc_ShearCell(false));
        ASSERT_EQ(valuesOf(*first, series), all);
        ASSERT_EQ(valuesOf(*second, series), all);

        series.ReCreate_Start();
        for (qsizetype p = 0; p < points.size(); ++p) {
            const qint32 step = static_cast<qint32>(2 * p + 1);
            if (k.keepFirst)
                points[p]->AddDataPoint(StepPoint(*first, step));
            if (k.keepSecond)
                points[p]->AddDataPoint(StepPoint(*second, step));
        }
        series.ReCreate_End();
        EXPECT_EQ(valuesOf(*first, series), k.keepFirst ? all : 0);
        EXPECT_EQ(valuesOf(*second, series), k.keepSecond ? all : 0);
        // What the series wrote into each file it keeps reads as before.
        if (k.keepFirst && k.keepSecond) {
            EXPECT_FLOAT_EQ(Read(*second, QStringLiteral("Cohesion"), series).value, series.Cohesion());
            EXPECT_FALSE(Read(*second, QStringLiteral("Cohesion"), series).inError);
        }
        // A file the series let go reads no value of it.
        if (!k.keepSecond) {
            EXPECT_TRUE(Read(*second, QStringLiteral("Cohesion"), series).inError);
        }
    }
}
