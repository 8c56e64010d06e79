/*
 * Tests clsSeriesAnalysis_Fit, a least-squares polynomial trend line whose Order counts
 * coefficients, so 2 is a straight line. Coefficients are stored lowest power first, Fx evaluates
 * the polynomial and FxSlope its derivative. Results are checked against fits worked by hand,
 * against refused inputs, against a series read through small fakes that give each point a kind
 * and X/Y pairs, and against numpy's polyfit run by a Python helper. Each failed fit is still
 * expected to mark the object calculated and to clear every coefficient.
 */
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "support/PythonOracle.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sorvala;

namespace {

// Builds a point list from literal (x, y) pairs.
QList<QPointF> Points(std::initializer_list<std::pair<double, double>> pairs)
{
    QList<QPointF> points;
    for (const auto& p : pairs)
        points.append(QPointF(p.first, p.second));
    return points;
}

// A series point as the fit reads it: a kind and its data points' X/Y values.
class FakePoint {
public:
    FakePoint(qint32 kind, std::vector<std::pair<float, float>> xy) : m_Kind(kind), m_XY(std::move(xy)) { }
    qint32 SeriesPointType() const { return m_Kind; }
    qint32 DataPointCount() const { return static_cast<qint32>(m_XY.size()); }
    float XVal(qint32 k) const { return m_XY.at(k).first; }
    float YVal(qint32 k) const { return m_XY.at(k).second; }

private:
    qint32 m_Kind;
    std::vector<std::pair<float, float>> m_XY;
};

class FakeSeries {
public:
    void Add(std::shared_ptr<FakePoint> point) { m_Points.push_back(std::move(point)); }
    qint32 PointCount() const { return static_cast<qint32>(m_Points.size()); }
    std::shared_ptr<FakePoint> Point(qint32 n) const { return m_Points.at(n); }

private:
    std::vector<std::shared_ptr<FakePoint>> m_Points;
};

// The listed coefficients must match to 1e-6, relative to the value or absolute below magnitude 1.
// Every later coefficient up to MaxOrder must be exactly 0, which catches values left over from an
// earlier fit.
void ExpectCoeffs(const clsSeriesAnalysis_Fit& fit, std::initializer_list<float> expected)
{
    int k = 0;
    for (float c : expected) {
        EXPECT_NEAR(fit.Coeff(k), c, 1e-6 * std::max(1.0f, std::fabs(c))) << "coefficient " << k;
        ++k;
    }
    for (; k < clsSeriesAnalysis_Fit::MaxOrder; ++k)
        EXPECT_EQ(fit.Coeff(k), 0.0f) << "coefficient " << k;
}

} // namespace

TEST(clsSeriesAnalysis_Fit, WorkedLines)
{
    clsSeriesAnalysis_Fit fit;
    EXPECT_FALSE(fit.Calculated());
    // Before any fit all coefficients are 0, so Fx and FxSlope return 0.
    EXPECT_EQ(fit.Fx(3.0f), 0.0f);
    EXPECT_EQ(fit.FxSlope(3.0f), 0.0f);

    // The three points lie exactly on y = 1 + 2x, so Fx(3) = 1 + 6 = 7 and the slope is 2
    // everywhere.
    ASSERT_TRUE(fit.CalculateTrendLine(Points({{0, 1}, {1, 3}, {2, 5}}), 3, 2));
    EXPECT_TRUE(fit.Calculated());
    EXPECT_EQ(fit.Order(), 2);
    ExpectCoeffs(fit, {1.0f, 2.0f});
    EXPECT_FLOAT_EQ(fit.Fx(3.0f), 7.0f);
    EXPECT_FLOAT_EQ(fit.FxSlope(3.0f), 2.0f);

    fit.ForceThroughOrigin(true);
    // Through the origin the slope is Σxy/Σx² = (1·2 + 2·4.2)/(1 + 4) = 10.4/5 = 2.08, with an
    // intercept of 0.
    ASSERT_TRUE(fit.CalculateTrendLine(Points({{1, 2}, {2, 4.2}}), 2, 2));
    ExpectCoeffs(fit, {0.0f, 2.08f});

    // Forcing only concerns straight lines: the parabola through three points is exact.
    ASSERT_TRUE(fit.CalculateTrendLine(Points({{0, 1}, {1, 2}, {2, 5}}), 3, 3));
    // The points (0,1), (1,2) and (2,5) fit y = 1 + x², so Fx(3) = 10 and FxSlope(3) = 2·3 = 6.
    ExpectCoeffs(fit, {1.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(fit.Fx(3.0f), 10.0f);
    EXPECT_FLOAT_EQ(fit.FxSlope(3.0f), 6.0f);
}

TEST(clsSeriesAnalysis_Fit, FailedFitsLeaveClearedCoefficients)
{
    struct Case {
        const char* what;
        QList<QPointF> points;
        qint32 count;
        qint32 order;
        bool force;
    };
    // The refusals are: no pairs; a forced line where every x is 0, so Σx² = 0; three coefficients
    // but only one distinct x; an order of 0 or above 6; and a count that is negative or larger
    // than the list.
    const Case cases[] = {
        {"no pairs", {}, 0, 3, false},
        {"no pairs, line", {}, 0, 2, false},
        {"forced line with all x at 0", Points({{0, 1}, {0, 2}}), 2, 2, true},
        {"forced line without pairs", {}, 0, 2, true},
        {"one distinct x for three coefficients", Points({{1, 1}, {1, 2}, {1, 3}}), 3, 3, false},
        {"order above 6", Points({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}), 8, 7, false},
        {"order 0", Points({{0, 1}, {1, 2}}), 2, 0, false},
        {"count beyond the points", Points({{0, 1}, {1, 2}}), 3, 2, false},
        {"negative count", Points({{0, 1}, {1, 2}}), -1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsSeriesAnalysis_Fit fit;
        // Preset coefficients show that a failed fit clears them rather than leaving them in
        // place.
        fit.SetCoeffs_2(5.0f, 6.0f);
        fit.ForceThroughOrigin(c.force);
        EXPECT_FALSE(fit.CalculateTrendLine(c.points, c.count, c.order));
        // Even a failed fit sets Calculated and records the order that was requested.
        EXPECT_TRUE(fit.Calculated());
        EXPECT_EQ(fit.Order(), c.order);
        ExpectCoeffs(fit, {});
        EXPECT_EQ(fit.Fx(2.0f), 0.0f);
    }
}

TEST(clsSeriesAnalysis_Fit, CoefficientIndexAndDirectLine)
{
    clsSeriesAnalysis_Fit fit;
    // The four points lie on y = 1 + x², so coefficient 2 comes out as 1.
    ASSERT_TRUE(fit.CalculateTrendLine(Points({{0, 1}, {1, 2}, {2, 5}, {3, 10}}), 4, 3));
    EXPECT_NEAR(fit.Coeff(2), 1.0f, 1e-6);
    // SetCoeffs_2 sets coefficients 0 and 1, clears the others and makes Order 2.
    fit.SetCoeffs_2(0.5f, 3.0f);
    EXPECT_TRUE(fit.Calculated()); // untouched
    EXPECT_EQ(fit.Order(), 2);
    EXPECT_EQ(fit.Coeff(1.5), 0.0f); // rounds to 2, which was cleared

    fit.SetCoeffs_2(7.0f, 8.0f);
    struct Case {
        double index;
        float expected;
    };
    // The index is rounded half to even, so 0.5 gives 0, 1.5 gives 2 and -0.4 gives 0. Rounded
    // indices 0 to 5 are valid, so 5.5 (rounded to 6), -0.6 (rounded to -1), 6 and NaN all throw
    // std::out_of_range.
    const Case cases[] = {{0.0, 7.0f}, {0.5, 7.0f}, {0.6, 8.0f}, {1.4, 8.0f}, {1.5, 0.0f}, {-0.4, 7.0f}, {5.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(fit.Coeff(c.index), c.expected);
    }
    EXPECT_THROW(fit.Coeff(6.0), std::out_of_range);
    EXPECT_THROW(fit.Coeff(5.5), std::out_of_range);
    EXPECT_THROW(fit.Coeff(-0.6), std::out_of_range);
    EXPECT_THROW(fit.Coeff(std::nan("")), std::out_of_range);

    // With coefficients 7 and 8, Fx(2) = 7 + 16 = 23, and the slope is the constant 8 at any x.
    EXPECT_FLOAT_EQ(fit.Fx(2.0f), 23.0f);
    EXPECT_FLOAT_EQ(fit.FxSlope(-4.0f), 8.0f);
    fit.SetCoeffs_2(3e38f, 3e38f);
    // 3e38 + 3e38·1e10 is beyond the largest float, about 3.4e38, and Fx is expected to return 0
    // in that case.
    EXPECT_EQ(fit.Fx(1e10f), 0.0f); // beyond the Single range
}

TEST(clsSeriesAnalysis_Fit, SeriesUsesOnlyMeasuredPointKinds)
{
    FakeSeries series;
    // Kinds 0, 1 and 3 are used, while kind 2, kind 7 and the null entry are skipped. The used
    // pairs (2,5), (4,9), (1,3), (6,13) and (3,7) all lie on y = 1 + 2x, which gives coefficients
    // 1 and 2 over the x range 1 to 6.
    series.Add(std::make_shared<FakePoint>(2, std::vector<std::pair<float, float>>{{-50.0f, 0.0f}})); // pre-shear
    series.Add(std::make_shared<FakePoint>(0, std::vector<std::pair<float, float>>{{2.0f, 5.0f}, {4.0f, 9.0f}}));
    series.Add(nullptr);
    series.Add(std::make_shared<FakePoint>(1, std::vector<std::pair<float, float>>{{1.0f, 3.0f}}));
    series.Add(std::make_shared<FakePoint>(7, std::vector<std::pair<float, float>>{{99.0f, 0.0f}})); // unknown kind
    series.Add(std::make_shared<FakePoint>(3, std::vector<std::pair<float, float>>{{6.0f, 13.0f}, {3.0f, 7.0f}}));

    clsSeriesAnalysis_Fit fit;
    // The range variables start at -1, so the check shows they are overwritten with the x range of
    // the used pairs only.
    float xMin = -1.0f;
    float xMax = -1.0f;
    ASSERT_TRUE(fit.CalculateTrendLine_Series(series, 2, xMin, xMax));
    EXPECT_EQ(xMin, 1.0f);
    EXPECT_EQ(xMax, 6.0f);
    ExpectCoeffs(fit, {1.0f, 2.0f});

    FakeSeries preShearOnly;
    preShearOnly.Add(std::make_shared<FakePoint>(2, std::vector<std::pair<float, float>>{{1.0f, 1.0f}, {2.0f, 2.0f}}));
    // With nothing usable the call fails and still marks the fit calculated, but xMin and xMax
    // keep the values passed in.
    xMin = 11.0f;
    xMax = 22.0f;
    EXPECT_FALSE(fit.CalculateTrendLine_Series(preShearOnly, 2, xMin, xMax));
    EXPECT_TRUE(fit.Calculated());
    EXPECT_EQ(xMin, 11.0f);
    EXPECT_EQ(xMax, 22.0f);
}

TEST(clsSeriesAnalysis_Fit, ManyPairsBeyondSixteenBits)
{
    QList<QPointF> points;
    // 40000 pairs is beyond a 16-bit count. x cycles from 0 to 9.95 in steps of 0.05 along y = 1 +
    // 2x, so the free fit should recover 1 and 2.
    const qint32 count = 40000;
    for (qint32 i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 200) * 0.05f;
        points.append(QPointF(x, 1.0f + 2.0f * x));
    }
    clsSeriesAnalysis_Fit fit;
    ASSERT_TRUE(fit.CalculateTrendLine(points, count, 2));
    EXPECT_NEAR(fit.Coeff(0), 1.0f, 1e-5);
    EXPECT_NEAR(fit.Coeff(1), 2.0f, 1e-5);
    fit.ForceThroughOrigin(true);
    ASSERT_TRUE(fit.CalculateTrendLine(points, count, 2));
    // Forcing the line through the origin makes the slope absorb the intercept: Σxy/Σx² = 2 +
    // Σx/Σx², which is above 2 because every x is 0 or more.
    EXPECT_GT(fit.Coeff(1), 2.0f);
}

// Orders 2 to 6 and the line through the origin against numpy's least squares,
// on measured-looking shear data (normal stress 0.5 to 12 kPa).
TEST(clsSeriesAnalysis_Fit, CoefficientsAgreeWithNumpy)
{
    QList<QPointF> points;
    QStringList xs;
    QStringList ys;
    for (qint32 i = 0; i < 23; ++i) {
        // x runs from 0.5 to 11.5 in steps of 0.5. y is a gentle quadratic plus a sine term, so no
        // order fits it exactly.
        const float x = 0.5f + 0.5f * static_cast<float>(i);
        const float y = 1.2f + 0.8f * x - 0.03f * x * x + 0.25f * std::sin(1.7f * static_cast<float>(i));
        points.append(QPointF(x, y));
        // Nine significant digits carry each float exactly, and the script casts through float32,
        // so both sides fit identical numbers.
        xs << QString::number(x, 'g', 9);
        ys << QString::number(y, 'g', 9);
    }
    // polyfit returns the highest power first; [::-1] reverses it to this class's lowest-first
    // order, and order - 1 is the polynomial degree. The final line is lstsq's slope for a line
    // through the origin.
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, numpy as np\n"
        "lines = sys.stdin.read().split('\\n')\n"
        "x = np.array([float(v) for v in lines[0].split()], dtype=np.float32).astype(np.float64)\n"
        "y = np.array([float(v) for v in lines[1].split()], dtype=np.float32).astype(np.float64)\n"
        "for order in range(2, 7):\n"
        "    print(' '.join(repr(float(c)) for c in np.polyfit(x, y, order - 1)[::-1]))\n"
        "print(repr(float(np.linalg.lstsq(x[:, None], y, rcond=None)[0][0])))\n"),
        (xs.join(QLatin1Char(' ')) + QLatin1Char('\n') + ys.join(QLatin1Char(' '))).toUtf8());
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6);

    for (qint32 order = 2; order <= 6; ++order) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        clsSeriesAnalysis_Fit fit;
        ASSERT_TRUE(fit.CalculateTrendLine(points, static_cast<qint32>(points.size()), order));
        // Output line order - 2 holds this order's coefficients, one number each.
        const QList<QByteArray> expected = lines[order - 2].split(' ');
        ASSERT_EQ(expected.size(), order);
        for (qint32 k = 0; k < order; ++k) {
            const double reference = expected[k].toDouble();
            // A few units of single precision of the coefficient, or of the term's
            // share of y (about 10) at the end of the range (x = 12), whichever is larger.
            const double tolerance = 4e-6 * std::max(std::fabs(reference), 10.0 / std::pow(12.0, k));
            EXPECT_NEAR(fit.Coeff(k), reference, tolerance) << "coefficient " << k;
        }
        // Fx(6) is compared, within 1e-5, with the reference polynomial evaluated at 6 in double
        // precision.
        EXPECT_NEAR(fit.Fx(6.0f), [&] {
            double v = 0;
            for (qint32 k = 0; k < order; ++k)
                v += expected[k].toDouble() * std::pow(6.0, k);
            return v;
        }(), 1e-5);
    }

    clsSeriesAnalysis_Fit forced;
    forced.ForceThroughOrigin(true);
    ASSERT_TRUE(forced.CalculateTrendLine(points, static_cast<qint32>(points.size()), 2));
    EXPECT_EQ(forced.Coeff(0), 0.0f);
    const double slope = lines[5].toDouble();
    // The forced slope must lie within four float epsilons of numpy's value, relative to its size.
    EXPECT_NEAR(forced.Coeff(1), slope, 4.0 * std::numeric_limits<float>::epsilon() * std::fabs(slope));
}
