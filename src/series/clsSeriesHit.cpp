// A series as a page object: hit tests under the mouse, selection marks and
// the drag record.
#include "series/clsSeries.h"

#include "platform/modBrintelDebugLogger.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "series/clsSeriesHitRecord.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "series/modSeriesHitDistance.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Only these two draw types are hit-tested; any other draw type reports no hit.
constexpr qint32 kHitDrawTypeLine = 1;
constexpr qint32 kHitDrawTypeBar = 2;

struct ScreenPoint {
    float X = 0.0F;
    float Y = 0.0F;
};

} // namespace

// The mouse position and both segment ends (graph values placed on the series' axis) are converted
// to screen units, and the point-to-segment distance is measured there. The nearest-point outputs
// are discarded. Without an owner graph the result is -1.
float clsSeries::SegmentScreenDistance(const ctrlGCanvas& tCanvas, float tXPage, float tYPage, float x1, float y1,
                                       float x2, float y2) const
{
    if (!m_OwnerGraph)
        return -1.0F;
    float mx = 0.0F;
    float my = 0.0F;
    tCanvas.Convert_Page_Screen(tXPage, tYPage, mx, my);
    float ax = 0.0F;
    float ay = 0.0F;
    float bx = 0.0F;
    float by = 0.0F;
    tCanvas.Convert_Page_Screen(m_OwnerGraph->GraphToPageX(x1), m_OwnerGraph->GraphToPageY(y1, m_PrimaryAxis), ax, ay);
    tCanvas.Convert_Page_Screen(m_OwnerGraph->GraphToPageX(x2), m_OwnerGraph->GraphToPageY(y2, m_PrimaryAxis), bx, by);
    float nx = 0.0F;
    float ny = 0.0F;
    return PointToSegmentDistance(mx, my, ax, ay, bx, by, nx, ny);
}

bool clsSeries::FindSeriesPointAt(ctrlGCanvas& tCanvas, float tXPage, float tYPage, qint32& rSubID2,
                                  qint32& rSubID3, qint32& tObjectType)
{
    if (!m_OwnerGraph)
        return false;
    const qint32 drawType = m_OwnerGraph->GraphDrawType();
    if (drawType == kHitDrawTypeBar)
        return m_PointList->FindSeriesPointAt_Bar(tCanvas, tXPage, tYPage, rSubID2, rSubID3, tObjectType);
    if (drawType != kHitDrawTypeLine)
        return false;
    // Over the kept places where they stand for the points; they give what
    // the walk over the points below gives.
    const clsSeriesHitRecord& record = HitRecord(tCanvas);
    if (record.UseablePlaces()) {
        float mx = 0.0F;
        float my = 0.0F;
        tCanvas.Convert_Page_Screen(tXPage, tYPage, mx, my);
        // Points are tried before segments, so a marker lying over a line wins the hit.
        return record.FindPointAt(mx, my, rSubID2, rSubID3, tObjectType)
               || record.FindSegmentAt(mx, my, rSubID2, tObjectType);
    }
    // This path is reached only when the record's places are unusable, for example when a point is
    // Dirty or belongs to another series.
    if (m_PointList->FindSeriesPointAt_Line(tCanvas, tXPage, tYPage, rSubID2, rSubID3, tObjectType))
        return true;

    // The segments between linked points, whether shown or not. Each point's
    // screen position is worked out once, for the two segments it ends.
    const auto& points = m_PointList->PointCollection();
    if (points.size() < 2)
        return false;
    float mx = 0.0F;
    float my = 0.0F;
    tCanvas.Convert_Page_Screen(tXPage, tYPage, mx, my);
    auto toScreen = [&](clsSeriesPoint& point) {
        ScreenPoint s;
        tCanvas.Convert_Page_Screen(m_OwnerGraph->GraphToPageX(point.XValue_Shifted()),
                                    m_OwnerGraph->GraphToPageY(point.YValue_Shifted(), m_PrimaryAxis), s.X, s.Y);
        return s;
    };
    ScreenPoint previous;
    bool previousKnown = false;
    // The end of each segment is carried forward as the next start. Example: 4 linked points need
    // 4 conversions instead of 6.
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        clsSeriesPoint& next = *points[i + 1];
        // No segment joins a point without a place: the drawn line breaks there.
        if (!next.LinkedToPrevious() || !next.PointPlot_Available() || !points[i]->PointPlot_Available()) {
            // Clearing the flag makes the next segment convert its own start point.
            previousKnown = false;
            continue;
        }
        if (!previousKnown)
            previous = toScreen(*points[i]);
        const ScreenPoint end = toScreen(next);
        if (series_hit::SegmentNear(mx, my, previous.X, previous.Y, end.X, end.Y)) {
            // The index reported is that of the segment's first point.
            rSubID2 = static_cast<qint32>(i);
            tObjectType = PageObjectType::SeriesLineSegment;
            return true;
        }
        previous = end;
        previousKnown = true;
    }
    return false;
}

bool clsSeries::FindSeriesPointLabelAt(ctrlGCanvas& tCanvas, float tXPage, float tYPage, qint32& rSubID2,
                                       qint32& rSubID3, qint32& rGrabHandle, qint32& tObjectType)
{
    Q_UNUSED(tXPage)
    Q_UNUSED(tYPage)
    Q_UNUSED(rSubID3)
    if (!m_OwnerGraph || m_OwnerGraph->GraphDrawType() != kHitDrawTypeLine)
        return false;
    const auto& points = m_PointList->PointCollection();
    // Most points show no label: only those that do are visited.
    for (const qint32 i : HitRecord(tCanvas).LabelledPoints()) {
        // Indexes beyond the present point list are skipped.
        const auto label = i < points.size() ? points[i]->PointLabel() : nullptr;
        if (!label)
            continue;
        qint32 objectType = 0;
        qint32 index1 = 0;
        qint32 index2 = 0;
        qint32 index3 = 0;
        // The label's own hit indexes are discarded; only the grab handle is passed on.
        if (label->HitVector(tCanvas, objectType, index1, index2, index3, rGrabHandle)) {
            rSubID2 = static_cast<qint32>(i);
            tObjectType = PageObjectType::SeriesPointLabel;
            return true;
        }
    }
    return false;
}

clsSeriesHitRecord& clsSeries::HitRecord(const ctrlGCanvas& canvas)
{
    // The record is made on first use and updated on every call. Update rebuilds it only when the
    // key of canvas, graphs, conversions, switches and point stamp has changed.
    if (!m_HitRecord)
        m_HitRecord = std::make_unique<clsSeriesHitRecord>();
    m_HitRecord->Update(*this, canvas);
    return *m_HitRecord;
}

// The result is 0 until the first hit test has made a record.
quint64 clsSeries::HitRecordBuildCount() const { return m_HitRecord ? m_HitRecord->BuildCount() : 0; }

void clsSeries::DebugPrintPoints() const
{
    const auto& points = m_PointList->PointCollection();
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Reading the values brings Dirty points up to date, log or not.
        const float x = points[i]->XValue_Shifted();
        const float y = points[i]->YValue_Shifted();
        if (DebugLogActive())
            DebugLog(QStringLiteral("  ") + QString::number(i) + QStringLiteral(": X ") + SingleToText(x)
                     + QStringLiteral(", Y ") + SingleToText(y));
    }
}

// --- page object

void clsSeries::DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle)
{
    Q_UNUSED(xPage)
    Q_UNUSED(yPage)
    Q_UNUSED(handle)
    m_DragStartX = xGraph;
    // Start and last are both set to the graph position; the page position and the handle are not
    // used.
    m_DragLastX = xGraph;
    m_DragStartY = yGraph;
    m_DragLastY = yGraph;
}

void clsSeries::DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(yPage)
    Q_UNUSED(xGraph)
    Q_UNUSED(yGraph)
    m_DragDeltaX = std::floor(xPage - m_DragStartX);
}

void clsSeries::DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(xPage)
    Q_UNUSED(yPage)
    Q_UNUSED(xGraph)
    Q_UNUSED(yGraph)
    m_DragDeltaX = 0.0F;
}

void clsSeries::Draw_Dragged(ctrlGCanvas& canvas)
{
    // The arrow always runs horizontally at the starting y.
    canvas.DrawArrow(m_DragStartX, m_DragStartY, m_DragStartX + m_DragDeltaX, m_DragStartY);
}

void clsSeries::Draw_Selected(ctrlGCanvas& canvas)
{
    for (const auto& point : m_PointList->PointCollection()) {
        // Selection marks go on shown points only. The legend label follows only when the legend
        // is visible and its labels are not grouped.
        if (point->PointPlot_Shown())
            point->Draw_Selected_SeriesPoint(canvas);
    }
    if (!m_LegendLabel || !m_OwnerGraph)
        return;
    const clsGraphLegend* legend = m_OwnerGraph->GraphLegends();
    if (legend && legend->Visible() && !legend->GroupLegendLabels() && m_LegendLabel->IsVisible())
        m_LegendLabel->Draw_Linked(canvas);
}

void clsSeries::Draw_Linked(ctrlGCanvas& canvas)
{
    // This tests Available, not Shown, so hidden points that have a place also get linked marks.
    for (const auto& point : m_PointList->PointCollection())
        if (point->PointPlot_Available())
            point->Draw_Linked_SeriesPoint(canvas);
}

bool clsSeries::MouseScroll(qint32& notches, QString& text)
{
    // The cast to a temporary qint32 cannot bind to qint32&, so the call goes to the other
    // overload instead of back into this one.
    return MouseScroll(static_cast<qint32>(notches), static_cast<const QString&>(text));
}

} // namespace sorvala
