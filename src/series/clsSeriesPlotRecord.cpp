// The side-by-side record of a series' points that a drawing pass reads.
#include "series/clsSeriesPlotRecord.h"

#include "series/clsSeriesPoint.h"

#include <cmath>
#include <limits>

namespace sorvala {

namespace {

// Averaging methods under which a point's single values are not averaged.
bool RecordValuesNotAveraged(qint32 method) { return method == 0 || method == 2; }

} // namespace

void clsSeriesPlotRecord::Clear()
{
    m_X.clear();
    m_Y.clear();
    m_XStd.clear();
    m_YStd.clear();
    m_Flags.clear();
    m_Positions.resize(0);
    m_Labelled = 0;
    m_XAscending = true;
    for (int k = 0; k < 2; ++k)
        m_XSpan[k] = m_XBarSpan[k] = m_YSpan[k] = m_YBarSpan[k] = Span();
    m_WithDataPoints = 0;
    m_WithValues = 0;
    m_PreShearWithValues = 0;
    m_Trusted = true;
}

void clsSeriesPlotRecord::Reserve(qsizetype count)
{
    const auto n = static_cast<size_t>(count);
    m_X.reserve(n);
    m_Y.reserve(n);
    m_Flags.reserve(n);
    m_Positions.reserve(count);
}

void clsSeriesPlotRecord::pushStd(std::vector<float>& values, float value)
{
    // Kept from the first one that is not 0; the points before it get 0.
    if (values.empty()) {
        if (value == 0.0F)
            return;
        values.reserve(m_X.capacity());
        values.assign(m_Flags.size(), 0.0F);
    }
    values.push_back(value);
}

void clsSeriesPlotRecord::Append(clsSeriesPoint& point)
{
    float x = point.XValue_Shifted();
    const float xStd = point.XValueStd_Shifted();
    const float y = point.YValue_Shifted();
    const float yStd = point.YValueStd_Shifted();
    const bool preShear = point.SeriesPointType() == clsSeriesPoint::TypePreShear;
    quint8 flags = 0;
    if (point.LinkedToPrevious())
        flags |= Linked;
    if (preShear)
        flags |= PreShear;
    // One test of the point's place: a record made again over many points
    // pays little more for it than for the values it reads anyway.
    if (point.PointPlot_Available()) {
        if (point.Visible()) {
            flags |= Shown;
            const int k = preShear ? 1 : 0;
            m_XSpan[k].Offer(x);
            m_XBarSpan[k].Offer(x - xStd);
            m_XBarSpan[k].Offer(x + xStd);
            m_YSpan[k].Offer(y);
            m_YBarSpan[k].Offer(y - yStd);
            m_YBarSpan[k].Offer(y + yStd);
        }
        if (point.PointLabel_Visible()) {
            flags |= Labelled;
            ++m_Labelled;
        }
        if (!std::isfinite(x) || (!m_X.empty() && !(x >= m_X.back())))
            m_XAscending = false;
    } else {
        // A point without a place is never drawn, and has no label beside it
        // either; shown, it breaks the line (Gap). It stands at the X before
        // it, so that a series growing along X still reads as one.
        flags |= point.Visible() ? (Unplaced | Gap) : Unplaced;
        x = m_X.empty() ? std::numeric_limits<float>::lowest() : m_X.back();
    }
    if (!preShear && point.DataPointCount() > 0)
        ++m_WithDataPoints;
    if (point.ValCount() >= 2) {
        if (preShear)
            ++m_PreShearWithValues;
        else if (point.SeriesPointType() == clsSeriesPoint::TypeNormal
                 || point.SeriesPointType() == clsSeriesPoint::TypeShearTest
                 || point.SeriesPointType() == clsSeriesPoint::TypeWallFriction)
            ++m_WithValues;
    }
    pushStd(m_XStd, xStd);
    pushStd(m_YStd, yStd);
    m_X.push_back(x);
    m_Y.push_back(y);
    m_Flags.push_back(flags);
    m_Positions.append(PointF{x, y});
}

void clsSeriesPlotRecord::Span::Offer(float value)
{
    if (!std::isfinite(value))
        return;
    if (!Started) {
        Low = High = value;
        Started = true;
        return;
    }
    if (value < Low)
        Low = value;
    if (value > High)
        High = value;
}

bool clsSeriesPlotRecord::SubPointsDrawn(qint32 averagingMethod) const
{
    return RecordValuesNotAveraged(averagingMethod) && m_WithDataPoints > 0;
}

bool clsSeriesPlotRecord::ClustersDrawn(qint32 averagingMethod, bool clusters, bool preShearClusters) const
{
    if (RecordValuesNotAveraged(averagingMethod))
        return false;
    return (clusters && m_WithValues > 0) || (preShearClusters && m_PreShearWithValues > 0);
}

} // namespace sorvala
