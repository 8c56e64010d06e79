#include "platform/clsLockKeyTracker.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>

namespace sorvala {

clsLockKeyTracker::clsLockKeyTracker(QObject* parent)
    : QObject(parent)
{
}

clsLockKeyTracker::~clsLockKeyTracker()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void clsLockKeyTracker::SetIndicators(bool known, bool numLock, bool capsLock)
{
    if (!known) {
        numLock = false;
        capsLock = false;
    }
    if (known == m_Known && numLock == m_NumLock && capsLock == m_CapsLock)
        return;
    m_Known = known;
    m_NumLock = numLock;
    m_CapsLock = capsLock;
    emit Changed();
}

void clsLockKeyTracker::SetInsertMode(bool on)
{
    if (on == m_InsertMode)
        return;
    m_InsertMode = on;
    emit Changed();
}

bool clsLockKeyTracker::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the window first and is then passed on to the focus
    // widget and its parents, each time past this filter: only the window's
    // copy counts, so one press turns the state over once. A key held down
    // repeats without turning it again.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat())
            SetInsertMode(!m_InsertMode);
    }
    return QObject::eventFilter(watched, event);
}

clsLockKeyTracker& LockKeyTracker()
{
    static std::unique_ptr<clsLockKeyTracker> tracker;
    if (!tracker) {
        tracker = std::make_unique<clsLockKeyTracker>();
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(tracker.get());
    }
    return *tracker;
}

} // namespace sorvala
