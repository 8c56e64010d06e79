/*
 * Lays out two panes on either side of a bar inside a container and moves the bar with the mouse.
 * Container installs an event filter whose resize and mouse events drive Resize and the MouseDown,
 * MouseMove, MouseUp sequence. A drag grabs the mouse and follows the global pointer from where it
 * started, either re-laying the panes live or moving a ghost bar until the release. ApplyLimits
 * clamps Position, and m_Proportion holds the position as a fraction, which Resize uses to place
 * the bar when KeepProportion is on. Scroll or ScrollEnd follows each layout.
 */
#include "ui/clsSplit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sorvala {

namespace {

// The bar drawn while dragging with FullDrag off: a one-pixel checkerboard that
// inverts what lies under it, over the container, blind to the mouse.
class SplitGhostBar : public QWidget {
public:
    explicit SplitGhostBar(QWidget* parent) : QWidget(parent)
    {
        // Mouse-transparent, so the container keeps getting the drag's events through the ghost;
        // with no system background, only the pattern is painted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Difference with white inverts the pixels under each dot, so the bar shows on any
        // background.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
    }
};

// Left, right and middle map to bits 1, 2 and 4; for example, left plus middle gives 5.
qint16 SplitButtonCode(Qt::MouseButtons buttons)
{
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Shift, Control and Alt map to 1, 2 and 4.
qint16 SplitShiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

clsSplit::clsSplit(QObject* parent) : QObject(parent) {}

clsSplit::~clsSplit()
{
    // A drag still under way holds the mouse grab, so the grab is released before the splitter
    // goes.
    if (m_Dragging && m_Container)
        m_Container->releaseMouse();
    if (m_Container)
        m_Container->removeEventFilter(this);
    // QPointer yields null once Qt has deleted the ghost, which makes this delete do nothing in
    // that case.
    delete m_Ghost.data();
}

void clsSplit::FullDrag(bool value)
{
    if (value == m_FullDrag)
        return;
    m_FullDrag = value;
    if (value) {
        // Switching to full drag drops the ghost; the next drag without full drag creates a new
        // one.
        delete m_Ghost.data();
        m_Ghost = nullptr;
    }
}

void clsSplit::Orientation(qint32 value)
{
    if (value == m_Orientation)
        return;
    m_Orientation = value;
    Resize();
}

Qt::CursorShape clsSplit::SizeCursor() const
{
    // Orientation 1 drags vertically; any other value drags horizontally.
    return m_Orientation == 1 ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

float clsSplit::Proportion()
{
    // A stored fraction above 1 is clamped first, so 1.2 reads as 100.
    if (m_Proportion > 1.0f)
        m_Proportion = 1.0f;
    return m_Proportion * 100.0f;
}

void clsSplit::Proportion(float value)
{
    // Values outside 0 to 100, and NaN, are ignored.
    if (!(value >= 0.0f && value <= 100.0f))
        return;
    // The value is stored as a fraction; Resize moves the bar by it only while KeepProportion is
    // set.
    m_Proportion = value / 100.0f;
    Resize();
}

void clsSplit::Position(qint32 value)
{
    if (value == m_Position)
        return;
    m_Position = value;
    // The position is clamped first, so the proportion records where the bar actually ends up.
    ApplyLimits();
    UpdateProportion();
    Resize();
}

void clsSplit::Container(QWidget* container)
{
    if (container == m_Container)
        return;
    if (m_Container)
        m_Container->removeEventFilter(this);
    m_Container = container;
    if (container) {
        // Moves over the bar arrive without a button held too.
        container->setMouseTracking(true);
        container->installEventFilter(this);
    }
}

void clsSplit::SplitterSize(qint32 value)
{
    // Negative sizes are ignored.
    if (value < 0 || value == m_SplitterSize)
        return;
    m_SplitterSize = value;
    Resize();
}

qint32 clsSplit::LimitIndex(qint32 index)
{
    // Indexes 1 and 2 map to array slots 0 and 1.
    if (index != 1 && index != 2)
        throw std::out_of_range("clsSplit: a pane size limit takes index 1 or 2");
    return index - 1;
}

qint32 clsSplit::MinimumSize(qint32 index) const
{
    return m_MinimumSize[LimitIndex(index)];
}

void clsSplit::MinimumSize(qint32 index, qint32 value)
{
    qint32& limit = m_MinimumSize[LimitIndex(index)];
    if (value == limit)
        return;
    limit = value;
    Resize();
}

qint32 clsSplit::MaximumSize(qint32 index) const
{
    return m_MaximumSize[LimitIndex(index)];
}

void clsSplit::MaximumSize(qint32 index, qint32 value)
{
    // Unlike the minimum, it does not lay out again; the new limit applies at the next
    // ApplyLimits.
    m_MaximumSize[LimitIndex(index)] = value;
}

bool clsSplit::IsBound() const
{
    return m_Container && m_Pane1 && m_Pane2;
}

void clsSplit::Bind(QWidget* pane1, QWidget* pane2)
{
    // With no container set, pane 1's parent becomes the container.
    if (!m_Container && pane1)
        Container(pane1->parentWidget());
    m_Pane1 = pane1;
    m_Pane2 = pane2;
    for (QWidget* pane : {pane1, pane2}) {
        if (!pane || !m_Container)
            continue;
        if (pane->parentWidget() != m_Container) {
            // Reparenting hides a widget, so the earlier hidden state decides whether it is shown
            // again.
            const bool hidden = pane->isHidden();
            pane->setParent(m_Container);
            if (!hidden)
                pane->show();
        }
        // A pane without a pointer of its own would show the bar's size pointer.
        if (!pane->testAttribute(Qt::WA_SetCursor))
            pane->setCursor(Qt::ArrowCursor);
    }
    Resize();
}

qint32 clsSplit::Extent() const
{
    if (!m_Container)
        return 0;
    // contentsRect leaves out the container's margins, so panes and extent use the inner area.
    const QRect client = m_Container->contentsRect();
    return m_Orientation == 1 ? client.height() : client.width();
}

void clsSplit::ApplyLimits()
{
    // In this order: a later rule wins, so pane 1's minimum has the last word.
    const qint32 e = Extent();
    const qint32 s = m_SplitterSize;
    // Example: extent 400, bar 4, pane 1 maximum 300, pane 2 minimum 120 and position 350. The
    // second rule sets 300, then the third sets 400 - 120 - 4 = 276.
    if (m_MaximumSize[1] >= 1 && e - m_Position - s > m_MaximumSize[1])
        m_Position = e - m_MaximumSize[1] - s;
    if (m_MaximumSize[0] >= 1 && m_Position > m_MaximumSize[0])
        m_Position = m_MaximumSize[0];
    if (m_MinimumSize[1] >= 1 && e - m_Position - s < m_MinimumSize[1])
        m_Position = e - m_MinimumSize[1] - s;
    if (m_MinimumSize[0] >= 1 && m_Position < m_MinimumSize[0])
        m_Position = m_MinimumSize[0];
}

void clsSplit::UpdateProportion()
{
    const qint32 e = Extent();
    // A zero extent keeps the old fraction; the signal goes out either way.
    if (e != 0)
        m_Proportion = static_cast<float>(m_Position) / static_cast<float>(e);
    emit SplitPositionChanged();
}

void clsSplit::Resize()
{
    if (!IsBound())
        return;
    if (m_KeepProportion) {
        // Example: a proportion of 0.25 over an extent of 402 gives 100.5, which rounds to 100
        // (halves go to even).
        m_Position = static_cast<qint32>(std::nearbyint(m_Proportion * static_cast<float>(Extent())));
        ApplyLimits();
    }
    LayoutPanes(false);
}

void clsSplit::LayoutPanes(bool final)
{
    if (IsBound()) {
        const QRect client = m_Container->contentsRect();
        // A negative position, which ApplyLimits can produce when the limits exceed the extent,
        // gives pane 1 zero size.
        const qint32 p = std::max(m_Position, 0);
        if (m_Orientation == 1) {
            m_Pane1->setGeometry(client.left(), client.top(), client.width(), p);
            const qint32 y2 = p + m_SplitterSize;
            // Pane 2 is placed only when space remains after the bar; otherwise it keeps its last
            // geometry.
            if (y2 < client.height())
                m_Pane2->setGeometry(client.left(), client.top() + y2, client.width(), client.height() - y2);
        } else {
            m_Pane1->setGeometry(client.left(), client.top(), p, client.height());
            const qint32 x2 = p + m_SplitterSize;
            if (x2 < client.width())
                m_Pane2->setGeometry(client.left() + x2, client.top(), client.width() - x2, client.height());
        }
    }
    // The signals go out even when the splitter is not bound.
    if (final)
        emit ScrollEnd();
    else
        emit Scroll();
}

QRect clsSplit::GhostRect() const
{
    // The bar's strip at the current position, in container coordinates.
    const QRect client = m_Container->contentsRect();
    if (m_Orientation == 1)
        return QRect(client.left(), client.top() + m_Position, client.width(), m_SplitterSize);
    return QRect(client.left() + m_Position, client.top(), m_SplitterSize, client.height());
}

void clsSplit::ShowGhost()
{
    // Created as a child of the container the first time a drag runs without full drag.
    if (!m_Ghost)
        m_Ghost = new SplitGhostBar(m_Container);
    m_Ghost->setGeometry(GhostRect());
    // Raised each time so it stays above the panes.
    m_Ghost->raise();
    m_Ghost->show();
}

void clsSplit::MouseDown(qint16 Button, qint16 /*Shift*/, float X, float Y, const QPoint& globalPos)
{
    // Only a left press starts a drag.
    if (!IsBound() || Button != 1)
        return;
    bool cancel = false;
    // Handlers get X and Y by reference and can set cancel, and then the drag never starts.
    emit Split(X, Y, cancel);
    if (cancel)
        return;
    m_Dragging = true;
    // The global start point and the start position let DragTo work from offsets, unaffected by
    // the panes moving under the pointer.
    m_DragStart = globalPos;
    m_DragStartPosition = m_Position;
    // The pointer stays with the container for the length of the drag.
    m_Container->grabMouse(SizeCursor());
    if (!m_FullDrag)
        ShowGhost();
}

void clsSplit::DragTo(const QPoint& globalPos)
{
    const QPoint moved = globalPos - m_DragStart;
    // Example: a vertical bar whose drag started at position 120 and global x 500, now at x 530,
    // gives position 150 before the limits apply.
    m_Position = m_DragStartPosition + (m_Orientation == 1 ? moved.y() : moved.x());
    ApplyLimits();
}

void clsSplit::MouseMove(qint16 /*Button*/, qint16 /*Shift*/, float /*X*/, float /*Y*/, const QPoint& globalPos)
{
    if (!IsBound())
        return;
    // The size pointer is set on the container on every move over it; panes keep the pointers
    // given in Bind.
    m_Container->setCursor(SizeCursor());
    if (!m_Dragging)
        return;
    DragTo(globalPos);
    if (m_FullDrag)
        LayoutPanes(false);
    else
        ShowGhost();
}

void clsSplit::MouseUp(qint16 /*Button*/, qint16 /*Shift*/, float /*X*/, float /*Y*/, const QPoint& globalPos)
{
    if (!IsBound() || !m_Dragging)
        return;
    m_Container->releaseMouse();
    // The ghost is hidden, not deleted, so the next drag reuses it.
    if (m_Ghost)
        m_Ghost->hide();
    // The release point decides the final position, even when no move event reported it.
    DragTo(globalPos);
    m_Dragging = false;
    LayoutPanes(true);
    // The proportion and SplitPositionChanged are updated only at the end of a drag, not during
    // it.
    UpdateProportion();
}

bool clsSplit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Container)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // A container resize lays the panes out again and, with KeepProportion, moves the bar to the
    // same fraction.
    case QEvent::Resize: Resize(); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF pos = mouse->position();
        // Only the container's own surface counts; a press a pane ignored and
        // handed on to its parent is not a press on the bar.
        if (!m_Dragging && m_Container->childAt(pos.toPoint()))
            break;
        // Moves report the buttons held; press and release report the one button that changed.
        const qint16 shift = SplitShiftCode(mouse->modifiers());
        const QPoint global = mouse->globalPosition().toPoint();
        const auto x = static_cast<float>(pos.x());
        const auto y = static_cast<float>(pos.y());
        if (event->type() == QEvent::MouseButtonPress)
            MouseDown(SplitButtonCode(mouse->button()), shift, x, y, global);
        else if (event->type() == QEvent::MouseMove)
            MouseMove(SplitButtonCode(mouse->buttons()), shift, x, y, global);
        else
            MouseUp(SplitButtonCode(mouse->button()), shift, x, y, global);
        break;
    }
    default: break;
    }
    // The event is never consumed, so the container and its children still handle it.
    return QObject::eventFilter(watched, event);
}

} // namespace sorvala
