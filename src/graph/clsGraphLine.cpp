/*
 * A straight page line that can be hit-tested, dragged, drawn and saved. HitVector reports the
 * part under the mouse, and that handle goes into DragStart, which keeps it in m_DragPart for
 * DragMid and DragStop. During a drag only the four drag copies change, and Draw_Dragged shows
 * them as a feedback line. Only DragStop writes the line's own ends.
 */
#include "graph/clsGraphLine.h"

#include "settings/ISessionServices.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/modMaths.h"
#include "foundation/modXML.h"

namespace sorvala {

namespace {
// Picture-box units within which a press counts as on the line.
constexpr float kHitTolerance = 1.0f;
constexpr float kLineHandleHalfSize = 0.7f;
} // namespace

// Uses a clone of stock pen 0 when the services supply one, else a new default pen; the width is
// set to 0.3 either way.
clsGraphLine::clsGraphLine()
{
    if (auto stock = Services().StockPen(0))
        m_LinePen = stock->Clone();
    else
        m_LinePen = std::make_shared<clsGDIPen>();
    m_LinePen->PenWidth(0.3f);
}

clsGraphLine::~clsGraphLine() = default;

// Moves both ends and the second start point alike and leaves the drag copies untouched: Move(2,
// 4) takes a start at (10, 10) to (12, 14).
void clsGraphLine::Move(float dx, float dy)
{
    m_XPageStart += dx;
    m_XPageEnd += dx;
    m_StartXPage += dx;
    m_YPageStart += dy;
    m_YPageEnd += dy;
    m_StartYPage += dy;
}

// Distances are measured in screen units after all three points are converted, and a hit writes
// only objectType and rGrabHandle.
bool clsGraphLine::HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                             qint32& rGrabHandle)
{
    Q_UNUSED(index1) Q_UNUSED(index2) Q_UNUSED(index3)
    float mx = 0, my = 0, sx = 0, sy = 0, ex = 0, ey = 0;
    canvas.Convert_Page_Screen(canvas.LastMouseXPage(), canvas.LastMouseYPage(), mx, my);
    canvas.Convert_Page_Screen(m_XPageStart, m_YPageStart, sx, sy);
    canvas.Convert_Page_Screen(m_XPageEnd, m_YPageEnd, ex, ey);
    float nx = 0, ny = 0;
    qint32 part = -1;
    // The ends are tried first as zero-length segments, so a press within 1 of an end grabs that
    // end, not the body; on a very short line the start wins.
    if (PointToSegmentDistance(mx, my, sx, sy, sx, sy, nx, ny) < kHitTolerance)
        part = PageObjectHandle::LineStart;
    else if (PointToSegmentDistance(mx, my, ex, ey, ex, ey, nx, ny) < kHitTolerance)
        part = PageObjectHandle::LineEnd;
    else if (PointToSegmentDistance(mx, my, sx, sy, ex, ey, nx, ny) < kHitTolerance)
        part = PageObjectHandle::Body;
    if (part < 0)
        return false;
    objectType = PageObjectType::Line;
    rGrabHandle = part;
    return true;
}

bool clsGraphLine::MouseScroll(qint32& notches, QString& text)
{
    Q_UNUSED(notches) Q_UNUSED(text)
    return true;
}

// Example: dragging LineEnd of (10, 10)-(30, 20) to (35, 25) gives drag copies (10, 10)-(35, 25).
void clsGraphLine::PlaceDraggedEnd(float x, float y)
{
    // The dragged end follows the mouse; the other stays where it is.
    const bool start = m_DragPart == PageObjectHandle::LineStart;
    m_XPageStartDrag = start ? x : m_XPageStart;
    m_YPageStartDrag = start ? y : m_YPageStart;
    m_XPageEndDrag = start ? m_XPageEnd : x;
    m_YPageEndDrag = start ? m_YPageEnd : y;
}

// For the body, the mouse-to-start offset is kept so the line does not jump onto the mouse: a
// start at (10, 10) grabbed at (15, 12) gives an offset of (-5, -2). Any other handle sets
// nothing.
void clsGraphLine::DragStart(float& x, float& y, float& xGraph, float& yGraph, qint32& tGrabHandle)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    m_DragPart = tGrabHandle;
    switch (m_DragPart) {
    case PageObjectHandle::Body:
        m_GrabOffsetX = m_XPageStart - x;
        m_GrabOffsetY = m_YPageStart - y;
        m_XPageStartDrag = m_XPageStart;
        m_YPageStartDrag = m_YPageStart;
        m_XPageEndDrag = m_XPageEnd;
        m_YPageEndDrag = m_YPageEnd;
        break;
    case PageObjectHandle::LineStart:
    case PageObjectHandle::LineEnd:
        PlaceDraggedEnd(x, y);
        break;
    default:
        break;
    }
}

// With an offset of (-5, -2) and the mouse at (20, 12), the drag start is (15, 10), and the drag
// end keeps the committed width and height from it.
void clsGraphLine::DragMid(float& x, float& y, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    switch (m_DragPart) {
    case PageObjectHandle::Body:
        m_XPageStartDrag = x + m_GrabOffsetX;
        m_YPageStartDrag = y + m_GrabOffsetY;
        m_XPageEndDrag = m_XPageStartDrag + (m_XPageEnd - m_XPageStart);
        m_YPageEndDrag = m_YPageStartDrag + (m_YPageEnd - m_YPageStart);
        break;
    case PageObjectHandle::LineStart:
    case PageObjectHandle::LineEnd:
        PlaceDraggedEnd(x, y);
        break;
    default:
        break;
    }
}

void clsGraphLine::DragStop(float& x, float& y, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    switch (m_DragPart) {
    case PageObjectHandle::Body: {
        const float w = m_XPageEnd - m_XPageStart;
        const float h = m_YPageEnd - m_YPageStart;
        m_XPageStart = x + m_GrabOffsetX;
        m_YPageStart = y + m_GrabOffsetY;
        m_XPageEnd = m_XPageStart + w;
        m_YPageEnd = m_YPageStart + h;
        break;
    }
    case PageObjectHandle::LineStart:
        m_XPageStart = x;
        m_YPageStart = y;
        m_XPageEnd = m_XPageEndDrag;
        m_YPageEnd = m_YPageEndDrag;
        break;
    case PageObjectHandle::LineEnd:
        // The start comes from the drag copy, so a start that the owner rewrote during the drag is
        // kept.
        m_XPageStart = m_XPageStartDrag;
        m_YPageStart = m_YPageStartDrag;
        m_XPageEnd = x;
        m_YPageEnd = y;
        break;
    default:
        break;
    }
    // The canvas redraws the page after a drag, so the feedback is not erased.
    m_FeedbackShown = false;
}

void clsGraphLine::Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas)
{
    Q_UNUSED(scaleFactor) Q_UNUSED(canvas)
    if (m_LinePen)
        m_LinePen->DrawLine(dc, m_XPageStart, m_YPageStart, m_XPageEnd, m_YPageEnd, kPenOwnWidth);
}

void clsGraphLine::Draw_Selected(ctrlGCanvas& canvas)
{
    float sx = 0, sy = 0, ex = 0, ey = 0;
    canvas.Convert_Page_Screen(m_XPageStart, m_YPageStart, sx, sy);
    canvas.Convert_Page_Screen(m_XPageEnd, m_YPageEnd, ex, ey);
    // Always true for this class, so the handles are drawn as movable.
    const bool moveable = CanBeDragged() || CanBeResized();
    canvas.DrawHandle(sx, sy, moveable, kLineHandleHalfSize);
    canvas.DrawHandle(ex, ey, moveable, kLineHandleHalfSize);
}

// Draws the previous feedback line again to remove it, then draws the line at the drag copies and
// remembers it for the next call.
void clsGraphLine::Draw_Dragged(ctrlGCanvas& canvas)
{
    if (m_FeedbackShown) {
        canvas.DrawLine(m_FeedbackX1, m_FeedbackY1, m_FeedbackX2, m_FeedbackY2);
        m_FeedbackShown = false;
    }
    // The owner runs before the copies are read, so its rewritten drag start is what gets drawn.
    if (auto owner = m_LinkedObject.lock())
        owner->SetLineStartDragged();
    m_FeedbackX1 = m_XPageStartDrag;
    m_FeedbackY1 = m_YPageStartDrag;
    m_FeedbackX2 = m_XPageEndDrag;
    m_FeedbackY2 = m_YPageEndDrag;
    canvas.DrawLine(m_FeedbackX1, m_FeedbackY1, m_FeedbackX2, m_FeedbackY2);
    m_FeedbackShown = true;
}

void clsGraphLine::EditStart(ctrlGCanvas& canvas, ICanvasEditBox& editBox)
{
    Q_UNUSED(canvas) Q_UNUSED(editBox)
    m_Editing = true;
}

void clsGraphLine::EditStop(ICanvasEditBox& editBox, bool cancel)
{
    Q_UNUSED(editBox) Q_UNUSED(cancel)
    m_Editing = false;
}

// Drag state, the link and the feedback are not saved.
pugi::xml_node clsGraphLine::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("GraphLine"));
    XmlAddElement(element, QStringLiteral("XPageStart"), m_XPageStart);
    XmlAddElement(element, QStringLiteral("YPageStart"), m_YPageStart);
    XmlAddElement(element, QStringLiteral("XPageEnd"), m_XPageEnd);
    XmlAddElement(element, QStringLiteral("YPageEnd"), m_YPageEnd);
    XmlAddElement(element, QStringLiteral("StartXPage"), m_StartXPage);
    XmlAddElement(element, QStringLiteral("StartYPage"), m_StartYPage);
    if (m_LinePen)
        m_LinePen->XML_Save(element, QStringLiteral("LinePen"));
    XmlAddElement(element, QStringLiteral("Selected"), m_Selected);
    return element;
}

// The results are combined with &=, so every read is still tried after a failure; the pen is
// created first so that its load has a target.
bool clsGraphLine::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    bool all = true;
    all &= XmlGetChildValue(node, QStringLiteral("XPageStart"), m_XPageStart);
    all &= XmlGetChildValue(node, QStringLiteral("YPageStart"), m_YPageStart);
    all &= XmlGetChildValue(node, QStringLiteral("XPageEnd"), m_XPageEnd);
    all &= XmlGetChildValue(node, QStringLiteral("YPageEnd"), m_YPageEnd);
    all &= XmlGetChildValue(node, QStringLiteral("StartXPage"), m_StartXPage);
    all &= XmlGetChildValue(node, QStringLiteral("StartYPage"), m_StartYPage);
    if (!m_LinePen)
        m_LinePen = std::make_shared<clsGDIPen>();
    all &= XmlLoadGDIPen(node, *m_LinePen, QStringLiteral("LinePen"), errorText);
    all &= XmlGetChildValue(node, QStringLiteral("Selected"), m_Selected);
    return all;
}

} // namespace sorvala
