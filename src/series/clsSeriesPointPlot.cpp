// What the graph asks of a point before it draws it, and the pre-shear means
// the shear menu shows.
#include "series/clsSeriesPoint.h"

#include "app/clsApplication.h"
#include "app/clsApplicationOptions.h"
#include "datafile/clsDataSet.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"

namespace sorvala {

namespace {

// Averaging methods under which the individual values are not averaged.
bool ValuesNotAveraged(qint32 method) { return method == 0 || method == 2; }

} // namespace

bool clsSeriesPoint::PointPlot_Visible() const
{
    if (m_SeriesPointType == TypePreShear)
        return m_Visible && m_OwnerSeries != nullptr && m_OwnerSeries->SCShowPreShear();
    return m_Visible;
}

bool clsSeriesPoint::PointPlot_ShowErrorBarX() const
{
    if (!m_OwnerSeries)
        return false;
    if (m_SeriesPointType == TypePreShear)
        return m_OwnerSeries->SC_ShowPreShear_ErrorBarX();
    return m_OwnerSeries->ErrorBarsXVisible();
}

bool clsSeriesPoint::PointPlot_ShowErrorBarY() const
{
    if (!m_OwnerSeries)
        return false;
    if (m_SeriesPointType == TypePreShear)
        return m_OwnerSeries->SC_ShowPreShear_ErrorBarY();
    return m_OwnerSeries->ErrorBarsYVisible();
}

bool clsSeriesPoint::PointPlot_SubPoints() const
{
    if (!m_OwnerSeries)
        return false;
    return ValuesNotAveraged(m_OwnerSeries->AveragingMethod()) && m_SeriesPointType != TypePreShear
           && !m_DataPoints.isEmpty();
}

bool clsSeriesPoint::PointPlot_ShowDataClusters() const
{
    if (!m_OwnerSeries)
        return false;
    if (ValuesNotAveraged(m_OwnerSeries->AveragingMethod()) || ValCount() < 2)
        return false;
    const clsGraph* graph = m_OwnerSeries->OwnerGraph();
    if (!graph)
        return false;
    switch (m_SeriesPointType) {
    case TypeNormal:
    case TypeShearTest:
    case TypeWallFriction:
        return graph->SeriesShowDataClusters();
    case TypePreShear:
        return graph->SC_PS_ShowDataClusters();
    default:
        return false;
    }
}

float clsSeriesPoint::SC_PreShearValue(float& normalStress) const
{
    if (m_SeriesPointType != TypeShearTest)
        return 0.0F;
    qint32 xCode = 0;
    qint32 yCode = 0;
    switch (App().Opts().SC_PS_DerivedFrom()) {
    case 0:
        xCode = 16;
        yCode = 17;
        break;
    case 1:
        xCode = 18;
        yCode = 18;
        break;
    case 2:
        xCode = 40;
        yCode = 41;
        break;
    default:
        // Another source names no pre-shear value: nothing is taken.
        return 0.0F;
    }
    float shearSum = 0.0F;
    float normalSum = 0.0F;
    qint32 count = 0;
    for (const auto& dataPoint : m_DataPoints) {
        if (dataPoint->DataPointValueType() != clsDataPoint::KindDataSet)
            continue;
        const auto dataSet = dataPoint->DataSet();
        const auto preShear = dataSet ? dataSet->SCPreShear() : nullptr;
        if (!preShear)
            continue;
        float lo = -1.0F;
        float hi = -1.0F;
        shearSum += preShear->YValue(yCode, lo, hi, 0);
        normalSum += preShear->X1Value(xCode, QString(), nullptr, 0);
        ++count;
    }
    if (count == 0)
        return 0.0F;
    normalStress = normalSum / static_cast<float>(count);
    return shearSum / static_cast<float>(count);
}

} // namespace sorvala
