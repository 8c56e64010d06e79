#pragma once
#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <array>
#include <limits>

namespace sorvala {

// One fitted polynomial f(x) = c0 + c1·x + … + c(order−1)·x^(order−1), found by
// least squares from X/Y pairs: order 2 is a straight line (optionally forced
// through the origin), orders 3 to 6 the polynomials of the 2nd to 5th order.
class clsSeriesAnalysis_Fit {
public:
    static constexpr qint32 MaxOrder = 6;

    // True once a fit has been attempted, also after a failed one: callers decide by
    // the result of the calculation whether a fit exists.
    bool Calculated() const { return m_Calculated; }
    qint32 Order() const { return m_Order; }
    // True while the coefficients describe a curve: after a fit that
    // succeeded or SetCoeffs_2; a failed fit leaves only zeros.
    bool HasCurve() const { return m_HasCurve; }
    // Coefficient of x^index; the index is rounded to the nearest whole number
    // (halves to even). An index outside 0..5 is a programming error and throws
    // std::out_of_range.
    float Coeff(double index) const;

    bool ForceThroughOrigin() const { return m_ForceThroughOrigin; }
    void ForceThroughOrigin(bool value) { m_ForceThroughOrigin = value; }

    // Sets the straight line c0 + c1·x directly; the calculated flag is left alone.
    void SetCoeffs_2(float c0, float c1);

    // Fits the pairs 0..count−1 of the points (x, y taken as Singles). Returns
    // whether the fit succeeded; a count below 1 or beyond the points, an order
    // outside 1..6 or a singular system fail.
    bool CalculateTrendLine(const QList<QPointF>& points, qint32 count, qint32 order);

    // Fits the data points of a series' normal, shear-test and wall-friction points
    // (pre-shear and unknown kinds are skipped). xMin and xMax receive the X range
    // of the pairs used and keep the caller's values when none is used.
    // The series gives PointCount() and Point(n) (a pointer-like point, null
    // skipped); a point gives SeriesPointType(), DataPointCount(), XVal(k), YVal(k),
    // and may give ValAvailable(k): a pair it answers false for was not
    // measured and is left out.
    template <typename Series>
    bool CalculateTrendLine_Series(const Series& series, qint32 order, float& xMin, float& xMax);

    // f(x) and f'(x); 0 without a fit, for an order above 6 or on overflow.
    float Fx(float x) const;
    float FxSlope(float x) const;

private:
    bool FitLineThroughOrigin(const QList<QPointF>& points, qint32 count);
    bool FitPolynomialLeastSquares(const QList<QPointF>& points, qint32 count);
    void ClearCoeffs();

    bool m_Calculated = false;
    qint32 m_Order = 0;
    std::array<float, MaxOrder> m_Coeffs{};
    bool m_ForceThroughOrigin = false;
    bool m_HasCurve = false;
};

template <typename Series>
bool clsSeriesAnalysis_Fit::CalculateTrendLine_Series(const Series& series, qint32 order, float& xMin, float& xMax)
{
    QList<QPointF> points;
    const qint32 pointCount = series.PointCount();
    for (qint32 n = 0; n < pointCount; ++n) {
        const auto point = series.Point(n);
        if (!point)
            continue;
        const qint32 kind = static_cast<qint32>(point->SeriesPointType());
        if (kind != 0 && kind != 1 && kind != 3)
            continue;
        const qint32 dataPointCount = point->DataPointCount();
        for (qint32 k = 0; k < dataPointCount; ++k) {
            if constexpr (requires { point->ValAvailable(k); }) {
                if (!point->ValAvailable(k))
                    continue;
            }
            const float x = point->XVal(k);
            const float y = point->YVal(k);
            if (points.isEmpty()) {
                xMin = x;
                xMax = x;
            } else {
                if (x < xMin)
                    xMin = x;
                if (x > xMax)
                    xMax = x;
            }
            points.append(QPointF(x, y));
        }
    }
    if (points.size() > std::numeric_limits<qint32>::max())
        return false;
    return CalculateTrendLine(points, static_cast<qint32>(points.size()), order);
}

} // namespace sorvala
