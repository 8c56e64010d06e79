// The mouse side of the raw-data plot: zoom box, pan, highlight move,
// height-range edges, title clicks and the window's enter, leave and wheel.
#include "rawdata/ctrlQGraph.h"

#include "foundation/modMaths.h"
#include "rawdata/IQGraphView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace sorvala {

namespace {

// A pointer position to whole pixels (nearest, halves to even); 0 when it has none.
qint32 QGraphMousePixel(float value)
{
    // A NaN or infinite coordinate maps to pixel 0 instead of reaching the integer conversion.
    if (!std::isfinite(value))
        return 0;
    // nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint(static_cast<double>(value));
    // Values outside qint32 would make the cast undefined, so they also map to 0.
    if (r < static_cast<double>(std::numeric_limits<qint32>::min())
        || r > static_cast<double>(std::numeric_limits<qint32>::max()))
        return 0;
    return static_cast<qint32>(r);
}

bool QGraphInArea(const clsQAreaPx& area, qint32 x, qint32 y)
{
    // InArea may throw overflow_error on extreme coordinates; such a point counts as outside
    // rather than aborting the mouse handler.
    try {
        return area.InArea(x, y);
    } catch (const std::overflow_error&) {
        return false;
    }
}

} // namespace

bool ctrlQGraph::acceptInput() const
{
    // With no resize recorded, input is always accepted; after a resize, events are dropped until
    // m_Clock has advanced more than 0.1 past it.
    return !m_ResizeTime || m_Clock() - *m_ResizeTime > 0.1;
}

void ctrlQGraph::dataValues(qint32 x, qint32 y, float& tX, float& tY1, float& tY2) const
{
    // One pixel point gives one X value and two Y values, read on the Y1 scale (true) and the Y2
    // scale (false).
    tX = XPxToXSng(x);
    tY1 = YPxToYSng(y, true);
    tY2 = YPxToYSng(y, false);
}

void ctrlQGraph::leavePlotArea()
{
    // Reports leaving only once per entry, and not while m_ZoomStage is 3, which MouseUp sets
    // after a finished drag; m_InPlotArea then stays true.
    if (m_InPlotArea && m_ZoomStage != 3) {
        emit MouseLeavePlotArea();
        m_InPlotArea = false;
    }
}

// Records the press point, then takes exactly one path: in H-range mode it places a range edge, a
// press with shift 1 inside the plot starts a pan (mode 3), and any other press starts a zoom box
// or highlight move or hits an axis title. AreaMouseDown is emitted on every path once input is
// accepted.
void ctrlQGraph::picGraph_MouseDown(qint16 button, qint16 shift, float x, float y)
{
    if (!acceptInput())
        return;
    m_LastX = m_DownX = QGraphMousePixel(x);
    m_LastY = m_DownY = QGraphMousePixel(y);
    const bool inside = QGraphInArea(m_PlotArea, m_LastX, m_LastY);
    float tX = 0.0f;
    float tY1 = 0.0f;
    float tY2 = 0.0f;
    qint32 px = m_LastX;
    qint32 py = m_LastY;
    if (m_IsHRange) {
        if (inside)
            placeHRangeEdge(button);
    } else if (shift == 1) {
        if (inside) {
            m_MouseMode = 3;
            m_ZoomStage = 1;
            // A pan that never moves reports no distance.
            m_BoxX1 = m_BoxX2 = m_DownX;
            m_BoxY1 = m_BoxY2 = m_DownY;
            dataValues(px, py, tX, tY1, tY2);
            emit MouseDown(button, shift, tX, tY1, tY2, px, py);
        }
    } else {
        // A highlight move the host asked for stays; anything else is a zoom box.
        if (m_MouseMode != 2)
            m_MouseMode = 1;
        // A press while a drag is still flagged only ends that drag; it starts nothing new and
        // emits no MouseDown.
        if (m_DragActive != 0) {
            m_DragActive = 0;
        } else if (inside) {
            m_ZoomStage = 1;
            dataValues(px, py, tX, tY1, tY2);
            emit MouseDown(button, shift, tX, tY1, tY2, px, py);
        } else if (QGraphInArea(m_XTitle.Area, m_LastX, m_LastY)) {
            emit TitleClickX(button, shift);
        } else if (QGraphInArea(m_Y1Title.Area, m_LastX, m_LastY)) {
            emit TitleClickY1(button, shift);
        } else if (m_Y2Title.Visible && QGraphInArea(m_Y2Title.Area, m_LastX, m_LastY)) {
            emit TitleClickY2(button, shift);
        }
    }
    px = m_LastX;
    py = m_LastY;
    emit AreaMouseDown(button, shift, px, py);
}

void ctrlQGraph::picGraph_MouseMove(qint16 button, qint16 shift, float x, float y)
{
    if (!acceptInput())
        return;
    m_LastX = QGraphMousePixel(x);
    m_LastY = QGraphMousePixel(y);
    const bool inside = QGraphInArea(m_PlotArea, m_LastX, m_LastY);
    if (m_IsHRange) {
        if (inside)
            placeHRangeEdge(button);
    } else if (m_DragActive == 0) {
        if (button == 1) {
            // Movement of 4 pixels or more on either axis counts as a drag: from a press at
            // (100,50), (103,53) is not moved but (104,50) is. The 64-bit subtraction cannot
            // overflow at extreme pixels.
            const bool moved = std::abs(static_cast<qint64>(m_LastX) - m_DownX) >= 4
                            || std::abs(static_cast<qint64>(m_LastY) - m_DownY) >= 4;
            if (moved && (m_MouseMode == 1 || m_MouseMode == 2)) {
                m_BoxX1 = m_DownX;
                m_BoxY1 = m_DownY;
                m_BoxX2 = m_LastX;
                m_BoxY2 = m_LastY;
                // Only the first qualifying move draws the overlay and sets m_DragActive, after
                // which later moves take the last branch below.
                if (m_ZoomStage == 1) {
                    drawDragFeedback(false);
                    m_ZoomStage = 2;
                    m_DragActive = 1;
                }
            } else if (moved && m_MouseMode == 3) {
                m_BoxX1 = m_DownX;
                m_BoxY1 = m_DownY;
                m_BoxX2 = m_LastX;
                m_BoxY2 = m_LastY;
            }
        } else if (inside) {
            float tX = 0.0f;
            float tY1 = 0.0f;
            float tY2 = 0.0f;
            qint32 px = m_LastX;
            qint32 py = m_LastY;
            dataValues(px, py, tX, tY1, tY2);
            emit MouseMove(button, shift, tX, tY1, tY2, px, py);
            // MouseEnterPlotArea is emitted on every hover move inside the plot, not only on
            // entry.
            emit MouseEnterPlotArea();
            m_InPlotArea = true;
        } else {
            leavePlotArea();
        }
    } else {
        // The old box is erased before its end point changes, then the new box is drawn; reversing
        // this would leave the erase working on the new corner.
        if (m_ZoomStage == 2)
            drawDragFeedback(true);
        m_BoxX2 = m_LastX;
        m_BoxY2 = m_LastY;
        if (m_ZoomStage == 1 || m_ZoomStage == 2)
            drawDragFeedback(false);
    }
    qint32 px = m_LastX;
    qint32 py = m_LastY;
    emit AreaMouseMove(button, shift, px, py);
}

void ctrlQGraph::picGraph_MouseUp(qint16 button, qint16 shift, float x, float y)
{
    if (!acceptInput())
        return;
    m_LastX = QGraphMousePixel(x);
    m_LastY = QGraphMousePixel(y);
    const bool inside = QGraphInArea(m_PlotArea, m_LastX, m_LastY);
    if (m_IsHRange) {
        if (inside)
            placeHRangeEdge(button);
    } else if (m_DragActive == 0) {
        if (m_MouseMode == 1 && inside) {
            float tX = 0.0f;
            float tY1 = 0.0f;
            float tY2 = 0.0f;
            qint32 px = m_LastX;
            qint32 py = m_LastY;
            dataValues(px, py, tX, tY1, tY2);
            emit MouseUp(button, shift, tX, tY1, tY2, px, py);
        } else if (m_MouseMode == 3) {
            m_BoxX2 = m_LastX;
            m_BoxY2 = m_LastY;
            float startX = XPxToXSng(m_BoxX1);
            float endX = XPxToXSng(m_BoxX2);
            float startY = YPxToYSng(m_BoxY1, true);
            float endY = YPxToYSng(m_BoxY2, true);
            emit CanvasDragged(startX, endX, startY, endY);
            m_MouseMode = 1;
        }
    } else if (m_ZoomStage == 1 || m_ZoomStage == 2) {
        m_BoxX2 = m_LastX;
        m_BoxY2 = m_LastY;
        // Stage 3 keeps leavePlotArea quiet until the next press resets the stage.
        m_ZoomStage = 3;
        if (m_MouseMode == 1)
            raiseGraphAreaSelected();
        else if (m_MouseMode == 2)
            raiseGraphHighlightMoved();
        m_DragActive = 0;
        if (m_IsHRange)
            ClearScreen(false);
    }
    qint32 px = m_LastX;
    qint32 py = m_LastY;
    emit AreaMouseUp(button, shift, px, py);
}

void ctrlQGraph::picGraph_Click()
{
    if (!acceptInput())
        return;
    // Click and double click carry no coordinates, so they reuse the last point recorded by press,
    // move or release.
    if (QGraphInArea(m_PlotArea, m_LastX, m_LastY)) {
        float tX = 0.0f;
        float tY1 = 0.0f;
        float tY2 = 0.0f;
        qint32 px = m_LastX;
        qint32 py = m_LastY;
        dataValues(px, py, tX, tY1, tY2);
        emit MouseClick(tX, tY1, tY2, px, py);
    }
    emit AreaMouseClick();
}

void ctrlQGraph::picGraph_DblClick()
{
    if (!acceptInput())
        return;
    if (QGraphInArea(m_PlotArea, m_LastX, m_LastY)) {
        float tX = 0.0f;
        float tY1 = 0.0f;
        float tY2 = 0.0f;
        qint32 px = m_LastX;
        qint32 py = m_LastY;
        dataValues(px, py, tX, tY1, tY2);
        emit MouseDblClick(tX, tY1, tY2, px, py);
    }
    emit AreaMouseDblClick();
}

void ctrlQGraph::WindowMouseMove()
{
    // MouseEnter fires once per stay in the window; WindowMouseLeave clears the flag so the next
    // move reports entry again.
    if (!m_LeaveTracking) {
        m_LeaveTracking = true;
        emit MouseEnter();
    }
}

void ctrlQGraph::WindowMouseLeave()
{
    emit MouseLeave();
    m_LeaveTracking = false;
    leavePlotArea();
}

void ctrlQGraph::WindowMouseWheel(qint32 buttonsCode, qint32 angleDeltaY)
{
    qint32 status = buttonsCode;
    // 120 units make one notch and the division truncates toward zero: 240 gives 2, -360 gives -3,
    // and 119 gives 0, which is still emitted.
    qint32 notches = angleDeltaY / 120;
    emit MouseScroll(status, notches);
}

void ctrlQGraph::drawDragFeedback(bool erase)
{
    // Mode 1 shows the zoom rectangle with its corners ordered so any drag direction gives a valid
    // QRect; only drawing, not erasing, emits ZoomDragged, with zero Y2 values when the secondary
    // axis is hidden.
    if (m_MouseMode == 1) {
        m_OverlayShown = !erase;
        m_OverlayRect = QRect(QPoint(std::min(m_BoxX1, m_BoxX2), std::min(m_BoxY1, m_BoxY2)),
                              QPoint(std::max(m_BoxX1, m_BoxX2), std::max(m_BoxY1, m_BoxY2)));
        refreshView();
        if (!erase) {
            float x1 = XPxToXSng(m_BoxX1);
            float x2 = XPxToXSng(m_BoxX2);
            float y11 = YPxToYSng(m_BoxY1, true);
            float y12 = YPxToYSng(m_BoxY2, true);
            float y21 = m_ShowSecondaryAxis ? YPxToYSng(m_BoxY1, false) : 0.0f;
            float y22 = m_ShowSecondaryAxis ? YPxToYSng(m_BoxY2, false) : 0.0f;
            emit ZoomDragged(x1, x2, y11, y12, y21, y22);
        }
    } else if (m_MouseMode == 2) {
        // Mode 2 converts the highlight to pixels and shifts it by the drag offset from press to
        // current point.
        qint64 x1 = XSngToXPx(m_Highlight.Left());
        qint64 y1 = YSngToYPx(m_Highlight.Top(), true);
        qint64 x2 = XSngToXPx(m_Highlight.Left() + m_Highlight.Width());
        qint64 y2 = YSngToYPx(m_Highlight.Top() + m_Highlight.Height(), true);
        const qint64 ox = static_cast<qint64>(m_BoxX2) - m_BoxX1;
        const qint64 oy = static_cast<qint64>(m_BoxY2) - m_BoxY1;
        x1 += ox;
        x2 += ox;
        y1 += oy;
        y2 += oy;
        const qint64 left = m_PlotArea.Left();
        const qint64 right = static_cast<qint64>(m_PlotArea.Left()) + m_PlotArea.Width();
        const qint64 top = m_PlotArea.Top();
        const qint64 bottom = static_cast<qint64>(m_PlotArea.Top()) + m_PlotArea.Height();
        qint64 dx = 0;
        // Pushes the moved rectangle back onto an edge it reached: with left 50 and x1 at 40, dx
        // is 10 and x1 lands on 50. When both horizontal tests hold, the right edge wins.
        if (x1 <= left)
            dx = left - x1;
        if (right <= x2)
            dx = right - x2;
        qint64 dy = 0;
        if (y2 <= top)
            dy = top - y2;
        if (bottom <= y1)
            dy = bottom - y1;
        const auto clamp32 = [](qint64 v) {
            return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                          std::numeric_limits<qint32>::max()));
        };
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
        // The correction is also applied to the drag end so the stored offset matches the clamped
        // position the next time this runs.
        m_BoxX2 = clamp32(m_BoxX2 + dx);
        m_BoxY2 = clamp32(m_BoxY2 + dy);
        m_OverlayShown = !erase;
        m_OverlayRect = QRect(QPoint(clamp32(std::min(x1, x2)), clamp32(std::min(y1, y2))),
                              QPoint(clamp32(std::max(x1, x2)), clamp32(std::max(y1, y2))));
        // The clamped top-left corner is kept for raiseGraphHighlightMoved to turn into a data
        // offset.
        m_MovedX = clamp32(x1);
        m_MovedY = clamp32(y1);
        refreshView();
    }
}

void ctrlQGraph::ClearDrag()
{
    // The view is refreshed only when an overlay is actually shown; the drag flag is cleared in
    // every case.
    if (m_MouseMode != 0 && m_OverlayShown) {
        m_OverlayShown = false;
        refreshView();
    }
    m_DragActive = 0;
}

void ctrlQGraph::raiseGraphAreaSelected()
{
    float minX = XPxToXSng(m_BoxX1);
    float maxX = XPxToXSng(m_BoxX2);
    float minY1 = YPxToYSng(m_BoxY1, true);
    float maxY1 = YPxToYSng(m_BoxY2, true);
    float minY2 = 0.0f;
    float maxY2 = 0.0f;
    if (m_ShowSecondaryAxis) {
        minY2 = YPxToYSng(m_BoxY1, false);
        maxY2 = YPxToYSng(m_BoxY2, false);
    }
    // Sorting makes each pair min then max whatever the drag direction; the Y2 pair stays 0,0 when
    // the secondary axis is hidden.
    SortPairAscending(minX, maxX);
    SortPairAscending(minY1, maxY1);
    SortPairAscending(minY2, maxY2);
    if (m_IsHRange) {
        // Rounds halves up and keeps the range at least 1 wide: 2.6 and 3.2 both give 3, so m_HMax
        // becomes 4.
        m_HMin = std::floor(minX + 0.5f);
        m_HMax = std::floor(maxX + 0.5f);
        if (m_HMin == m_HMax)
            m_HMax = m_HMin + 1.0f;
    }
    emit GraphAreaSelected(minX, maxX, minY1, maxY1, minY2, maxY2);
}

void ctrlQGraph::raiseGraphHighlightMoved()
{
    // Offsets are in data units between the clamped new corner and the highlight's current Left
    // and Top, Y on the Y1 scale.
    float xOffset = XPxToXSng(m_MovedX) - m_Highlight.Left();
    float yOffset = YPxToYSng(m_MovedY, true) - m_Highlight.Top();
    emit GraphHighlightMoved(xOffset, yOffset);
}

void ctrlQGraph::SetHRanges(float tMin, float tMax)
{
    // Stored as given: no ordering, redraw or HRangesChanged signal.
    m_HMin = tMin;
    m_HMax = tMax;
}

void ctrlQGraph::placeHRangeEdge(qint16 button)
{
    // Button 1 places the lower edge and button 2 the upper; other buttons are ignored.
    if (button != 1 && button != 2)
        return;
    float lo = m_HMin;
    float hi = m_HMax;
    float x = XPxToXSng(m_LastX);
    if (m_UseIntegerHRanges)
        x = std::floor(x + 0.5f);
    if (button == 1) {
        lo = x;
        // An edge placed on the other edge pushes that edge 1 away so the range never has zero
        // width.
        if (hi == x)
            hi = hi + 1.0f;
    } else {
        hi = x;
        if (x == lo)
            lo = lo - 1.0f;
    }
    // An edge placed past the other one swaps them: with 2..5, button 1 at 7 gives 5..7.
    SortPairAscending(lo, hi);
    // An unchanged range causes no redraw and no signal.
    if (lo == m_HMin && hi == m_HMax)
        return;
    m_HMin = lo;
    m_HMax = hi;
    ClearScreen(false);
    float newMin = m_HMin;
    float newMax = m_HMax;
    emit HRangesChanged(newMin, newMax);
}

} // namespace sorvala
