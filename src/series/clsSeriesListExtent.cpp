// The data extent of a graph's series.
#include "series/clsSeriesList.h"

#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraphRange.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"

namespace sorvala {

namespace {

// Widens a range's data extent by one series; the first series sets it.
void AddToRange(clsGraphRange& range, bool& first, float minimum, float maximum)
{
    // The first series sets the extent and later ones only widen it: [2, 5] then [1, 4] gives [1,
    // 5].
    if (first) {
        range.DataMin(minimum);
        range.DataMax(maximum);
        first = false;
        return;
    }
    if (range.DataMin() > minimum)
        range.DataMin(minimum);
    if (range.DataMax() < maximum)
        range.DataMax(maximum);
}

} // namespace

bool clsSeriesList::MinMaxXY(clsGraphRange& xRange, clsGraphRange& y1Range, clsGraphRange& y2Range,
                             clsStringList* tX1TitleList, clsStringList* tX2TitleList, clsStringList* tY1TitleList,
                             clsStringList* tY2TitleList)
{
    if (m_Series.isEmpty())
        return false;
    // Bar group positions are brought up to date before any series reports its extent.
    m_Groups->UpdateBarGroupIDPos();
    xRange.Clear();
    y1Range.Clear();
    y2Range.Clear();
    // Each range has its own first flag, so an axis that no series uses keeps its cleared extent.
    bool firstX = true;
    bool firstY1 = true;
    bool firstY2 = true;
    for (const auto& series : m_Series) {
        float minX = 0.0F;
        float maxX = 0.0F;
        float minY = 0.0F;
        float maxY = 0.0F;
        // A series without points has no extent: it must not pull the axes to 0.
        if (!series->MaxMinXY(minX, maxX, minY, maxY, tX1TitleList, tX2TitleList, tY1TitleList, tY2TitleList))
            continue;
        AddToRange(xRange, firstX, minX, maxX);
        // Y goes to the first axis for a primary-axis series and to the second otherwise.
        if (series->PrimaryAxis())
            AddToRange(y1Range, firstY1, minY, maxY);
        else
            AddToRange(y2Range, firstY2, minY, maxY);
    }
    return true;
}

bool clsSeriesList::FindSeriesPointAt(ctrlGCanvas& tCanvas, qint32& rObjType, qint32& rSubID1, qint32& rSubID2,
                                      qint32& rSubID3, qint32& rGrabHandle)
{
    // The point test has no grab handle, so this output is never written.
    Q_UNUSED(rGrabHandle)
    const float x = tCanvas.LastMouseXPage();
    const float y = tCanvas.LastMouseYPage();
    // The search runs backwards because the series drawn last lies on top; the first hit stops it
    // and records the series' position.
    for (qsizetype i = m_Series.size() - 1; i >= 0; --i) {
        if (m_Series[i]->FindSeriesPointAt(tCanvas, x, y, rSubID2, rSubID3, rObjType)) {
            rSubID1 = static_cast<qint32>(i);
            return true;
        }
    }
    return false;
}

bool clsSeriesList::FindSeriesPointLabelAt(ctrlGCanvas& tCanvas, qint32& rObjType, qint32& rSubID1,
                                           qint32& rSubID2, qint32& rSubID3, qint32& rGrabHandle)
{
    const float x = tCanvas.LastMouseXPage();
    const float y = tCanvas.LastMouseYPage();
    // The same order as the point test; here the grab handle is passed on to the label.
    for (qsizetype i = m_Series.size() - 1; i >= 0; --i) {
        if (m_Series[i]->FindSeriesPointLabelAt(tCanvas, x, y, rSubID2, rSubID3, rGrabHandle, rObjType)) {
            rSubID1 = static_cast<qint32>(i);
            return true;
        }
    }
    return false;
}

} // namespace sorvala
