// The lock indicators of an X11 keyboard, read through the X keyboard extension
// on the display connection Qt already holds. The X headers come last: their
// macros (None, Bool, Status ...) would clash with Qt's names.
#include "platform/LockKeyPanels.h"

#include "platform/clsLockKeyTracker.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>

#include <cstdint>
#include <cstring>
#include <memory>

#include <X11/XKBlib.h>

namespace sorvala {

namespace {

// XKB's indicator-state event as it arrives on the wire.
struct WireIndicatorNotify {
    std::uint8_t type;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    std::uint32_t time;
    std::uint8_t deviceId;
    std::uint8_t pad1;
    std::uint16_t pad2;
    std::uint32_t state;
    std::uint32_t changed;
};

class X11LockIndicators : public QAbstractNativeEventFilter {
public:
    X11LockIndicators(clsLockKeyTracker& tracker, int eventBase, int numIndex, int capsIndex)
        : m_Tracker(&tracker), m_EventBase(eventBase), m_NumIndex(numIndex), m_CapsIndex(capsIndex)
    {
    }

    void Apply(std::uint32_t state)
    {
        if (!m_Tracker)
            return;
        const auto lit = [state](int index) { return index >= 0 && ((state >> index) & 1U) != 0; };
        m_Tracker->SetIndicators(true, lit(m_NumIndex), lit(m_CapsIndex));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        WireIndicatorNotify event;
        std::memcpy(&event, message, sizeof event);
        if ((event.type & 0x7F) == m_EventBase && event.xkbType == XkbIndicatorStateNotify)
            Apply(event.state);
        return false; // Qt reads the keyboard's events too
    }

private:
    QPointer<clsLockKeyTracker> m_Tracker;
    int m_EventBase;
    int m_NumIndex;
    int m_CapsIndex;
};

std::unique_ptr<X11LockIndicators>& Watcher()
{
    static std::unique_ptr<X11LockIndicators> watcher;
    return watcher;
}

// The index (0..31) of the keyboard's indicator of that name; -1 without one.
int IndicatorIndex(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, False);
    int index = -1;
    Bool lit = False;
    XkbIndicatorMapRec map;
    Bool real = False;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, &index, &lit, &map, &real) || index < 0 || index > 31)
        return -1;
    return index;
}

} // namespace

bool WatchLockIndicators(clsLockKeyTracker& tracker)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
        return false;
    const int numIndex = IndicatorIndex(display, "Num Lock");
    const int capsIndex = IndicatorIndex(display, "Caps Lock");
    if (numIndex < 0 && capsIndex < 0)
        return false;
    // Only the indicator events are asked for: the other events the display
    // connection receives stay as Qt chose them.
    if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                               XkbAllIndicatorsMask))
        return false;
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    if (Watcher())
        app->removeNativeEventFilter(Watcher().get());
    Watcher() = std::make_unique<X11LockIndicators>(tracker, eventBase, numIndex, capsIndex);
    app->installNativeEventFilter(Watcher().get());
    Watcher()->Apply(state);
    return true;
}

} // namespace sorvala
