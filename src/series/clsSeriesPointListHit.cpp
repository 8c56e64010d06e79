// Which point of a series lies under the mouse.
#include "series/clsSeriesPointList.h"

#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "series/clsSeriesPoint.h"
#include "series/modSeriesHitDistance.h"

#include <algorithm>

namespace sorvala {

namespace {

using series_hit::PointNear;

} // namespace

bool clsSeriesPointList::FindSeriesPointAt_Line(const ctrlGCanvas& tCanvas, float x, float y, qint32& rPointIndex,
                                                qint32& rSubIndex, qint32& rObjectType) const
{
    float mx = 0.0F;
    float my = 0.0F;
    tCanvas.Convert_Page_Screen(x, y, mx, my);
    for (qsizetype i = m_Points.size() - 1; i >= 0; --i) {
        clsSeriesPoint& point = *m_Points[i];
        // Nothing is found of a point the drawing does not show.
        if (!point.PointPlot_Shown())
            continue;
        const bool subPoints = point.PointPlot_SubPoints();
        if (!subPoints) {
            float px = 0.0F;
            float py = 0.0F;
            point.PointValue_XYOnScreen(tCanvas, px, py);
            if (PointNear(mx, my, px, py)) {
                rPointIndex = static_cast<qint32>(i);
                rSubIndex = -1;
                rObjectType = PageObjectType::SeriesPoint;
                return true;
            }
        }
        if (subPoints || point.PointPlot_ShowDataClusters()) {
            // Only values that were worked out have a place on the screen.
            const qint32 count = std::min(point.DataPointCount(), point.ValCount());
            for (qint32 k = count - 1; k >= 0; --k) {
                if (!point.ValAvailable(k))
                    continue;
                float px = 0.0F;
                float py = 0.0F;
                point.PointVal_XYOnScreen(tCanvas, k, px, py);
                if (PointNear(mx, my, px, py)) {
                    rPointIndex = static_cast<qint32>(i);
                    rSubIndex = k;
                    rObjectType = PageObjectType::SeriesSubPoint;
                    return true;
                }
            }
        }
    }
    return false;
}

bool clsSeriesPointList::FindSeriesPointAt_Bar(const ctrlGCanvas& tCanvas, float x, float y, qint32& rPointIndex,
                                               qint32& rSubIndex, qint32& rObjectType) const
{
    Q_UNUSED(tCanvas)
    for (qsizetype i = m_Points.size() - 1; i >= 0; --i) {
        // A bar that is not drawn (hidden, or without a value) is not found
        // where it stood before.
        if (!m_Points[i]->PointPlot_Shown())
            continue;
        const auto area = m_Points[i]->AreaPage();
        if (area && area->PointInArea(x, y)) {
            rPointIndex = static_cast<qint32>(i);
            rSubIndex = 0;
            rObjectType = PageObjectType::SeriesPoint;
            return true;
        }
    }
    return false;
}

} // namespace sorvala
