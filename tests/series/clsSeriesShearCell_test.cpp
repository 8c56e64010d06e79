// Shear-cell results of a series: the two Mohr circles against closed forms
// and a dense scan, the reference cases, the ten equations in the files, the
// failure cases and the wall-friction angles.
#include "SeriesTestSupport.h"

#include "app/modGlobals.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "model/clsEqn.h"
#include "series/clsSeriesList.h"
#include "series/modMohrCircle.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <cmath>
#include <limits>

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
DataFileBuilder StressFile(const QList<Stress>& shears, Stress pre, bool wallFriction = false)
{
    DataFileBuilder b(31);
    qint16 number = 1;
    for (qsizetype k = 0; k < shears.size(); ++k) {
        DS p = ConstantStep(wallFriction ? 20 : 12, number++, pre);
        p.Flags[6] = ForceFor(pre.sigma);
        DS s = ConstantStep(wallFriction ? 22 : 14, number++, shears[k]);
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
