/*
 * Fits a polynomial of up to six coefficients to X/Y pairs by least squares, or a straight line
 * through the origin, and evaluates the curve and its slope. CalculateTrendLine sets the order,
 * zeroes the coefficients and picks the fit. Both fits write m_Coeffs, which Fx, FxSlope and Coeff
 * then read. Double results narrowed into stored or returned Singles go through ToSingle, so an
 * overflow fails the fit or makes an evaluation return 0.
 */
#include "foundation/clsSeriesAnalysis_Fit.h"

#include "foundation/modMathsMatrix.h"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace sorvala {

namespace {

// A Double rounded to a Single; false when it lies outside the Single range (the
// conversion would overflow).
bool ToSingle(double value, float& result)
{
    // NaN and the infinities fail as well as finite values beyond the largest Single; result is
    // left untouched on every failure.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    result = static_cast<float>(value);
    return true;
}

} // namespace

float clsSeriesAnalysis_Fit::Coeff(double index) const
{
    const double rounded = std::nearbyint(index);
    // The test is negated so that a NaN index, for which both comparisons are false, also throws.
    if (!(rounded >= 0.0 && rounded < MaxOrder))
        throw std::out_of_range("coefficient index out of range");
    return m_Coeffs[static_cast<std::size_t>(rounded)];
}

void clsSeriesAnalysis_Fit::SetCoeffs_2(float c0, float c1)
{
    ClearCoeffs();
    m_Order = 2;
    m_Coeffs[0] = c0;
    m_Coeffs[1] = c1;
    m_HasCurve = true;
}

bool clsSeriesAnalysis_Fit::CalculateTrendLine(const QList<QPointF>& points, qint32 count, qint32 order)
{
    // The order is stored before the fit because FitPolynomialLeastSquares takes its system size
    // from m_Order.
    m_Order = order;
    ClearCoeffs();
    bool ok;
    if (order == 2 && m_ForceThroughOrigin)
        ok = FitLineThroughOrigin(points, count);
    else
        ok = FitPolynomialLeastSquares(points, count);
    m_Calculated = true;
    m_HasCurve = ok;
    return ok;
}

float clsSeriesAnalysis_Fit::Fx(float x) const
{
    if (m_Order <= 0 || m_Order > MaxOrder)
        return 0.0f;
    float sum = 0.0f;
    // Each partial sum is narrowed to a Single as it grows; order 2 with coefficients 1 and 2 at x
    // = 3 gives 1 + 2·3 = 7.
    for (qint32 k = 0; k < m_Order; ++k) {
        const double term = std::pow(static_cast<double>(x), k) * static_cast<double>(m_Coeffs[k]);
        if (!ToSingle(static_cast<double>(sum) + term, sum))
            return 0.0f;
    }
    return sum;
}

float clsSeriesAnalysis_Fit::FxSlope(float x) const
{
    if (m_Order < 2 || m_Order > MaxOrder)
        return 0.0f;
    float sum = 0.0f;
    for (qint32 k = 1; k < m_Order; ++k) {
        // c_k·x^k differentiates to k·c_k·x^(k−1); order 3 with coefficients 1, 2, 3 at x = 2
        // gives 2 + 2·3·2 = 14.
        const double term = std::pow(static_cast<double>(x), k - 1) * (static_cast<double>(m_Coeffs[k]) * k);
        if (!ToSingle(static_cast<double>(sum) + term, sum))
            return 0.0f;
    }
    return sum;
}

bool clsSeriesAnalysis_Fit::FitLineThroughOrigin(const QList<QPointF>& points, qint32 count)
{
    if (count < 1 || count > points.size())
        return false;
    float sxy = 0.0f;
    float sxx = 0.0f;
    // Least squares for y = b·x gives b = Σxy / Σxx, summed here in Single precision; the points
    // (1, 2) and (2, 4) give 10 / 5 = 2.
    for (qint32 i = 0; i < count; ++i) {
        const float x = static_cast<float>(points[i].x());
        const float y = static_cast<float>(points[i].y());
        sxy = sxy + x * y;
        sxx = sxx + x * x;
    }
    if (sxx == 0.0f || !std::isfinite(sxx) || !std::isfinite(sxy))
        return false;
    const float slope = sxy / sxx;
    if (!std::isfinite(slope))
        return false;
    m_Coeffs[0] = 0.0f;
    m_Coeffs[1] = slope;
    m_Order = 2;
    return true;
}

bool clsSeriesAnalysis_Fit::FitPolynomialLeastSquares(const QList<QPointF>& points, qint32 count)
{
    const qint32 n = m_Order;
    if (n > MaxOrder || count > points.size())
        return false;
    if (n < 1 || count < 1)
        return false;
    try {
        // The normal equations (XᵀX) C = XᵀY, solved as C = ((XᵀX)⁻¹ Xᵀ) Y.
        // The products are summed in the order a full matrix product takes
        // them, one data row at a time, so no count × order matrix is made.
        // Row i of X: the powers x_i^0 .. x_i^(n-1), worked out once.
        std::vector<double> powers(static_cast<size_t>(count) * static_cast<size_t>(n));
        for (qint32 i = 0; i < count; ++i) {
            const double xi = static_cast<float>(points[i].x());
            double* row = &powers[static_cast<size_t>(i) * static_cast<size_t>(n)];
            // x^1 and x^2 of a Single are exact in a Double, as pow gives them.
            for (qint32 k = 0; k < n; ++k)
                row[k] = k == 0 ? 1.0 : k == 1 ? xi : k == 2 ? xi * xi : std::pow(xi, k);
        }
        MatrixRec a = CreateMatrix(n, n);
        std::array<double, MaxOrder * MaxOrder> sums{};
        // sums[r·n + c] collects Σ x_i^(r+c), entry (r, c) of XᵀX; for n = 2 and X values 1 and 2
        // the sums are 2, 3, 3, 5.
        for (qint32 i = 0; i < count; ++i) {
            const double* row = &powers[static_cast<size_t>(i) * static_cast<size_t>(n)];
            for (qint32 r = 0; r < n; ++r)
                for (qint32 c = 0; c < n; ++c)
                    sums[static_cast<size_t>(r * n + c)] += row[c] * row[r];
        }
        for (qint32 r = 0; r < n; ++r)
            for (qint32 c = 0; c < n; ++c)
                a(r + 1, c + 1) = sums[static_cast<size_t>(r * n + c)];
        const MatrixRec ai = InvertMatrix(a);
        std::array<double, MaxOrder * MaxOrder> inverse{};
        for (qint32 r = 0; r < n; ++r)
            for (qint32 k = 0; k < n; ++k)
                inverse[static_cast<size_t>(r * n + k)] = ai(r + 1, k + 1);
        std::array<double, MaxOrder> coeffs{};
        // For each point, b is row r of the inverse times the point's power row, entry (r, i) of
        // (XᵀX)⁻¹Xᵀ; weighting it by y_i and summing over the points gives coefficient r.
        for (qint32 i = 0; i < count; ++i) {
            const double* row = &powers[static_cast<size_t>(i) * static_cast<size_t>(n)];
            const double yi = static_cast<float>(points[i].y());
            for (qint32 r = 0; r < n; ++r) {
                double b = 0.0;
                for (qint32 k = 0; k < n; ++k)
                    b += row[k] * inverse[static_cast<size_t>(r * n + k)];
                coeffs[r] += yi * b;
            }
        }
        for (qint32 k = 0; k < n; ++k) {
            if (!ToSingle(coeffs[k], m_Coeffs[k]))
                return false;
        }
        return true;
    } catch (const MatrixError&) {
        return false;
    } catch (const std::bad_alloc&) {
        // The power table grows with count × order, so an allocation failure for a huge count ends
        // as a failed fit.
        return false;
    }
}

void clsSeriesAnalysis_Fit::ClearCoeffs()
{
    m_Coeffs.fill(0.0f);
}

} // namespace sorvala
