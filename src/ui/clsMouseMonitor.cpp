/*
 * Turns the application's input events into two signals: a button press outside a watched form,
 * and keystrokes as virtual-key codes. EnableHook installs this object as an event filter on the
 * application, and DisableHook removes it. eventFilter reads the m_Enabled, m_Mouse, m_Keyboard
 * and m_Form values that EnableHook sets, and it passes every event on unchanged.
 */
#include "ui/clsMouseMonitor.h"

#include "platform/clsKeyStateTracker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sorvala {

clsMouseMonitor::clsMouseMonitor(QObject* parent) : QObject(parent) {}

clsMouseMonitor::~clsMouseMonitor()
{
    // Removes the filter from the application before the object goes, so no further events reach
    // it.
    DisableHook();
    m_Form = nullptr;
}

void clsMouseMonitor::EnableHook(QWidget* Form, bool MonitorMouse, bool MonitorKeyboard)
{
    // A second call takes the earlier hook down first, so the old filter and settings do not
    // linger.
    if (m_Enabled)
        DisableHook();
    m_Form = Form;
    // With neither kind of input watched no filter is installed, though the hook still counts as
    // enabled.
    if ((MonitorMouse || MonitorKeyboard) && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_Mouse = MonitorMouse;
    m_Keyboard = MonitorKeyboard;
    m_Enabled = true;
}

void clsMouseMonitor::DisableHook()
{
    // Calling it while not enabled does nothing.
    if (!m_Enabled)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_Enabled = false;
}

bool clsMouseMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Input from the window system reaches a window of the program first and
    // then its widgets; taking it at the window sees each event once.
    if (!m_Enabled || !watched->isWindowType())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        if (!m_Mouse || !m_Form
            || (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton))
            break;
        // The press is mapped into the form's coordinates and compared against the form's frame
        // size. Example: with a 300 by 200 frame, a press that maps to (310, 50) is outside, while
        // (300, 200) still counts as inside.
        const QPoint p = m_Form->mapFromGlobal(mouse->globalPosition().toPoint());
        const QSize outer = m_Form->frameGeometry().size();
        if (p.x() < 0 || p.y() < 0 || p.x() > outer.width() || p.y() > outer.height())
            emit ClickNotOver();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!m_Keyboard)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        // clsKeyStateTracker translates the Qt key into a virtual-key code; presses and releases
        // both report, with keyUp telling them apart.
        qint32 code = clsKeyStateTracker::VirtualKeyFromQtKey(key->key());
        bool keyUp = event->type() == QEvent::KeyRelease;
        bool alt = key->modifiers().testFlag(Qt::AltModifier);
        emit KeyPressed(code, keyUp, alt);
        break;
    }
    default: break;
    }
    // The filter never consumes an event, so the watched windows still receive it.
    return QObject::eventFilter(watched, event);
}

} // namespace sorvala
