#include "foundation/clsSeriesAnalysis_Fit.h"

#include "foundation/modMathsMatrix.h"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace sorvala {

namespace {

// A Double rounded to a Single; false when it lies outside the Single range (the
// conversion would overflow).
bool ToSingle(double value, float& result)
{
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    result = static_cast<float>(value);
    return true;
}

} // namespace

float clsSeriesAnalysis_Fit::Coeff(double index) const
{
    const double rounded = std::nearbyint(index);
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
    try {
        // The normal equations (XᵀX) C = XᵀY, solved as C = (XᵀX)⁻¹ Xᵀ Y.
        MatrixRec x = CreateMatrix(count, n);
        MatrixRec y = CreateMatrix(count, 1);
        for (qint32 i = 0; i < count; ++i) {
            const double xi = static_cast<float>(points[i].x());
            for (qint32 k = 0; k < n; ++k)
                x(i + 1, k + 1) = k == 0 ? 1.0 : std::pow(xi, k);
            y(i + 1, 1) = static_cast<float>(points[i].y());
        }
        const MatrixRec xt = TransposeMatrix(x);
        const MatrixRec a = MultiplyMatrix(xt, x);
        const MatrixRec ai = InvertMatrix(a);
        const MatrixRec b = MultiplyMatrix(ai, xt);
        const MatrixRec c = MultiplyMatrix(b, y);
        for (qint32 k = 0; k < n; ++k) {
            if (!ToSingle(c(k + 1, 1), m_Coeffs[k]))
                return false;
        }
        return true;
    } catch (const MatrixError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void clsSeriesAnalysis_Fit::ClearCoeffs()
{
    m_Coeffs.fill(0.0f);
}

} // namespace sorvala
