/*
 * Implements a page text box that takes its size from its text or from fixed dimensions, places
 * the text inside by the font's alignment, and draws fill, border, text and an optional leader
 * line. It also lets the user move, resize and edit the box on the canvas. Geometry lives in two
 * lazily made areas: AreaPage holds the committed box, and AreaPageDrag holds the box being
 * dragged, which DragTo copies back only when the drag finishes. Drawing runs CalculateDimensions
 * and then CalculateTextLocation, so the cached text size and position are current before anything
 * is drawn. A drag is DragStart, then any number of DragMid calls, then DragStop, which resets the
 * drag mode and the feedback rectangles.
 */
#include "graph/clsGraphLabel.h"

#include "settings/ISessionServices.h"
#include "settings/modGlobals.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/modCanvas.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "graph/clsGraphText.h"
#include "series/clsSeriesPoint.h"

#include <cmath>

namespace sorvala {

namespace {
// Half size passed to DrawHandle for each of the eight handles Draw_Linked draws.
constexpr float kLabelHandleHalfSize = 0.7f;
// Half side of the square around a leader line's end that a press hits (mm).
constexpr float kLineEndTolerance = 1.0f;
// Smallest width or height a resize in DragTo leaves; when it applies, a dragged top or left edge
// is pulled back so the opposite edge stays put.
constexpr float kMinimumSize = 5.0f;
// Distance right of and below the box where LineVisible puts a leader line's end when the line has
// no end yet.
constexpr float kLeaderOffset = 5.0f;
// Widens the linked point's page area on each side before DrawLinkedPointFeedback outlines it.
constexpr float kPointFeedbackMargin = 1.0f;

// Snaps down to a grid in Single arithmetic: the product is rounded to Single
// before the floor, so 11.2 × 5 floors to 56 and not to 55.
float SnapDown(float value, float stepsPerMM)
{
    const float product = value * stepsPerMM;
    // The grid step is 1/stepsPerMM: at 0.5 the step is 2, so 7.3 becomes 6; at 5 the step is 0.2,
    // so 12.37 becomes 12.2.
    return std::floor(product) / stepsPerMM;
}
} // namespace

// The text is made at construction because Draw, CalculateDimensions and the drag feedback
// dereference m_Text without a check.
clsGraphLabel::clsGraphLabel() : m_Text(std::make_shared<clsGraphText>())
{
    // Draw_Dragged reads these paddings back to draw the inner text rectangle.
    m_Text->PadX(1.2f);
    m_Text->PadY(1.2f);
}

void clsGraphLabel::MakeStyles() const
{
    // The body runs once, so styles set later through the BackBrush or BorderPen setters, which
    // call this first, are never overwritten by stock copies.
    if (m_StylesMade)
        return;
    m_StylesMade = true;
    const ISessionServices& app = Services();
    // The stock style is cloned so that editing this label's fill never changes the shared stock
    // brush; without a stock brush, a default brush is made.
    if (auto brush = app.StockBrush(5, true))
        m_BackBrush = brush->Clone();
    else
        m_BackBrush = std::make_shared<clsGDIBrush>();
    m_BackBrush->ShowGradients(true);
    if (auto pen = app.StockPen(0))
        m_BorderPen = pen->Clone();
    else
        m_BorderPen = std::make_shared<clsGDIPen>();
    m_BorderPen->PenWidth(0.3f);
}

clsGraphLabel::~clsGraphLabel() = default;

std::shared_ptr<clsAreaSg> clsGraphLabel::AreaPage() const
{
    // Lazy creation keeps the const getter usable through the mutable member, and every caller
    // that dereferences the result gets a live area.
    if (!m_AreaPage)
        m_AreaPage = std::make_shared<clsAreaSg>();
    return m_AreaPage;
}

std::shared_ptr<clsAreaSg> clsGraphLabel::AreaPageDrag() const
{
    if (!m_AreaPageDrag)
        m_AreaPageDrag = std::make_shared<clsAreaSg>();
    return m_AreaPageDrag;
}

void clsGraphLabel::UpdateFormatFromLabel(const clsGraphLabel& tSampleLabel)
{
    // Copies format only: the text value, the box position and the line ends stay as they are.
    if (m_Text && tSampleLabel.m_Text && m_Text->FontGDI() && tSampleLabel.m_Text->FontGDI())
        m_Text->FontGDI()->UpdateFormat(*tSampleLabel.m_Text->FontGDI());
    m_FitToText = tSampleLabel.m_FitToText;
    m_FixedHeight = tSampleLabel.m_FixedHeight;
    m_FixedWidth = tSampleLabel.m_FixedWidth;
    m_AlignConst = tSampleLabel.m_AlignConst;
    m_ShowText = tSampleLabel.m_ShowText;
    m_ShowBack = tSampleLabel.m_ShowBack;
    m_ShowBorder = tSampleLabel.m_ShowBorder;
    m_LineVisible = tSampleLabel.m_LineVisible;
    MakeStyles();
    // The sample's styles may not exist yet, so both labels make theirs before the sample's are
    // cloned; the clones keep the two labels independent.
    tSampleLabel.MakeStyles();
    if (tSampleLabel.m_BackBrush)
        m_BackBrush = tSampleLabel.m_BackBrush->Clone();
    if (tSampleLabel.m_BorderPen)
        m_BorderPen = tSampleLabel.m_BorderPen->Clone();
    // Only a label that has a line takes the sample line's pen.
    if (m_Line && tSampleLabel.m_Line && tSampleLabel.m_Line->LinePen())
        m_Line->LinePen(tSampleLabel.m_Line->LinePen()->Clone());
}

void clsGraphLabel::Move(float tRight_mm, float tDown_mm)
{
    // Shifts the box and, when there is one, the whole leader line by the same amount, so the
    // line's end moves with the box.
    clsAreaSg& area = *AreaPage();
    area.Left(area.Left() + tRight_mm);
    area.Top(area.Top() + tDown_mm);
    if (m_Line)
        m_Line->Move(tRight_mm, tDown_mm);
}

bool clsGraphLabel::MouseScroll(qint32& notches, QString& text)
{
    // Each wheel notch changes the font size by one point; a negative count shrinks the font. The
    // scroll is always reported as handled.
    Q_UNUSED(text)
    if (m_Text && m_Text->FontGDI())
        m_Text->FontGDI()->FontSize(m_Text->FontGDI()->FontSize() + static_cast<float>(notches));
    return true;
}

void clsGraphLabel::Tbl_StdValueToolTip(const QString& value)
{
    m_Tbl_StdValueToolTip = value;
    // Drops one trailing CR LF, so "a\r\n" becomes "a"; a value of just "\r\n" is kept, because
    // its size is not above 2.
    if (value.size() > 2 && value.endsWith(QStringLiteral("\r\n")))
        m_Tbl_StdValueToolTip.chop(2);
}

void clsGraphLabel::LinkLine()
{
    if (!m_Line)
        return;
    // weak_from_this yields nothing when the label is not held by a shared_ptr, and the line is
    // then left unlinked.
    std::shared_ptr<clsGraphLabel> self = weak_from_this().lock();
    if (self)
        m_Line->LinkedObject(std::static_pointer_cast<IGraphLineOwner>(self));
}

void clsGraphLabel::LineAllowed(bool value)
{
    m_LineAllowed = value;
    // The line is made only once; turning the flag off keeps an existing line.
    if (value && !m_Line) {
        m_Line = std::make_shared<clsGraphLine>();
        m_Line->LinePen()->AllowArrows(true);
        m_Line->LinePen()->EndArrow(1);
        LinkLine();
    }
}

void clsGraphLabel::LineVisible(bool value)
{
    // Showing the line first creates it when lines are allowed; when lines are not allowed the
    // flag is still set, but LineShown stays false and nothing is drawn.
    if (value && !m_Line && m_LineAllowed)
        LineAllowed(true);
    m_LineVisible = value;
    if (!value || !m_Line)
        return;
    // An end at exactly (0, 0) counts as unset. For example, a box with right 40 and bottom 20
    // gets its end at (45, 25).
    if (m_Line->XPageEnd() == 0.0f && m_Line->YPageEnd() == 0.0f) {
        m_Line->XPageEnd(AreaPage()->Right() + kLeaderOffset);
        m_Line->YPageEnd(AreaPage()->Bottom() + kLeaderOffset);
    }
    SetLineStart();
}

void clsGraphLabel::GetStartLocation(float tXPageEnd, float tYPageEnd, float& rXPageStart, float& rYPageStart) const
{
    // The end point is ignored, and the box centre is offered as the start.
    Q_UNUSED(tXPageEnd) Q_UNUSED(tYPageEnd)
    rXPageStart = AreaPage()->MiddleX();
    rYPageStart = AreaPage()->MiddleY();
}

float clsGraphLabel::PageRight() const { return AreaPage()->Right(); }

void clsGraphLabel::CalculateDimensions(const DrawingContext& dc, float& rLabelWidthMM, float& rLabelHeightMM,
                                        float tMaxWidth)
{
    CalculateDimensions(dc, rLabelWidthMM, rLabelHeightMM, tMaxWidth, m_Text->ShownText());
}

void clsGraphLabel::CalculateDimensions(const DrawingContext& dc, float& rLabelWidthMM, float& rLabelHeightMM,
                                        float tMaxWidth, const QString& shown)
{
    // Sets the box size and caches the measured text size for CalculateTextLocation. A fixed box
    // measures at m_FixedWidth and only grows in height: fixed 30×10 with text 12 tall gives
    // 30×12, and with text 8 tall gives 30×10.
    clsAreaSg& area = *AreaPage();
    float w = 0.0f, h = 0.0f;
    if (m_FitToText) {
        m_Text->MeasureShownText(dc, w, h, tMaxWidth, shown);
        area.Width(w);
        area.Height(h);
    } else {
        m_Text->MeasureShownText(dc, w, h, m_FixedWidth, shown);
        area.Width(m_FixedWidth);
        area.Height(h >= m_FixedHeight ? h : m_FixedHeight);
    }
    m_TextWidth = w;
    m_TextHeight = h;
    rLabelWidthMM = area.Width();
    rLabelHeightMM = area.Height();
}

// Needs the text size cached by CalculateDimensions. A fitted box puts the text at its top-left
// corner. In a fixed box, alignment 0 means left or top, 1 centre and 2 right or bottom; any other
// value keeps the previous position.
void clsGraphLabel::CalculateTextLocation()
{
    const clsAreaSg& area = *AreaPage();
    if (m_FitToText) {
        m_TextX = area.Left();
        m_TextY = area.Top();
        return;
    }
    const qint32 h = m_Text->FontGDI() ? m_Text->FontGDI()->HAlign() : 0;
    const qint32 v = m_Text->FontGDI() ? m_Text->FontGDI()->VAlign() : 0;
    if (h == 0)
        m_TextX = area.Left();
    else if (h == 1)
        m_TextX = area.Left() + (area.Width() - m_TextWidth) / 2.0f;
    else if (h == 2)
        m_TextX = area.Left() + area.Width() - m_TextWidth;
    if (v == 0)
        m_TextY = area.Top();
    else if (v == 1)
        m_TextY = area.Top() + (area.Height() - m_TextHeight) / 2.0f;
    else if (v == 2)
        m_TextY = area.Top() + area.Height() - m_TextHeight;
}

void clsGraphLabel::Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas)
{
    // A point label takes its text from the point's shifted Y value on every draw.
    if (auto point = m_LinkedSeriesPoint.lock())
        m_Text->TextValue(FormatAutoDecimals(point->YValue_Shifted()));
    // An empty value draws nothing: no box, no border and no line.
    if (m_Text->Value().isEmpty())
        return;
    DrawShownText(dc, scaleFactor, canvas, m_Text->ShownText());
}

void clsGraphLabel::DrawShownText(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas,
                                  const QString& shown)
{
    float w = 0.0f, h = 0.0f;
    CalculateDimensions(dc, w, h, 0.0f, shown);
    clsAreaSg& area = *AreaPage();
    // A one-shot pull back onto the graph area, cleared afterwards so later user moves are kept.
    // The box is shifted, never shrunk; top wins over bottom and right over left, so an oversized
    // box ends flush with the graph's top and right edges.
    if (m_AutoFitToPage) {
        const clsAreaSg& g = canvas.GraphDims();
        if (area.Top() < g.Top())
            area.Top(g.Top());
        else if (area.Bottom() > g.Bottom())
            area.Top(area.Top() - (area.Bottom() - g.Bottom()));
        if (area.Right() > g.Right())
            area.Left(area.Left() - (area.Right() - g.Right()));
        else if (area.Left() < g.Left())
            area.Left(g.Left());
        m_AutoFitToPage = false;
    }
    CalculateTextLocation();
    // The line's start is recomputed from the current box, and the line is drawn first, so the
    // fill is painted over any part of it inside the box.
    if (LineShown()) {
        SetLineStart();
        m_Line->Draw(dc, scaleFactor, canvas);
    }
    MakeStyles();
    if (m_ShowBack && m_BackBrush)
        m_BackBrush->DrawRectangle(dc, area);
    if (m_ShowBorder && m_BorderPen)
        m_BorderPen->DrawRectangle(dc, area, kPenOwnWidth);
    if (m_ShowText)
        m_Text->DrawShownText(dc, m_TextX, m_TextY, m_TextWidth, m_TextHeight, shown);
}

void clsGraphLabel::Draw_Linked(ctrlGCanvas& canvas)
{
    clsAreaSg s;
    s.SetScreenFromPage(*AreaPage(), canvas);
    // Both calls always return true for this class, so the handles are drawn filled.
    const bool filled = CanBeDragged() || CanBeResized();
    const float midX = (s.Left() + s.Right()) / 2.0f;
    const float midY = (s.Top() + s.Bottom()) / 2.0f;
    // The four corners, then the midpoints of the left, right, top and bottom edges, all in screen
    // coordinates.
    const float points[8][2] = {{s.Left(), s.Top()},  {s.Left(), s.Bottom()}, {s.Right(), s.Top()},
                                {s.Right(), s.Bottom()}, {s.Left(), midY},   {s.Right(), midY},
                                {midX, s.Top()},      {midX, s.Bottom()}};
    for (const auto& p : points)
        canvas.DrawHandle(p[0], p[1], filled, kLabelHandleHalfSize);
}

void clsGraphLabel::Draw_Selected(ctrlGCanvas& canvas)
{
    Draw_Linked(canvas);
    // Also marks the linked object and, for a point label whose point still exists, outlines that
    // point.
    if (auto linked = m_LinkObject.lock())
        linked->Draw_Linked(canvas);
    if (!m_LinkedSeriesPoint.expired())
        DrawLinkedPointFeedback(canvas);
}

void clsGraphLabel::DrawLinkedPointFeedback(ctrlGCanvas& canvas)
{
    auto point = m_LinkedSeriesPoint.lock();
    if (!point || !point->AreaPage())
        return;
    const clsAreaSg& p = *point->AreaPage();
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A point area from 10 to 12 is outlined from 9 to 13 before conversion to screen coordinates.
    canvas.Convert_Page_Screen(p.Left() - kPointFeedbackMargin, p.Top() - kPointFeedbackMargin, x1, y1);
    canvas.Convert_Page_Screen(p.Right() + kPointFeedbackMargin, p.Bottom() + kPointFeedbackMargin, x2, y2);
    canvas.DrawArea(clsAreaSg(x1, y1, x2 - x1, y2 - y1), 4, false, false);
}

void clsGraphLabel::Draw_Dragged(ctrlGCanvas& canvas)
{
    // In mode 2 the user drags the line end, so only the line draws its feedback. Otherwise mode 0
    // outlines the committed box, and modes 1 and 3 outline the drag box.
    if (m_DragMode == 2) {
        if (m_LineAllowed && LineShown())
            m_Line->Draw_Dragged(canvas);
        return;
    }
    clsAreaSg s;
    s.SetScreenFromPage(m_DragMode == 0 ? *AreaPage() : *AreaPageDrag(), canvas);
    // The outlines saved by the previous call are drawn again before the new ones are drawn and
    // saved.
    if (m_FeedbackArea)
        canvas.DrawArea(*m_FeedbackArea, 1, false, false);
    if (m_FeedbackTextArea)
        canvas.DrawArea(*m_FeedbackTextArea, 1, true, false);
    canvas.DrawArea(s, 1, false, false);
    const float padX = m_Text->PadX();
    const float padY = m_Text->PadY();
    clsAreaSg inner(s.Left() + padX, s.Top() + padY, s.Width() - 2.0f * padX, s.Height() - 2.0f * padY);
    canvas.DrawArea(inner, 1, true, false);
    m_FeedbackArea = std::make_unique<clsAreaSg>(s);
    m_FeedbackTextArea = std::make_unique<clsAreaSg>(inner);
    // The point outline is drawn once per drag; DragStart clears the flag.
    if (!m_LinkedSeriesPoint.expired() && !m_LinkFeedbackShown) {
        DrawLinkedPointFeedback(canvas);
        m_LinkFeedbackShown = true;
    }
}

bool clsGraphLabel::HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                              qint32& rGrabHandle)
{
    Q_UNUSED(index1) Q_UNUSED(index2) Q_UNUSED(index3)
    bool hit = GetResizeHandleAtPoint(canvas, canvas.LastMouseDownXScreen(), canvas.LastMouseDownYScreen(), *this,
                                      rGrabHandle) &&
               rGrabHandle > 0;
    if (!hit && AreaContainsPoint(*AreaPage(), canvas.LastMouseXPage(), canvas.LastMouseYPage())) {
        rGrabHandle = PageObjectHandle::Body;
        hit = true;
    }
    // Strict comparison: with the end at (50, 30), a press at (50.9, 29.2) hits and one at (51,
    // 30) does not.
    if (!hit && m_LineAllowed && LineShown() &&
        std::fabs(canvas.LastMouseXPage() - m_Line->XPageEnd()) < kLineEndTolerance &&
        std::fabs(canvas.LastMouseYPage() - m_Line->YPageEnd()) < kLineEndTolerance) {
        rGrabHandle = PageObjectHandle::LineEnd;
        hit = true;
    }
    if (hit)
        objectType = PageObjectType::Label;
    return hit;
}

void clsGraphLabel::DragStart(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph, qint32& tGrabHandle)
{
    m_DragHitCode = tGrabHandle;
    // Mode 2 hands the drag to the line. Grabbing a line end while no line is shown leaves the
    // mode unchanged.
    if (tGrabHandle == PageObjectHandle::LineEnd) {
        if (m_LineAllowed && LineShown()) {
            m_DragMode = 2;
            m_Line->DragStart(tXPage, tYPage, tXGraph, tYGraph, tGrabHandle);
        }
    } else {
        // The drag box starts as a copy of the box. The grab offset keeps the box from jumping to
        // the pointer: grabbing a box at (20, 15) at (25, 18) gives offsets 5 and 3.
        const clsAreaSg& area = *AreaPage();
        clsAreaSg& drag = *AreaPageDrag();
        drag.Left(area.Left());
        drag.Top(area.Top());
        drag.Width(area.Width());
        drag.Height(area.Height());
        m_DragOffsetX = tXPage - area.Left();
        m_DragOffsetY = tYPage - area.Top();
        // Mode 1 moves the box; mode 3 resizes it by the handle stored in m_DragHitCode.
        m_DragMode = tGrabHandle == PageObjectHandle::Body ? 1 : 3;
    }
    m_LinkFeedbackShown = false;
}

void clsGraphLabel::DragMid(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph)
{
    // Any mode other than 2 goes to DragTo, which ignores modes other than 1 and 3.
    if (m_DragMode == 2 && m_Line)
        m_Line->DragMid(tXPage, tYPage, tXGraph, tYGraph);
    else
        DragTo(tXPage, tYPage, false);
}

void clsGraphLabel::DragStop(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph)
{
    if (m_DragMode == 2 && m_Line)
        m_Line->DragStop(tXPage, tYPage, tXGraph, tYGraph);
    else if (m_DragMode == 1 || m_DragMode == 3)
        DragTo(tXPage, tYPage, true); // without a move or resize the box stays as it is
    // Clears the feedback and resets the hit code and mode, whatever mode the drag was in.
    m_FeedbackArea.reset();
    m_FeedbackTextArea.reset();
    m_DragHitCode = 0;
    m_DragMode = 0;
}

void clsGraphLabel::DragTo(float x, float y, bool finish)
{
    clsAreaSg& area = *AreaPage();
    clsAreaSg& drag = *AreaPageDrag();
    if (finish) {
        // Commits the drag box and records its size as the fixed size, so CalculateDimensions
        // keeps that size while fitting stays off.
        drag.CloneTo(area);
        m_FixedWidth = area.Width();
        m_FixedHeight = area.Height();
        return;
    }
    if (m_DragMode == 1) {
        // A pointer x of 33.4 with offset 5 gives 28.4, which snaps to 28.
        drag.Left(SnapDown(x - m_DragOffsetX, 0.5f));
        drag.Top(SnapDown(y - m_DragOffsetY, 0.5f));
        return;
    }
    if (m_DragMode != 3)
        return;
    // Resizing turns fitting off, so the next draw keeps the size the user chose.
    m_FitToText = false;
    const float w0 = area.Width(), h0 = area.Height(), l0 = area.Left(), t0 = area.Top();
    const qint32 code = m_DragHitCode;
    // Codes 1 to 3 move the top edge and 6 to 8 the bottom edge; 1, 4 and 6 move the left edge and
    // 3, 5 and 8 the right edge. Sizes are measured from the committed box, so the opposite edge
    // stays fixed.
    if (code == 1 || code == 2 || code == 3) {
        drag.Top(y - m_DragOffsetY);
        drag.Height(h0 + t0 - drag.Top());
        if (drag.Height() < kMinimumSize) {
            drag.Height(kMinimumSize);
            // Keeps the old bottom fixed: a bottom of 40 gives a top of 35 at the minimum height.
            drag.Top(area.Bottom() - kMinimumSize);
        }
    } else if (code == 6 || code == 7 || code == 8) {
        // Example: a box with top 20 and height 20 grabbed at its bottom (40) has offset 20;
        // moving to 45 gives (45 − 20) + 20 − 20 = 25.
        drag.Height((y - m_DragOffsetY) + h0 - drag.Top());
        if (drag.Height() < kMinimumSize)
            drag.Height(kMinimumSize);
    }
    if (code == 1 || code == 4 || code == 6) {
        drag.Left(x - m_DragOffsetX);
        drag.Width(w0 + l0 - drag.Left());
        if (drag.Width() < kMinimumSize) {
            drag.Width(kMinimumSize);
            drag.Left(area.Right() - kMinimumSize);
        }
    } else if (code == 3 || code == 5 || code == 8) {
        drag.Width((x - m_DragOffsetX) + w0 - drag.Left());
        if (drag.Width() < kMinimumSize)
            drag.Width(kMinimumSize);
    }
    // Sizes snap down to a 0.2 grid after the minimum check; the minimum of 5 is already on that
    // grid.
    drag.Width(SnapDown(drag.Width(), 5.0f));
    drag.Height(SnapDown(drag.Height(), 5.0f));
}

void clsGraphLabel::SetLineStart()
{
    if (!m_Line)
        return;
    // Recomputes the committed line start from the line end and the committed box.
    float sx = m_Line->XPageStart(), sy = m_Line->YPageStart();
    CalculateLineStart(m_Line->XPageEnd(), m_Line->YPageEnd(), sx, sy, *AreaPage());
    m_Line->XPageStart(sx);
    m_Line->YPageStart(sy);
}

void clsGraphLabel::SetLineStartDragged()
{
    if (!m_Line)
        return;
    // Uses the line's drag coordinates, but still measures against the committed box.
    float sx = m_Line->XPageStartDrag(), sy = m_Line->YPageStartDrag();
    CalculateLineStart(m_Line->XPageEndDrag(), m_Line->YPageEndDrag(), sx, sy, *AreaPage());
    m_Line->XPageStartDrag(sx);
    m_Line->YPageStartDrag(sy);
}

void clsGraphLabel::CalculateLineStart(float tEndX, float tEndY, float& rStartX, float& rStartY,
                                       const clsAreaSg& tLableArea) const
{
    // With the line hidden, the start is left as it was passed in.
    if (!m_LineVisible)
        return;
    // Each axis takes the near edge when the end is at or beyond it, and the middle otherwise: a
    // box 10..30 × 5..15 with end (50, 10) gives start (30, 10).
    if (tEndX <= tLableArea.Left())
        rStartX = tLableArea.Left();
    else if (tEndX >= tLableArea.Right())
        rStartX = tLableArea.Right();
    else
        rStartX = tLableArea.MiddleX();
    if (tEndY <= tLableArea.Top())
        rStartY = tLableArea.Top();
    else if (tEndY >= tLableArea.Bottom())
        rStartY = tLableArea.Bottom();
    else
        rStartY = tLableArea.MiddleY();
}

void clsGraphLabel::EditStart(ctrlGCanvas& canvas, ICanvasEditBox& tTextBox)
{
    const clsAreaSg& area = *AreaPage();
    float x1 = 0, y1 = 0, w = 0, h = 0;
    canvas.Convert_Page_Screen(area.Left(), area.Top(), x1, y1);
    canvas.Convert_Page_Screen(area.Width(), area.Height(), w, h);
    // Shows the edit box over the label with the raw text value, not its shown form, and sets the
    // global flag that an edit is running.
    tTextBox.Place(x1, y1, w, h);
    tTextBox.FontSize(10.0f);
    tTextBox.Text(m_Text->TextValue());
    tTextBox.Shown(true);
    tTextBox.SetFocus();
    m_Editing = true;
    gLabelEditingActive = true;
}

void clsGraphLabel::EditStop(ICanvasEditBox& tTextBox, bool tCancel)
{
    // Does nothing unless an edit was started, so a second stop neither hides the box again nor
    // clears the global flag.
    if (!m_Editing)
        return;
    m_Editing = false;
    // A cancel keeps the old text; otherwise the entered text is stored trimmed.
    if (!tCancel)
        m_Text->TextValue(tTextBox.Text().trimmed());
    tTextBox.Shown(false);
    gLabelEditingActive = false;
}

pugi::xml_node clsGraphLabel::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("GraphLabel"));
    // Only the box's left and top are saved; the size is rebuilt by CalculateDimensions from
    // FitToText and the fixed sizes at the next draw.
    XmlAddAttribute(element, QStringLiteral("AreaPage.Left"), AreaPage()->Left());
    XmlAddAttribute(element, QStringLiteral("AreaPage.Top"), AreaPage()->Top());
    XmlAddAttribute(element, QStringLiteral("IsVisible"), m_IsVisible);
    XmlAddAttribute(element, QStringLiteral("ValueInError"), m_ValueInError);
    XmlAddAttribute(element, QStringLiteral("FitToText"), m_FitToText);
    XmlAddAttribute(element, QStringLiteral("FixedHeight"), m_FixedHeight);
    XmlAddAttribute(element, QStringLiteral("FixedWidth"), m_FixedWidth);
    XmlAddAttribute(element, QStringLiteral("ShowText"), m_ShowText);
    XmlAddAttribute(element, QStringLiteral("ShowBack"), m_ShowBack);
    XmlAddAttribute(element, QStringLiteral("ShowBorder"), m_ShowBorder);
    m_Text->XML_Save(element, QStringLiteral("Text"));
    // Ensures the brush and pen exist before they are written.
    MakeStyles();
    m_BackBrush->XML_Save(element, QStringLiteral("BackBrush"));
    m_BorderPen->XML_Save(element, QStringLiteral("BorderPen"));
    XmlAddAttribute(element, QStringLiteral("LineAllowed"), m_LineAllowed);
    XmlAddAttribute(element, QStringLiteral("LineVisible"), m_LineVisible);
    if (m_Line)
        m_Line->XML_Save(element, QStringLiteral("Line"));
    return element;
}

bool clsGraphLabel::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    bool all = true;
    float left = 0.0f, top = 0.0f;
    all &= XmlGetAttributeValue(node, QStringLiteral("AreaPage.Left"), left);
    all &= XmlGetAttributeValue(node, QStringLiteral("AreaPage.Top"), top);
    AreaPage()->Left(left);
    AreaPage()->Top(top);
    all &= XmlGetAttributeValue(node, QStringLiteral("IsVisible"), m_IsVisible);
    all &= XmlGetAttributeValue(node, QStringLiteral("ValueInError"), m_ValueInError);
    all &= XmlGetAttributeValue(node, QStringLiteral("FitToText"), m_FitToText);
    all &= XmlGetAttributeValue(node, QStringLiteral("FixedHeight"), m_FixedHeight);
    all &= XmlGetAttributeValue(node, QStringLiteral("FixedWidth"), m_FixedWidth);
    all &= XmlGetAttributeValue(node, QStringLiteral("ShowText"), m_ShowText);
    all &= XmlGetAttributeValue(node, QStringLiteral("ShowBack"), m_ShowBack);
    all &= XmlGetAttributeValue(node, QStringLiteral("ShowBorder"), m_ShowBorder);
    all &= XmlLoadTypedObject(node, *m_Text, QStringLiteral("Text"), QStringLiteral("GraphText"), errorText);
    // Ensures the brush and pen exist to load into.
    MakeStyles();
    all &= XmlLoadGDIBrush(node, *m_BackBrush, QStringLiteral("BackBrush"), errorText);
    all &= XmlLoadGDIPen(node, *m_BorderPen, QStringLiteral("BorderPen"), errorText);
    all &= XmlGetAttributeValue(node, QStringLiteral("LineAllowed"), m_LineAllowed);
    all &= XmlGetAttributeValue(node, QStringLiteral("LineVisible"), m_LineVisible);
    pugi::xml_node lineNode;
    // A missing Line child counts as a failure and keeps any existing line. A found child replaces
    // the line and links it back to this label.
    if (XmlFindChild(node, QStringLiteral("Line"), lineNode, false)) {
        m_Line = std::make_shared<clsGraphLine>();
        all &= m_Line->XML_Load(lineNode, QStringLiteral("Line"), errorText);
        LinkLine();
    } else {
        all = false;
    }
    return all;
}

} // namespace sorvala
