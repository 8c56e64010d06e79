/*
 * Finds which part of the graph lies under the canvas's last mouse position in page units and
 * reports it through objectType. The axis titles and tick strips are tested in a fixed order and
 * the first hit wins. After them come the data area and then the graph title, with the whole graph
 * as the fallback.
 */
#include "drawing/IPageObject.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraphSetup.h"

namespace sorvala {

bool clsGraphSetup::FindObjectAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2,
                                 qint32& subID3, qint32& grabHandle) const
{
    // The sub IDs and grab handle are never written, so callers keep whatever values they passed
    // in.
    Q_UNUSED(subID1) Q_UNUSED(subID2) Q_UNUSED(subID3) Q_UNUSED(grabHandle)
    const float x = canvas.LastMouseXPage();
    const float y = canvas.LastMouseYPage();
    // Titles and tick strips come before the plot area they may overlap.
    const std::pair<const clsAreaSg*, qint32> parts[] = {
        {&m_X1Title.Area, PageObjectType::GraphX1Title}, {&m_X1Tick.Area, PageObjectType::GraphX1Ticks},
        {&m_X2Title.Area, PageObjectType::GraphX2Title}, {&m_X2Tick.Area, PageObjectType::GraphX2Ticks},
        {&m_Y1Title.Area, PageObjectType::GraphY1Title}, {&m_Y1Tick.Area, PageObjectType::GraphY1Ticks},
        {&m_Y2Title.Area, PageObjectType::GraphY2Title}, {&m_Y2Tick.Area, PageObjectType::GraphY2Ticks},
    };
    for (const auto& [area, code] : parts) {
        if (area->PointInArea(x, y)) {
            objectType = code;
            return true;
        }
    }
    // Without a data area, a default-constructed area is tested in its place.
    const clsAreaSg plot = m_DataArea ? *m_DataArea : clsAreaSg();
    if (plot.PointInArea(x, y))
        objectType = PageObjectType::GraphPlotArea;
    else if (m_Title.Area.PointInArea(x, y))
        objectType = PageObjectType::GraphTitle;
    else
        objectType = PageObjectType::Graph;
    // Every position ends up with some type, so the result is always true.
    return true;
}

} // namespace sorvala
