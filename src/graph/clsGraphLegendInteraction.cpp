/*
 * Handles the legend on the page: selection and visibility, hit testing, selection handles,
 * dragging, wheel resizing of the font, and checks on the visibility of the individual labels. A
 * drag runs DragStart, then DragMid calls with Draw_Dragged showing each step, then DragStop.
 * These share the drag area and the grab offset, and DragStop copies the drag area into the box
 * and makes the legend float. In grouped style the box is the hit target; in individual style each
 * visible label is tested.
 */
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"

namespace sorvala {

namespace {
constexpr float kLegendHandleHalfSize = 0.7f;
} // namespace

qint32 clsGraphLegend::ObjectType() const
{
    return m_GroupLegendLabels ? PageObjectType::GraphLegendsGroup : PageObjectType::GraphLegendsLabel;
}

void clsGraphLegend::Selected(bool value)
{
    const bool changed = value != m_Selected;
    m_Selected = value;
    // Only a change recurses: the graph's removal sets the flag False again.
    if (changed && !value)
        RemoveFromSelection();
}

void clsGraphLegend::Visible(bool value)
{
    m_Visible = value;
    RemoveFromSelection();
}

void clsGraphLegend::RemoveFromSelection()
{
    if (!m_OwnerGraph)
        return;
    m_OwnerGraph->SelectedObjects_Remove(this);
    // In grouped style only the box is ever hit, so there are no labels to remove.
    if (m_GroupLegendLabels || (m_Selected && m_Visible))
        return;
    for (const auto& weak : m_LegendLabels)
        if (auto label = weak.lock())
            m_OwnerGraph->SelectedObjects_Remove(label.get());
}

bool clsGraphLegend::HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2,
                               qint32& index3, qint32& handle)
{
    if (m_GroupLegendLabels) {
        if (m_AreaPage && m_AreaPage->PointInArea(canvas.LastMouseXPage(), canvas.LastMouseYPage())) {
            objectType = PageObjectType::GraphLegendsGroup;
            index1 = -1;
            return true;
        }
        return false;
    }
    // Labels are tested from last to first. DrawLegendIndividual draws them in list order, so the
    // topmost label wins where labels overlap.
    for (qint32 i = static_cast<qint32>(m_LegendLabels.size()) - 1; i >= 0; --i) {
        const std::shared_ptr<clsGraphLabel> label = m_LegendLabels[i].lock();
        if (!label || !label->IsVisible())
            continue;
        if (label->HitVector(canvas, objectType, index1, index2, index3, handle)) {
            // A plain label hit is reported as a legend label, with its list index in index1.
            if (objectType == PageObjectType::Label)
                objectType = PageObjectType::GraphLegendsLabel;
            index1 = i;
            return true;
        }
    }
    return false;
}

void clsGraphLegend::Draw_Selected(ctrlGCanvas& canvas)
{
    if (!m_AreaPage)
        return;
    clsAreaSg r;
    // Handles go at the four corners and the four edge midpoints, in screen coordinates converted
    // from the box's page area.
    r.SetScreenFromPage(*m_AreaPage, canvas);
    const bool filled = CanBeDragged() || CanBeResized();
    const float midX = (r.Left() + r.Right()) / 2.0f;
    const float midY = (r.Top() + r.Bottom()) / 2.0f;
    canvas.DrawHandle(r.Left(), r.Top(), filled, kLegendHandleHalfSize);
    canvas.DrawHandle(r.Left(), r.Bottom(), filled, kLegendHandleHalfSize);
    canvas.DrawHandle(r.Right(), r.Top(), filled, kLegendHandleHalfSize);
    canvas.DrawHandle(r.Right(), r.Bottom(), filled, kLegendHandleHalfSize);
    canvas.DrawHandle(r.Left(), midY, filled, kLegendHandleHalfSize);
    canvas.DrawHandle(r.Right(), midY, filled, kLegendHandleHalfSize);
    canvas.DrawHandle(midX, r.Top(), filled, kLegendHandleHalfSize);
    canvas.DrawHandle(midX, r.Bottom(), filled, kLegendHandleHalfSize);
}

void clsGraphLegend::DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph) Q_UNUSED(handle)
    if (!m_AreaPage)
        return;
    if (!m_AreaDrag)
        m_AreaDrag = std::make_shared<clsAreaSg>();
    m_AreaDrag->SetValues(m_AreaPage->Left(), m_AreaPage->Top(), m_AreaPage->Width(), m_AreaPage->Height());
    // The grab offset keeps the box at a fixed distance from the pointer: a box at Left 20 grabbed
    // at x 25 has offset 5, so a move to 40 puts Left at 35.
    m_DragOffsetX = xPage - m_AreaPage->Left();
    m_DragOffsetY = yPage - m_AreaPage->Top();
    m_DragState = 1;
}

void clsGraphLegend::DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    DragTo(xPage, yPage, false);
}

void clsGraphLegend::DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    DragTo(xPage, yPage, true);
}

void clsGraphLegend::DragTo(float x, float y, bool finish)
{
    if (!finish) {
        // Moves only follow a started drag (state 1).
        if (m_DragState == 1 && m_AreaDrag) {
            m_AreaDrag->Left(x - m_DragOffsetX);
            m_AreaDrag->Top(y - m_DragOffsetY);
        }
        return;
    }
    // The stop's own position is not applied: the box lands where the last
    // move showed it.
    if (m_AreaDrag && m_AreaPage && m_DragState == 1)
        m_AreaDrag->CloneTo(*m_AreaPage);
    // Even without a started drag, stopping makes the location floating and clears the drag state
    // and feedback.
    m_LegendLocation = 0;
    m_AreaDragFeedback.reset();
    m_DragState = 0;
}

void clsGraphLegend::Draw_Dragged(ctrlGCanvas& canvas)
{
    // During a drag the moving area is shown; otherwise the box itself is shown.
    const std::shared_ptr<clsAreaSg>& source = (m_DragState == 1 && m_AreaDrag) ? m_AreaDrag : m_AreaPage;
    if (!source)
        return;
    auto screen = std::make_shared<clsAreaSg>();
    screen->SetScreenFromPage(*source, canvas);
    // Feedback is drawn inverting: the old rectangle drawn again vanishes.
    if (m_AreaDragFeedback)
        canvas.DrawArea(*m_AreaDragFeedback, 1, false, false);
    canvas.DrawArea(*screen, 1, false, false);
    // Kept so the next call can erase it before drawing the new position.
    m_AreaDragFeedback = std::move(screen);
}

bool clsGraphLegend::MouseScroll(qint32& notches, QString& text)
{
    Q_UNUSED(text)
    if (m_LegendText && m_LegendText->FontGDI())
        m_LegendText->FontGDI()->FontSize(m_LegendText->FontGDI()->FontSize() + static_cast<float>(notches));
    return true;
}

// These checks see only the labels set by the last individual pass or by a session load.
bool clsGraphLegend::HaveHiddenIndividualLabels() const
{
    for (const auto& weak : m_LegendLabels)
        if (auto label = weak.lock(); label && !label->IsVisible())
            return true;
    return false;
}

bool clsGraphLegend::HaveVisibleIndividualLabels() const
{
    for (const auto& weak : m_LegendLabels)
        if (auto label = weak.lock(); label && label->IsVisible())
            return true;
    return false;
}

} // namespace sorvala
