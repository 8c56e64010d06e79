/*
 * Adapts a Qt widget to serve as the window of a ctrlQGraph. The widget paints the plot's picture
 * over the palette's window colour and tells the plot when it is resized. It turns Qt mouse,
 * wheel, enter and leave events into the plot's own calls, with buttons and modifiers packed as
 * bit codes. A left press followed by a left release inside the widget counts as a click, unless a
 * double click came in between; m_ClickPending tracks this.
 */
#include "rawdata/ctrlQGraphWidget.h"

#include "platform/modDesktopApi.h"
#include "rawdata/ctrlQGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace sorvala {

namespace {

// Buttons as the plot counts them: 1 left, 2 right, 4 middle.
qint16 QGraphButtonBits(Qt::MouseButtons buttons)
{
    qint16 bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

// Keys as the plot counts them: 1 Shift, 2 Ctrl, 4 Alt.
qint16 QGraphShiftBits(Qt::KeyboardModifiers modifiers)
{
    qint16 bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

} // namespace

// This widget is passed as the plot's view, so the plot asks it for its size, pixel ratio and
// repaints.
ctrlQGraphWidget::ctrlQGraphWidget(QWidget* parent) : QWidget(parent), m_Graph(new ctrlQGraph(this, this))
{
    // With mouse tracking on, moves reach mouseMoveEvent even with no button held, so the plot can
    // follow the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole rect itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The plot is repointed at this widget. The destructor points it back at no view, if the plot
// still exists.
ctrlQGraphWidget::ctrlQGraphWidget(ctrlQGraph& graph, QWidget* parent) : QWidget(parent), m_Graph(&graph)
{
    graph.SetView(this);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ctrlQGraphWidget::~ctrlQGraphWidget()
{
    // A plot owned elsewhere may already be gone.
    if (m_Graph)
        m_Graph->SetView(nullptr);
}

QSize ctrlQGraphWidget::ViewSize() const { return size(); }

double ctrlQGraphWidget::DevicePixelRatio() const { return devicePixelRatioF(); }

void ctrlQGraphWidget::RepaintView() { update(); }

QPoint ctrlQGraphWidget::ViewToGlobal(const QPoint& point) const { return mapToGlobal(point); }

double ctrlQGraphWidget::LogicalDpi() const { return logicalDpiY(); }

void ctrlQGraphWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    m_Graph->PaintView(painter);
}

void ctrlQGraphWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot is told its view changed first and then handles the new size, the same order
    // ctrlRawData::Resized uses.
    m_Graph->ViewResized();
    m_Graph->Resized();
}

void ctrlQGraphWidget::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click, and any other press clears it. So a right press between a
    // left press and its release cancels the click.
    m_ClickPending = event->button() == Qt::LeftButton;
    const QPointF p = event->position();
    m_Graph->picGraph_MouseDown(QGraphButtonBits(event->button()), QGraphShiftBits(event->modifiers()),
                                static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void ctrlQGraphWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_Graph->WindowMouseMove();
    const QPointF p = event->position();
    // Moves pass buttons(), every button held, while press and release pass button(), the one that
    // changed.
    m_Graph->picGraph_MouseMove(QGraphButtonBits(event->buttons()), QGraphShiftBits(event->modifiers()),
                                static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void ctrlQGraphWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    m_Graph->picGraph_MouseUp(QGraphButtonBits(event->button()), QGraphShiftBits(event->modifiers()),
                              static_cast<float>(p.x()), static_cast<float>(p.y()));
    // The release must land inside the widget. Dragging out and releasing outside gives MouseUp
    // but no Click.
    if (m_ClickPending && event->button() == Qt::LeftButton && rect().contains(p.toPoint()))
        m_Graph->picGraph_Click();
    m_ClickPending = false;
}

void ctrlQGraphWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is the double click itself.
    m_ClickPending = false;
    if (event->button() == Qt::LeftButton)
        m_Graph->picGraph_DblClick();
}

void ctrlQGraphWidget::wheelEvent(QWheelEvent* event)
{
    // The wheel's buttons go through GetMouseButtonsCode rather than QGraphButtonBits.
    // angleDelta().y() is in eighths of a degree, 120 per notch on a usual wheel.
    m_Graph->WindowMouseWheel(GetMouseButtonsCode(event->buttons()), event->angleDelta().y());
    // Accepting keeps the wheel from also scrolling a parent widget.
    event->accept();
}

void ctrlQGraphWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_Graph->WindowMouseMove();
}

void ctrlQGraphWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_Graph->WindowMouseLeave();
}

} // namespace sorvala
