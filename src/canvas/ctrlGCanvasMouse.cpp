// The page canvas's mouse: presses, moves, releases and double-clicks on the
// drawing picture, the selection they change, dragging the selection, the
// selection marks and the pointer shapes.
#include "canvas/ctrlGCanvas.h"

#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLabel.h"
#include "platform/modPendingMessages.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QVariant>

#include <cmath>

namespace sorvala {

namespace {

// Turns presses, moves, releases and double-clicks on the drawing picture into selection changes,
// drags and pointer shapes, driven by m_MouseState: 0 hovering, 1 pressed on an object, 2 dragging
// the selection, 3 series-point mode. A press records screen, page and graph positions through
// StoreMouseEvent, looks up the hit through the graph and resolves it to an object with
// GetHitObject. PressOnPage then updates the graph's selection and either starts a drag or enters
// series-point mode. Moves turn state 1 into 2 once past the drag threshold and feed
// DragSelectionMid, and the release ends the drag with DragSelectionStop and returns to state 0.
// Unless MouseDown or MouseMove returns early for a missing graph or a nested move, each handler
// emits its matching signal last, also when the mouse is disabled.
constexpr qint16 kButtonLeft = 1;
constexpr qint16 kButtonRight = 2;
// Compared to Shift by equality in PressOnPage, so only these exact values toggle the pressed
// object; any other modifier value is treated like a plain press.
constexpr qint16 kShiftAlone = 1;
constexpr qint16 kCtrlAlone = 2;
// A press turns into a drag once the mouse has moved further than this, in
// picture millimetres, along either axis.
constexpr float kDragThreshold = 1.0f;

// A point and one of its sub points both start series-point mode and get the point tool tip.
bool IsSeriesPointHit(qint32 type)
{
    return type == PageObjectType::SeriesPoint || type == PageObjectType::SeriesSubPoint;
}

// The pointer shape for the handle under the mouse, else for the kind of item.
qint32 HoverCursorKind(qint32 handle, qint32 type)
{
    // Opposite corners share a kind, and so do opposite edge middles; a handle not listed here,
    // such as Body, falls through to the item type.
    switch (handle) {
    case PageObjectHandle::TopLeft:
    case PageObjectHandle::BottomRight: return 3;
    case PageObjectHandle::TopCentre:
    case PageObjectHandle::BottomCentre: return 1;
    case PageObjectHandle::TopRight:
    case PageObjectHandle::BottomLeft: return 4;
    case PageObjectHandle::MiddleLeft:
    case PageObjectHandle::MiddleRight: return 2;
    case PageObjectHandle::LineStart: return 9;
    case PageObjectHandle::LineEnd: return 10;
    default: break;
    }
    // Item types are grouped by numeric range: the series itself, types above it up to 2303, then
    // vector objects up to 4351 together with the legend group and its labels; any type outside
    // these gets the series kind.
    if (type == PageObjectType::Series)
        return 6;
    if (type > PageObjectType::Series && type <= 2303)
        return 7;
    if ((type >= PageObjectType::Vector && type <= 4351) || type == PageObjectType::GraphLegendsGroup
        || type == PageObjectType::GraphLegendsLabel)
        return 8;
    return 6;
}

} // namespace

// Gives callers the same mapping the move handler uses, without touching any canvas state.
qint32 ctrlGCanvas::CursorKindForHover(qint32 handle, qint32 objectType)
{
    return HoverCursorKind(handle, objectType);
}

// --- the event record

void ctrlGCanvas::StoreMouseEvent(qint16 Button, qint16 Shift, float X, float Y, bool storePress)
{
    // Only presses and moves that re-anchor the hover update the press record; the page position
    // is refreshed on every call.
    if (storePress) {
        m_LastMouseDownButton = Button;
        m_LastMouseDownShift = Shift;
        m_LastMouseDownXScreen = X;
        m_LastMouseDownYScreen = Y;
    }
    Convert_Screen_Page(X, Y, m_LastMouseXPage, m_LastMouseYPage);
    // Without a graph the graph coordinates keep whatever values they last had.
    if (m_Graph)
        Convert_Page_Graph(m_LastMouseXPage, m_LastMouseYPage, m_LastMouseXGraph, m_LastMouseYGraph, true);
}

bool ctrlGCanvas::FindHit(PageHitRecord& hit)
{
    // Reset first so nothing from an earlier lookup survives; with no graph the default record
    // comes back with false.
    hit = PageHitRecord();
    if (!m_Graph)
        return false;
    return m_Graph->FindObjectAt(*this, hit.ObjectType, hit.Index1, hit.Index2, hit.Index3, hit.Handle);
}

// --- handlers of the drawing picture

void ctrlGCanvas::picDraw_MouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    if (!m_Graph)
        return;
    // Series-point mode is dropped before anything else, even when the mouse is disabled.
    m_SeriesPoint.reset();
    m_SeriesPointIndex = -1;
    if (!m_MouseDisabled) {
        HideToolTip();
        StoreMouseEvent(Button, Shift, X, Y, true);
        // Only state 0 starts a new gesture; a press arriving during a drag or in series-point
        // mode just updates the record.
        if (m_MouseState == 0)
            PressOnPage(Button, Shift);
    }
    emit MouseDown(Button, Shift, X, Y);
}

void ctrlGCanvas::PressOnPage(qint16 Button, qint16 Shift)
{
    PageHitRecord hit;
    // Only a hit overwrites the press record; on a miss the type, indices and handle from earlier
    // stay and are what the lookup below and the menu use.
    if (FindHit(hit)) {
        m_LastMouseDownObjectType = hit.ObjectType;
        m_MouseDownIndex1 = hit.Index1;
        m_MouseDownIndex2 = hit.Index2;
        m_MouseDownIndex3 = hit.Index3;
        m_DragHandle = hit.Handle;
    }
    const std::shared_ptr<IPageObject> target =
        GetHitObject(m_LastMouseDownObjectType, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3);
    clsGraph& graph = *m_Graph;
    if (Button == kButtonLeft) {
        if (target && IsSeriesPointHit(m_LastMouseDownObjectType)) {
            // Series-point mode: the tool tip follows the points passed while
            // the button is held; nothing is dragged.
            m_SeriesPoint = target;
            m_SeriesPointIndex = m_MouseDownIndex3;
            // State 3 makes later moves report the point under the pointer instead of dragging,
            // until the button is released.
            m_MouseState = 3;
            graph.SelectedObjects_Clear(target);
            DrawSelectionFeedback();
        } else if (target) {
            m_SeriesPoint.reset();
            m_SeriesPointIndex = -1;
            // Shift or Ctrl alone toggles the pressed object; a plain press on an unselected
            // object calls SelectedObjects_Clear with it, and on an already selected one leaves
            // the selection untouched.
            if (Shift == kShiftAlone || Shift == kCtrlAlone)
                graph.SelectedObjects_Toggle(target);
            else if (!graph.SelectedObjects_Present(target))
                graph.SelectedObjects_Clear(target);
            // Pressing any member of a selection keeps the group, so it can be
            // dragged by that member.
            DrawSelectionFeedback();
            // State 1 waits for the pointer to pass kDragThreshold before it becomes a drag;
            // DragStart is still called now so each object receives the press position and handle.
            m_MouseState = 1;
            DragSelectionStart();
        } else if (m_DragHandle == PageObjectHandle::Body) {
            graph.SelectedObjects_Clear(nullptr);
            DrawSelectionFeedback();
        }
    } else if (Button == kButtonRight) {
        if (target) {
            // A right press never toggles: it adds to an empty selection, calls
            // SelectedObjects_Clear with the target when it is outside the selection, and keeps a
            // selection that already holds it.
            if (graph.SelectedObjects_Count() == 0) {
                graph.SelectedObjects_Add(target);
                DrawSelectionFeedback();
            } else if (!graph.SelectedObjects_Present(target)) {
                graph.SelectedObjects_Clear(target);
                DrawSelectionFeedback();
            }
        } else {
            graph.SelectedObjects_Clear(nullptr);
            DrawSelectionFeedback();
        }
        // Shown for the press record even when the press hit nothing.
        ShowObjectMenu(m_LastMouseDownObjectType, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3);
    }
}

void ctrlGCanvas::picDraw_MouseMove(qint16 Button, qint16 Shift, float X, float Y)
{
    // A move arriving while another is still being handled is dropped without emitting MouseMove.
    ReentryGuard guard(m_InMouseMove);
    if (!guard.Entered())
        return;
    if (!m_MouseDisabled) {
        if (!m_Graph)
            return;
        StoreMouseEvent(Button, Shift, X, Y, false);
        qint32 kind = -1;
        // MouseDown clears m_SeriesPoint, so without the point state 3 falls back to hover
        // handling in the same move.
        if (!m_SeriesPoint && m_MouseState == 3) {
            m_SeriesPointIndex = -1;
            m_MouseState = 0;
        }
        switch (m_MouseState) {
        case 0:
            // A move reported without movement (as after a click) changes nothing.
            if (X == m_LastMouseDownXScreen && Y == m_LastMouseDownYScreen)
                break;
            // Re-anchors the press record at this position, so a repeated report at the same spot
            // is ignored by the check above.
            StoreMouseEvent(Button, Shift, X, Y, true);
            // With a button held in state 0 only the position is recorded: no hover lookup, info
            // label or pointer change.
            if (Button == kButtonLeft || Button == kButtonRight)
                break;
            {
                PageHitRecord hit;
                if (FindHit(hit)) {
                    ShowInfoLabel(GraphObjectTypeText(hit.ObjectType, hit.Index1, hit.Index2, hit.Index3).toString());
                    m_HoverObjectType = hit.ObjectType;
                    m_HoverIndex1 = hit.Index1;
                    m_HoverIndex2 = hit.Index2;
                    m_HoverIndex3 = hit.Index3;
                    m_DragHandle = hit.Handle;
                }
            }
            // Only state 0 sets a kind; every other state leaves kind at -1 and the pointer shape
            // unchanged. On a miss the previous hover item and handle still decide it.
            kind = HoverCursorKind(m_DragHandle, m_HoverObjectType);
            DisplayItemToolTipText(-1);
            break;
        case 1:
            // Example: a press at (10, 10) then a move to (11.5, 10) exceeds the 1.0 threshold on
            // X and starts the drag; a move to (11, 10) does not.
            if (std::fabs(X - m_LastMouseDownXScreen) > kDragThreshold
                || std::fabs(Y - m_LastMouseDownYScreen) > kDragThreshold) {
                // The selection marks go before DragSelectionMid starts drawing the dragged
                // objects on the following moves.
                ClearFeedback();
                m_MouseState = 2;
            }
            break;
        case 2: DragSelectionMid(); break;
        case 3: {
            PageHitRecord hit;
            if (FindHit(hit)) {
                ShowInfoLabel(GraphObjectTypeText(hit.ObjectType, hit.Index1, hit.Index2, hit.Index3).toString());
                // In series-point mode only points become the hover item; any other hit clears it,
                // so the tool tip shows its prompt for the second point.
                if (IsSeriesPointHit(hit.ObjectType)) {
                    m_HoverObjectType = hit.ObjectType;
                    m_HoverIndex1 = hit.Index1;
                    m_HoverIndex2 = hit.Index2;
                    m_HoverIndex3 = hit.Index3;
                    m_DragHandle = hit.Handle;
                } else {
                    m_HoverObjectType = -1;
                    m_HoverIndex1 = -1;
                    m_HoverIndex2 = -1;
                    m_HoverIndex3 = -1;
                    m_DragHandle = -1;
                }
                StoreMouseEvent(Button, Shift, X, Y, true);
                DisplayItemToolTipText(-1);
            }
            break;
        }
        default: break;
        }
        if (kind >= 0)
            SetCursorKind(kind);
    }
    emit MouseMove(Button, Shift, X, Y);
}

void ctrlGCanvas::picDraw_MouseUp(qint16 Button, qint16 Shift, float X, float Y)
{
    if (!m_MouseDisabled) {
        StoreMouseEvent(Button, Shift, X, Y, true);
        switch (m_MouseState) {
        // Only a real drag (state 2) calls DragStop; a press that never passed the threshold just
        // returns to state 0.
        case 2:
            DragSelectionStop();
            m_MouseState = 0;
            break;
        case 3:
            m_SeriesPoint.reset();
            m_SeriesPointIndex = -1;
            m_MouseState = 0;
            HideToolTip();
            break;
        default: m_MouseState = 0; break;
        }
        // Back to Body so that a later press on empty area clears the selection.
        m_DragHandle = PageObjectHandle::Body;
    }
    emit MouseUp(Button, Shift, X, Y);
}

void ctrlGCanvas::picDraw_DblClick()
{
    // Uses the record of the last press rather than a new hit lookup.
    if (!m_MouseDisabled)
        OpenItemEditor(m_LastMouseDownObjectType, m_MouseDownIndex1, m_MouseDownIndex2, m_MouseDownIndex3, true);
    emit MouseDblClick();
}

// --- dragging the selection

std::vector<std::shared_ptr<IPageObject>> ctrlGCanvas::DraggableSelection() const
{
    // Skips null entries and objects that refuse dragging; built anew on each call, so start, mid
    // and stop each see the selection as it is then.
    std::vector<std::shared_ptr<IPageObject>> objects;
    if (!m_Graph)
        return objects;
    for (const std::shared_ptr<IPageObject>& object : m_Graph->SelectedObjects()) {
        if (object && object->CanBeDragged())
            objects.push_back(object);
    }
    return objects;
}

void ctrlGCanvas::DragSelectionStart()
{
    for (const std::shared_ptr<IPageObject>& object : DraggableSelection()) {
        // Fresh copies for each object, so whatever one object does with these arguments does not
        // carry over to the next.
        float xPage = m_LastMouseXPage, yPage = m_LastMouseYPage;
        float xGraph = m_LastMouseXGraph, yGraph = m_LastMouseYGraph;
        qint32 handle = m_DragHandle;
        object->DragStart(xPage, yPage, xGraph, yGraph, handle);
    }
}

void ctrlGCanvas::DragSelectionMid()
{
    for (const std::shared_ptr<IPageObject>& object : DraggableSelection()) {
        float xPage = m_LastMouseXPage, yPage = m_LastMouseYPage;
        float xGraph = m_LastMouseXGraph, yGraph = m_LastMouseYGraph;
        object->DragMid(xPage, yPage, xGraph, yGraph);
        // Each object redraws its dragged shape right after its position is updated.
        object->Draw_Dragged(*this);
    }
}

void ctrlGCanvas::DragSelectionStop()
{
    const std::vector<std::shared_ptr<IPageObject>> dragged = DraggableSelection();
    for (const std::shared_ptr<IPageObject>& object : dragged) {
        float xPage = m_LastMouseXPage, yPage = m_LastMouseYPage;
        float xGraph = m_LastMouseXGraph, yGraph = m_LastMouseYGraph;
        object->DragStop(xPage, yPage, xGraph, yGraph);
    }
    // Objects moved or resized are a change; a drag over nothing draggable is not.
    if (dragged.empty())
        RedrawShownObject();
    else
        ApplyChanges();
}

void ctrlGCanvas::RedrawShownObject()
{
    // Nothing is redrawn when no data-group object is shown.
    if (m_DataGroupObject)
        m_DataGroupObject->UpdateScreen();
}

// --- selection marks

void ctrlGCanvas::DrawSelectionFeedback()
{
    if (!m_Graph)
        return;
    // Old marks are removed before each selected object draws its own again.
    ClearFeedback();
    clsGraphLegend* legend = m_Graph->GraphLegends();
    // A copy: an object's marks must not change the list being walked.
    const std::vector<std::shared_ptr<IPageObject>> selection = m_Graph->SelectedObjects();
    for (const std::shared_ptr<IPageObject>& object : selection) {
        if (!object)
            continue;
        // A hidden object draws no mark but still highlights its series in a visible legend.
        if (IsObjectVisible(object.get()))
            object->Draw_Selected(*this);
        if (legend && legend->Visible()) {
            if (const clsSeries* series = object->OwnerSeries())
                legend->SelectSeries(*this, *series);
        }
    }
}

bool ctrlGCanvas::IsObjectVisible(IPageObject* object)
{
    // A null object counts as visible.
    return object ? object->IsVisible() : true;
}

std::shared_ptr<IPageObject> ctrlGCanvas::GetHitObject(qint32 ObjectType, qint32 Index1, qint32 Index2,
                                                       qint32 Index3) const
{
    // Index3 plays no part: a sub point resolves to its parent point.
    Q_UNUSED(Index3)
    if (!m_Graph)
        return nullptr;
    // Every number is checked here: the series, points and page objects may
    // have been rebuilt since the hit was recorded.
    const auto seriesAt = [this](qint32 i) -> std::shared_ptr<clsSeries> {
        const clsSeriesList& list = m_Graph->SeriesList();
        return i >= 0 && i < list.count() ? list.Series(i) : nullptr;
    };
    const auto pointAt = [&](qint32 i, qint32 j) -> std::shared_ptr<clsSeriesPoint> {
        const std::shared_ptr<clsSeries> series = seriesAt(i);
        return series && j >= 0 && j < series->PointCount() ? series->Point(j) : nullptr;
    };
    // Example: SeriesPointLabel with Index1 2 and Index2 5 gives the label of point 5 of series 2,
    // or null when series 2 has fewer than 6 points.
    switch (ObjectType) {
    case PageObjectType::GraphLegendsGroup: return m_Graph->GraphLegendObject();
    case PageObjectType::GraphLegendsLabel: {
        clsGraphLegend* legend = m_Graph->GraphLegends();
        return legend ? legend->LegendLabel(Index1) : nullptr;
    }
    case PageObjectType::Series: return seriesAt(Index1);
    case PageObjectType::SeriesPoint:
    case PageObjectType::SeriesSubPoint: return pointAt(Index1, Index2);
    case PageObjectType::SeriesPointLabel: {
        const std::shared_ptr<clsSeriesPoint> point = pointAt(Index1, Index2);
        return point ? point->PointLabel() : nullptr;
    }
    case PageObjectType::Text:
    case PageObjectType::Label:
    case PageObjectType::Table:
    // All four vector kinds are looked up among the graph's vector objects by Index1 alone.
    case PageObjectType::Line: return m_Graph->VectorObject(Index1);
    default: return nullptr;
    }
}

void ctrlGCanvas::SetCursorKind(qint32 kind)
{
    // The requested kind is stored as given, but the view only receives kinds 1 to 10; any other
    // value, such as -1, reaches it as 0.
    m_CursorKind = kind;
    if (m_View)
        m_View->SetCursorKind(kind >= 1 && kind <= 10 ? kind : 0);
}

} // namespace sorvala
