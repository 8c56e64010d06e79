/*
 * Keeps track of which keys and mouse buttons are held, by virtual-key code, for whatever asks
 * through IsKeyDown. A clsKeyStateTracker installed as an event filter on the application object
 * records presses and releases in a set. Mouse buttons and Shift, Ctrl and Alt are instead read
 * from the application's live state on each question. One function-local shared pointer holds the
 * current source: SetKeyStateSource replaces it, and KeyStateSource installs a tracker on first
 * use when none is set.
 */
#include "platform/clsKeyStateTracker.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace sorvala {

namespace {

std::shared_ptr<IKeyState>& Source()
{
    // Built on the first call. Replacing the pointer drops this reference to the previous source,
    // so a tracker owned only here is destroyed.
    static std::shared_ptr<IKeyState> source;
    return source;
}

} // namespace

clsKeyStateTracker::clsKeyStateTracker(QObject* parent)
    : QObject(parent)
{
}

qint32 clsKeyStateTracker::VirtualKeyFromQtKey(int qtKey)
{
    // Qt uses the ASCII codes of the capital letters and digits for these keys, and virtual keys
    // use the same values.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same codes
    // The function keys run on from 112: F1 gives 112, F3 gives 114 and F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // 0 means the key is not tracked, and eventFilter skips it.
    default: return 0;
    }
}

bool clsKeyStateTracker::IsKeyDown(qint32 virtualKey) const
{
    switch (virtualKey) {
    // Buttons and modifiers come from the application's current state, so they are right even when
    // their press or release never passed the filter.
    case 1: return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    case 2: return QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
    case 4: return QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton);
    case 16: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    case 17: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    case 18: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    // Any other code is down only while the set holds it. A code that VirtualKeyFromQtKey never
    // produces is therefore always up.
    default: return m_Down.contains(virtualKey);
    }
}

bool clsKeyStateTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const qint32 vk = VirtualKeyFromQtKey(key->key())) {
            // A repeated press inserts a code the set already holds, which changes nothing.
            if (event->type() == QEvent::KeyPress)
                m_Down.insert(vk);
            else if (!key->isAutoRepeat())
                m_Down.remove(vk);
        }
        break;
    }
    // Releases made while another program is active never arrive here, so without clearing, keys
    // would stay down for good.
    case QEvent::ApplicationDeactivate:
        m_Down.clear();
        break;
    default:
        break;
    }
    // Never consumes the event; the base class returns false, so every event still reaches its
    // target.
    return QObject::eventFilter(watched, event);
}

void SetKeyStateSource(std::shared_ptr<IKeyState> source)
{
    Source() = std::move(source);
}

void InstallKeyStateTracker()
{
    auto tracker = std::make_shared<clsKeyStateTracker>();
    // Without an application object the tracker is still made and stored, but it receives no
    // events and only the live button and modifier state answers.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(tracker.get());
    Source() = std::move(tracker);
}

IKeyState& KeyStateSource()
{
    // A source set earlier, a fake included, is used as it is; a tracker is made only while the
    // pointer is empty.
    if (!Source())
        InstallKeyStateTracker();
    return *Source();
}

} // namespace sorvala
