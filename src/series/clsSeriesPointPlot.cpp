// What the graph asks of a point before it draws it, and the pre-shear means
// the shear menu shows.
#include "series/clsSeriesPoint.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "canvas/ctrlGCanvas.h"
#include "platform/modDesktopApi.h"
#include "datafile/clsDataSet.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"

#include <algorithm>

namespace sorvala {

namespace {

// Averaging methods under which the individual values are not averaged.
bool ValuesNotAveraged(qint32 method) { return method == 0 || method == 2; }

} // namespace

// True only for a visible point whose owner series shows its pre-shear; a point without an owner
// series never counts as plotted.
bool clsSeriesPoint::PreShearPlotted() const
{
    return m_Visible && m_OwnerSeries != nullptr && m_OwnerSeries->SCShowPreShear();
}

// A pre-shear point follows the series' own pre-shear X error-bar switch, while every other point
// type follows the series' general X error-bar switch; without an owner series no bar is drawn.
bool clsSeriesPoint::PointPlot_ShowErrorBarX() const
{
    if (!m_OwnerSeries)
        return false;
    if (m_SeriesPointType == TypePreShear)
        return m_OwnerSeries->SC_ShowPreShear_ErrorBarX();
    return m_OwnerSeries->ErrorBarsXVisible();
}

// Same choice as for X: pre-shear points read the pre-shear Y switch, other types the general Y
// error-bar switch.
bool clsSeriesPoint::PointPlot_ShowErrorBarY() const
{
    if (!m_OwnerSeries)
        return false;
    if (m_SeriesPointType == TypePreShear)
        return m_OwnerSeries->SC_ShowPreShear_ErrorBarY();
    return m_OwnerSeries->ErrorBarsYVisible();
}

// Single values are drawn only under methods 0 and 2, and never for a pre-shear point or a point
// with no data points. PointPlot_ShowDataClusters needs the other methods, so the two are never
// both true; callers test either one to decide whether to walk the single values.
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
    // Clusters need averaged values and at least two of them; with only one value a cluster would
    // sit on the point itself.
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

// Returns the shear stress and writes the normal stress. On failure it returns 0 and leaves
// normalStress as the caller passed it, because the overload below writes its outputs only on
// success.
float clsSeriesPoint::SC_PreShearValue(float& normalStress) const
{
    float shearStress = 0.0F;
    SC_PreShearValue(shearStress, normalStress);
    return shearStress;
}

bool clsSeriesPoint::SC_PreShearValue(float& shearStress, float& normalStress) const
{
    KeepFileOrder();
    if (m_SeriesPointType != TypeShearTest)
        return false;
    qint32 xCode = 0;
    qint32 yCode = 0;
    // The option picks the pair of codes the pre-shear values are read by. These are the same
    // codes CalculatePointValue_PreShear uses for options 0 and 2.
    switch (Services().Opts().SC_PS_DerivedFrom()) {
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
        return false;
    }
    float shearSum = 0.0F;
    float normalSum = 0.0F;
    qint32 count = 0;
    for (const auto& dataPoint : m_DataPoints) {
        if (dataPoint->DataPointValueType() != clsDataPoint::KindDataSet)
            continue;
        const auto dataSet = dataPoint->DataSet();
        const auto preShear = dataSet ? dataSet->SCPreShear() : nullptr;
        // A pre-shear that did not measure the values (no peaks to read them
        // at) gives none, as the pre-shear point takes none from it.
        if (!preShear || !preShear->YValueAvailable(yCode, 0) || !preShear->X1ValueAvailable(xCode, 0))
            continue;
        float lo = -1.0F;
        float hi = -1.0F;
        shearSum += preShear->YValue(yCode, lo, hi, 0);
        normalSum += preShear->X1Value(xCode, QString(), nullptr, 0);
        ++count;
    }
    // No usable pre-shear: false, and both outputs keep whatever the caller passed.
    if (count == 0)
        return false;
    // Plain means over the steps that gave both values. For example, steps giving (normal 10,
    // shear 4) and (12, 6) yield normal 11 and shear 5.
    normalStress = normalSum / static_cast<float>(count);
    shearStress = shearSum / static_cast<float>(count);
    return true;
}

void clsSeriesPoint::CreatePointLabel(std::shared_ptr<clsGraphLabel>& rPointLabel)
{
    // The label is built and marked as a change only once. Later calls hand back the same shared
    // label with its settings untouched.
    if (!m_PointLabel) {
        Changed();
        auto label = std::make_shared<clsGraphLabel>();
        // The label keeps a link back to this point, which needs the point to be held by a
        // shared_ptr when this runs.
        label->LinkedSeriesPoint(weak_from_this().lock());
        label->AutoFitToPage(true);
        label->LineAllowed(true);
        label->ShowText(true);
        label->ShowBorder(false);
        label->ShowBack(false);
        if (const auto text = label->Text(); text && text->FontGDI())
            text->FontGDI()->FontSize(10.0F);
        m_PointLabel = std::move(label);
        m_PointLabel_Location = 34;
        m_PointLabel_ManualLeft = -1.0F;
        m_PointLabel_ManualTop = -1.0F;
        m_PointLabel_Visible = true;
    }
    rPointLabel = m_PointLabel;
}

void clsSeriesPoint::PointLabel_Position()
{
    // A label that exists is moved only when flagged for repositioning. Otherwise the label is
    // created if missing, given the shifted Y as text, and placed just inside the point's page
    // area, 1 to the right and 3 below its top-left. The flag is then cleared.
    if (m_PointLabel && !m_PointLabel_FlagForRePosition)
        return;
    std::shared_ptr<clsGraphLabel> label;
    CreatePointLabel(label);
    if (const auto text = label->Text())
        text->TextValue(FormatAutoDecimals(YValue_Shifted()));
    const auto area = label->AreaPage();
    area->Left(AreaPage()->Left() + 1.0F);
    area->Top(AreaPage()->Top() + 3.0F);
    m_PointLabel_FlagForRePosition = false;
}

// --- screen positions and selection marks

void clsSeriesPoint::PointValue_XYOnScreen(const ctrlGCanvas& tCanvas, float& rXScreen, float& rYScreen) const
{
    const clsGraph* graph = m_OwnerSeries ? m_OwnerSeries->OwnerGraph() : nullptr;
    // Without an owner graph, and for draw types other than 1 and 2, the outputs keep the values
    // the caller set.
    if (!graph)
        return;
    switch (graph->GraphDrawType()) {
    case 1:
        tCanvas.Convert_Graph_Screen(m_XValue_Shifted, m_YValue_Shifted, rXScreen, rYScreen,
                                     m_OwnerSeries->PrimaryAxis());
        break;
    case 2: {
        qint32 x = 0;
        qint32 y = 0;
        // Type 2 reports where the cursor is, not where the value lies.
        GetCursorPosition(x, y);
        rXScreen = static_cast<float>(x);
        rYScreen = static_cast<float>(y);
        break;
    }
    default:
        break;
    }
}

void clsSeriesPoint::PointVal_XYOnScreen(const ctrlGCanvas& tCanvas, qint32 tIndex, float& rXScreen,
                                         float& rYScreen) const
{
    // Only values that were worked out have a place.
    if (tIndex < 0 || tIndex >= m_XVal_Shifted.size() || tIndex >= m_YVal_Shifted.size())
        return;
    // A point with no owner series converts on the primary axis.
    const bool primary = m_OwnerSeries ? m_OwnerSeries->PrimaryAxis() : true;
    tCanvas.Convert_Graph_Screen(m_XVal_Shifted[tIndex], m_YVal_Shifted[tIndex], rXScreen, rYScreen, primary);
}

namespace {

// Half the series' point size plus 0.2, so a half-size of 3 gives 3.2. Without a series the size
// is 0.2.
float HandleSize(const clsSeries* series) { return (series ? series->PointSizeHalf() : 0.0F) + 0.2F; }

} // namespace

void clsSeriesPoint::Draw_Selected_SeriesPoint(ctrlGCanvas& tCanvas)
{
    const float size = HandleSize(m_OwnerSeries);
    const bool subPoints = PointPlot_SubPoints();
    // The averaged point gets its own circle unless single values replace it. With clusters shown,
    // the point's circle and one circle per value are both drawn.
    if (!subPoints) {
        float x = 0.0F;
        float y = 0.0F;
        tCanvas.Convert_Page_Screen(AreaPage()->MiddleX(), AreaPage()->MiddleY(), x, y);
        tCanvas.DrawHandle_Circle(x, y, false, size);
    }
    if (subPoints || PointPlot_ShowDataClusters()) {
        if (DataPointCount() > 0)
            EnsureCalculated();
        // One mark per data point that has a worked-out value.
        const qsizetype count = std::min({static_cast<qsizetype>(DataPointCount()), m_XVal_Shifted.size(),
                                          m_YVal_Shifted.size()});
        for (qsizetype i = 0; i < count; ++i) {
            if (!ValAvailable(static_cast<qint32>(i)))
                continue;
            float x = 0.0F;
            float y = 0.0F;
            tCanvas.Convert_Graph_Screen(m_XVal_Shifted[i], m_YVal_Shifted[i], x, y, true);
            tCanvas.DrawHandle_Circle(x, y, false, size);
        }
    }
}

void clsSeriesPoint::Draw_Linked_SeriesPoint(ctrlGCanvas& tCanvas)
{
    tCanvas.DrawHandleEx(AreaPage()->MiddleX(), AreaPage()->MiddleY(), false, HandleSize(m_OwnerSeries));
}

void clsSeriesPoint::Draw_Dragged_SeriesPoint(ctrlGCanvas& tCanvas, float tXOffsetPage)
{
    // Only the X moves while dragging; the mark keeps the point's Y on the page.
    tCanvas.DrawHandleEx(AreaPage()->MiddleX() + tXOffsetPage, AreaPage()->MiddleY(), false,
                         HandleSize(m_OwnerSeries));
}

// --- the page-object members a point hands to its series

void clsSeriesPoint::DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle)
{
    // Dragging, drawing as dragged or selected, and scrolling all act on the owner series as a
    // whole. A point without a series does nothing.
    if (m_OwnerSeries)
        m_OwnerSeries->DragStart(xPage, yPage, xGraph, yGraph, handle);
}

void clsSeriesPoint::DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    if (m_OwnerSeries)
        m_OwnerSeries->DragMid(xPage, yPage, xGraph, yGraph);
}

void clsSeriesPoint::DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    if (m_OwnerSeries)
        m_OwnerSeries->DragStop(xPage, yPage, xGraph, yGraph);
}

void clsSeriesPoint::Draw_Dragged(ctrlGCanvas& canvas)
{
    if (m_OwnerSeries)
        m_OwnerSeries->Draw_Dragged(canvas);
}

void clsSeriesPoint::Draw_Selected(ctrlGCanvas& canvas)
{
    if (m_OwnerSeries)
        m_OwnerSeries->Draw_Selected(canvas);
}

bool clsSeriesPoint::MouseScroll(qint32& notches, QString& text)
{
    // No owner series: the scroll is not handled and the text is left as passed.
    return m_OwnerSeries ? m_OwnerSeries->MouseScroll(notches, text) : false;
}

} // namespace sorvala
