#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modMaths.h"
#include "support/PythonOracle.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using namespace sorvala;

namespace {

// Sets the standard-deviation mode for one test and restores the default after it.
class ScopedStandardDevMode {
public:
    explicit ScopedStandardDevMode(qint32 mode) { SetStandardDevModeSource([mode] { return mode; }); }
    ~ScopedStandardDevMode() { SetStandardDevModeSource({}); }
};

} // namespace

TEST(modMaths, ConstantsAreTheStoredSingles)
{
    EXPECT_EQ(static_cast<double>(kSinglePi), 3.1415927410125732);
    EXPECT_EQ(static_cast<double>(kNearIntegerTolerance), 1.9999999494757503E-05);
    EXPECT_EQ(kDegreesToRadians, static_cast<float>(M_PI / 180.0));
    EXPECT_EQ(ArcSin(1.0), 1.5707963705062866);
    EXPECT_EQ(ArcSin(-1.0), -1.5707963705062866);
    EXPECT_NEAR(ArcSin(0.5), M_PI / 6.0, 1e-15);
    EXPECT_NEAR(ArcSin(-0.25), std::asin(-0.25), 1e-15);
}

// Radians become degrees in double precision, dividing by (π / 180) with the
// Single π widened: over a thousand slopes, rounded to a Single, each agrees
// to the last bit with the same rule worked in numpy's float32, where the
// decimal 3.1415927 read as a double differs in a good share of them.
TEST(modMaths, RadiansToDegreesTakesTheSinglePi)
{
    EXPECT_EQ(kSinglePiWidened, 3.1415927410125732);
    QStringList slopes;
    std::vector<float> got;
    for (int i = 1; i <= 1000; ++i) {
        const float slope = 0.0123F * static_cast<float>(i);
        slopes << QString::number(double(slope), 'g', 9);
        got.push_back(static_cast<float>(RadiansToDegrees(std::atan(static_cast<double>(slope)))));
    }
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import sys, math, numpy as np\n"
        "f = np.float32\n"
        "single = float(f(math.pi))\n"
        "rows = []\n"
        "differ = 0\n"
        "for v in sys.stdin.read().split():\n"
        "    r = math.atan(float(f(float(v))))\n"
        "    a = f(r / (single / 180.0))\n"
        "    differ += int(a != f(r / (3.1415927 / 180.0)))\n"
        "    rows.append(repr(float(a)))\n"
        "print(differ)\n"
        "print(' '.join(rows))\n"),
        slopes.join(u' ').toUtf8());
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_GT(lines[0].toInt(), 50);
    const QList<QByteArray> expected = lines[1].split(' ');
    ASSERT_EQ(expected.size(), qsizetype(got.size()));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(double(got[i]), expected[qsizetype(i)].toDouble()) << slopes[qsizetype(i)].toStdString();
}

TEST(modMaths, StatisticsByMode)
{
    const QList<float> values = {100.0f, 1.0f, 3.0f, -7.5f};
    struct Case {
        const char* what;
        qint32 mode;
        qint32 start;
        qint32 count;
        bool ok;
        float mean;
        float stdDev;
    };
    const Case cases[] = {
        {"sample of 1 and 3", 0, 1, 2, true, 2.0f, std::sqrt(2.0f)},
        {"population of 1 and 3", 1, 1, 2, true, 2.0f, 1.0f},
        {"sample, one value from a later start", 0, 2, 1, true, 3.0f, 0.0f},
        {"population, one value from a later start", 1, 3, 1, true, -7.5f, 0.0f},
        {"sample from 0", 0, 0, 2, true, 50.5f, std::sqrt(4900.5f)},
        {"population of all", 1, 0, 4, true, 24.125f, 43.98348f},
        {"count 0", 1, 0, 0, false, -1.0f, -1.0f},
        {"negative count", 0, 0, -2, false, -1.0f, -1.0f},
        {"run beyond the values", 1, 2, 3, false, -1.0f, -1.0f},
        {"negative start", 0, -1, 2, false, -1.0f, -1.0f},
        {"unknown mode", 2, 0, 2, false, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedStandardDevMode mode(c.mode);
        float mean = -1.0f;
        float stdDev = -1.0f;
        EXPECT_EQ(MeanAndStdDev(values, c.start, c.count, mean, stdDev), c.ok);
        EXPECT_FLOAT_EQ(mean, c.mean);
        EXPECT_NEAR(stdDev, c.stdDev, 1e-3);
    }
}

TEST(modMaths, DefaultModeIsPopulation)
{
    EXPECT_EQ(CurrentStandardDevMode(), 1);
    float mean = 0.0f;
    float stdDev = 0.0f;
    ASSERT_TRUE(MeanAndStdDev({1.0f, 3.0f}, 0, 2, mean, stdDev));
    EXPECT_EQ(stdDev, 1.0f);
}

TEST(modMaths, EqualValuesGiveZeroDeviation)
{
    // 100 × 0.7 leaves n·Σx² − (Σx)² slightly below zero in double arithmetic.
    const QList<float> values(100, 0.7f);
    for (qint32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ScopedStandardDevMode scoped(mode);
        float mean = 0.0f;
        float stdDev = -1.0f;
        ASSERT_TRUE(MeanAndStdDev(values, 0, 100, mean, stdDev));
        if (mode == 0)
            EXPECT_EQ(stdDev, 0.0f);
        else // the single-precision running sum leaves the mean a hair off 0.7
            EXPECT_LT(stdDev, 1e-6f);
        EXPECT_FLOAT_EQ(mean, 0.7f);
    }
}

// The mean a point takes over its steps' stresses is summed in double in the
// order given, so that equal stresses give that stress exactly and values
// that differ give the sum of that order: the caller, not the mean, makes the
// order one fixed order. Values whose double sum depends on the order show
// which order was taken.
TEST(modMaths, MeanInGivenOrderSumsInDoubleInTheOrderGiven)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        QList<float> values;
        float mean;
    };
    const Case cases[] = {
        {"1 left after the two large ones cancel", {1.0e20F, -1.0e20F, 1.0F}, static_cast<float>(1.0 / 3.0)},
        {"1 lost in the first large one", {1.0F, 1.0e20F, -1.0e20F}, 0.0F},
        {"1 lost in the negative large one", {-1.0e20F, 1.0F, 1.0e20F}, 0.0F},
        {"equal stresses give that stress", {6.3F, 6.3F, 6.3F}, 6.3F},
        {"a hundred equal values", QList<float>(100, 0.7F), 0.7F},
        {"one value", {7.65F}, 7.65F},
        {"no values", {}, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::bit_cast<quint32>(MeanInGivenOrder(c.values)), std::bit_cast<quint32>(c.mean));
    }
    // A single-precision running sum would not give the stress back.
    float single = 0.0F;
    for (int i = 0; i < 3; ++i)
        single += 6.3F;
    ASSERT_NE(static_cast<float>(static_cast<double>(single) / 3.0), 6.3F);
    EXPECT_TRUE(std::isnan(MeanInGivenOrder({1.0F, nan, 2.0F})));
}

// A point's mean and deviation over its values, in either mode, are summed in
// the order the values are given, as numpy sums them in that order: single
// precision for the population formula, double for the sample one. Eight
// pre-shears near one stress give other last digits in other orders, so the
// order given is the one taken (a series gives them in one fixed order).
TEST(modMaths, MeanAndDeviationAreSummedInTheOrderGiven)
{
    const QList<float> values{9.0742F, 9.0751F, 9.0738F, 9.0749F, 9.0733F, 9.0746F, 9.0744F, 9.0741F};
    QList<QList<float>> orders{values};
    orders.append(QList<float>(values.crbegin(), values.crend()));
    QList<float> ascending = values;
    std::sort(ascending.begin(), ascending.end());
    orders.append(ascending);
    orders.append(QList<float>(ascending.crbegin(), ascending.crend()));
    for (const qsizetype turn : {3, 5}) {
        QList<float> turned = values.mid(turn);
        turned.append(values.mid(0, turn));
        orders.append(turned);
    }
    QStringList lines;
    for (const QList<float>& order : std::as_const(orders)) {
        QStringList texts;
        for (const float v : order)
            texts << QString::number(std::bit_cast<quint32>(v));
        lines << texts.join(u' ');
    }
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, math, numpy as np\n"
        "f = np.float32\n"
        "def bits(v): return str(int(np.array([v], dtype=np.float32).view(np.uint32)[0]))\n"
        "for line in sys.stdin.read().strip().split('\\n'):\n"
        "    x = np.array([int(t) for t in line.split()], dtype=np.uint32).view(np.float32)\n"
        "    n = len(x)\n"
        "    s = f(0)\n"
        "    for v in x: s = f(s + v)\n"
        "    m = f(float(s) / n)\n"
        "    q = f(0)\n"
        "    for v in x:\n"
        "        d = float(f(v - m))\n"
        "        q = f(float(q) + d * d)\n"
        "    pop = f(math.sqrt(float(q) / n))\n"
        "    s1 = 0.0\n"
        "    s2 = 0.0\n"
        "    for v in x:\n"
        "        s1 += float(v)\n"
        "        s2 += float(v) * float(v)\n"
        "    var = max((n * s2 - s1 * s1) / (n * (n - 1.0)), 0.0)\n"
        "    print(bits(m), bits(pop), bits(f(s1 / n)), bits(f(math.sqrt(var))))\n"),
        lines.join(u'\n').toUtf8());
    const QList<QByteArray> rows = output.trimmed().split('\n');
    ASSERT_EQ(rows.size(), orders.size());
    QSet<quint32> populationMeans;
    for (qsizetype k = 0; k < orders.size(); ++k) {
        SCOPED_TRACE(lines[k].toStdString());
        const QList<QByteArray> expected = rows[k].split(' ');
        ASSERT_EQ(expected.size(), 4);
        for (qint32 mode : {0, 1}) {
            SCOPED_TRACE(mode);
            ScopedStandardDevMode scoped(mode);
            float mean = 0.0F;
            float dev = 0.0F;
            ASSERT_TRUE(MeanAndStdDev(orders[k], 0, 8, mean, dev));
            const qsizetype at = mode == 1 ? 0 : 2;
            EXPECT_EQ(std::bit_cast<quint32>(mean), expected[at].toUInt());
            EXPECT_EQ(std::bit_cast<quint32>(dev), expected[at + 1].toUInt());
            if (mode == 1)
                populationMeans.insert(std::bit_cast<quint32>(mean));
            // A run inside a longer list is read alone, as before.
            QList<float> padded{-5.0F};
            padded.append(orders[k]);
            padded.append(1.0e6F);
            float inner = 0.0F;
            float innerDev = 0.0F;
            ASSERT_TRUE(MeanAndStdDev(padded, 1, 8, inner, innerDev));
            EXPECT_EQ(std::bit_cast<quint32>(inner), std::bit_cast<quint32>(mean));
            EXPECT_EQ(std::bit_cast<quint32>(innerDev), std::bit_cast<quint32>(dev));
        }
    }
    // The orders differ in the last digit of the mean: the one given counts.
    EXPECT_GT(populationMeans.size(), 1);
}

TEST(modMaths, StatisticsAgreeWithNumpy)
{
    QList<float> values;
    QStringList texts;
    for (int i = 0; i < 57; ++i) {
        const float v = 12.5f + 3.0f * std::sin(0.37f * static_cast<float>(i)) + 0.01f * static_cast<float>(i * i % 17);
        values.append(v);
        texts << QString::number(v, 'g', 9);
    }
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, numpy as np\n"
        "x = np.array([float(v) for v in sys.stdin.read().split()])[5:45]\n"
        "print(repr(float(x.mean())), repr(float(x.std(ddof=1))), repr(float(x.std(ddof=0))))\n"),
        texts.join(QLatin1Char(' ')).toUtf8());
    const QList<QByteArray> parts = output.trimmed().split(' ');
    ASSERT_EQ(parts.size(), 3);
    for (qint32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ScopedStandardDevMode scoped(mode);
        float mean = 0.0f;
        float stdDev = 0.0f;
        ASSERT_TRUE(MeanAndStdDev(values, 5, 40, mean, stdDev));
        EXPECT_NEAR(mean, parts[0].toDouble(), 2e-6 * 12.5);
        const double reference = parts[mode == 0 ? 1 : 2].toDouble();
        EXPECT_NEAR(stdDev, reference, 1e-5 * reference);
    }
}

TEST(modMaths, ComparisonsAndIntegerTests)
{
    // Equal arguments: the maximum returns the first, the minimum the second.
    EXPECT_FALSE(std::signbit(MaxSingle(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(MaxSingle(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(MinSingle(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(MinSingle(-0.0f, 0.0f)));
    EXPECT_EQ(MaxSingle(2.0f, 3.0f), 3.0f);
    EXPECT_EQ(MinSingle(2.0f, 3.0f), 2.0f);

    float a = 5.0f;
    float b = -1.0f;
    SortPairAscending(a, b);
    EXPECT_EQ(a, -1.0f);
    EXPECT_EQ(b, 5.0f);
    SortPairAscending(a, b);
    EXPECT_EQ(a, -1.0f);
    qint32 i = 1;
    qint32 j = 2;
    SwapLong(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);

    struct EvenCase {
        qint32 x;
        bool even;
    };
    const EvenCase evenCases[] = {{0, true}, {1, false}, {-3, false}, {-4, true}, {16777217, false}, {16777218, true},
                                  {2147483647, false}, {std::numeric_limits<qint32>::min(), true}};
    for (const EvenCase& c : evenCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(IsEven(c.x), c.even);
    }

    struct NearCase {
        float x;
        bool near;
    };
    const NearCase nearCases[] = {{3.0f - 0.00001f, true}, {3.0f - 0.0001f, false}, {-1.0f, true}, {0.0f, true},
                                  {2.5f, false}, {7.00001f, true}, {7.0001f, false}};
    for (const NearCase& c : nearCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(IsNearInteger(c.x), c.near);
    }

    EXPECT_TRUE(IsInRange(5, 5, 5));
    EXPECT_FALSE(IsInRange(4, 5, 6));
    EXPECT_FALSE(IsInRange(5, 6, 4));
}

TEST(modMaths, DivisionTangentAndForce)
{
    EXPECT_EQ(SafeDivide(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(SafeRatio(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(SafeDivide(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(SafeDivide(1.0f, 3.0f), 1.0f / 3.0f);
    EXPECT_EQ(SafeRatio(-6.0f, 4.0f), -1.5f);

    EXPECT_EQ(TanDegrees(0.0f), 1.0);
    EXPECT_NE(TanDegrees(180.0f), 0.0);
    EXPECT_LT(std::fabs(TanDegrees(180.0f)), 1e-6);
    EXPECT_NEAR(TanDegrees(45.0f), 1.0, 1e-6);
    EXPECT_NEAR(TanDegrees(-30.0f), -std::tan(M_PI / 6.0), 1e-6);

    // stress × area, with the area of a circle of the diameter in metres, × 1000 (kPa → N)
    EXPECT_NEAR(VesselStressToForce(50.0f, 10.0f), 10.0 * M_PI * 0.025 * 0.025 * 1000.0, 2e-5);
    EXPECT_NEAR(VesselStressToForce(25.0f, 4.0f), 4.0 * M_PI * 0.0125 * 0.0125 * 1000.0, 1e-5);
    EXPECT_NEAR(VesselStressToForce(62.0f, 1.0f), M_PI * 0.031 * 0.031 * 1000.0, 1e-5);
    EXPECT_EQ(VesselStressToForce(50.5f, 10.0f), 0.0f);
    EXPECT_EQ(VesselStressToForce(0.0f, 10.0f), 0.0f);

    EXPECT_EQ(SqrtAbs(0.0f), 0.0f);
    EXPECT_EQ(SqrtAbs(-9.0f), 3.0f);
    EXPECT_EQ(Distance2D(1.0f, 1.0f, 4.0f, 5.0f), 5.0f);
}

TEST(modMaths, PointToSegmentDistance)
{
    struct Case {
        const char* what;
        float px, py, ax, ay, bx, by;
        float distance, nx, ny;
    };
    const Case cases[] = {
        {"above the start: the nearer end", 0, 1, 0, 0, 2, 0, 1, 0, 0},
        {"above the middle", 1, 1, 0, 0, 2, 0, 1, 1, 0},
        {"beyond the far end", 3, 0, 0, 0, 2, 0, 1, 2, 0},
        {"before the start", -3, 4, 0, 0, 2, 0, 5, 0, 0},
        {"slanted segment", 0, 2, 0, 0, 2, 2, std::sqrt(2.0f), 1, 1},
        {"zero-length segment", 4, 5, 1, 1, 1, 1, 5, 1, 1},
        {"on the segment", 1.5f, 0, 0, 0, 2, 0, 0, 1.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float nx = -99.0f;
        float ny = -99.0f;
        EXPECT_NEAR(PointToSegmentDistance(c.px, c.py, c.ax, c.ay, c.bx, c.by, nx, ny), c.distance, 1e-6);
        EXPECT_NEAR(nx, c.nx, 1e-6);
        EXPECT_NEAR(ny, c.ny, 1e-6);
    }

    // A segment longer than the Single range ends the calculation with nothing found.
    float nx = -99.0f;
    float ny = -99.0f;
    EXPECT_EQ(PointToSegmentDistance(0, 0, -3e38f, 0, 3e38f, 0, nx, ny), 0.0f);
    EXPECT_EQ(nx, -99.0f);
    EXPECT_EQ(ny, -99.0f);
}

TEST(modMaths, TranslateAlongFitKeepsTheOffset)
{
    float y = 0.0f;
    TranslateAlongFit(1.0f, 5.0f, 3.0f, y, nullptr);
    EXPECT_EQ(y, 5.0f);

    clsSeriesAnalysis_Fit line;
    line.SetCoeffs_2(1.0f, 2.0f);
    TranslateAlongFit(1.0f, 5.0f, 3.0f, y, &line);
    EXPECT_EQ(y, 9.0f);
    TranslateAlongFit(2.0f, 1.0f, -1.0f, y, &line);
    EXPECT_EQ(y, -5.0f);

    clsSeriesAnalysis_Fit none;
    TranslateAlongFit(2.0f, 4.0f, 8.0f, y, &none);
    EXPECT_EQ(y, 4.0f);
}
