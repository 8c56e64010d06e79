#include "LockPanelText.h"
#include "platform/LockKeyPanels.h"
#include "platform/clsLockKeyTracker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace sorvala;

// NUM, CAPS and INS follow a tracker fed key presses and the desktop's
// indicator changes: the lock panels stay empty while the desktop cannot say;
// one press of Insert turns INS over once however many widgets the press
// passes, and a held key's repeats do not.
TEST(LockKeyPanels, FollowKeysAndIndicators)
{
    clsLockKeyTracker tracker;
    qApp->installEventFilter(&tracker);
    QMainWindow window;
    auto* edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    QStatusBar* bar = window.statusBar();
    AddLockKeyPanels(*bar, tracker);
    window.show();
    edit->setFocus();
    ASSERT_TRUE(window.windowHandle());

    const auto press = [&](bool autoRepeat) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), autoRepeat);
        // As the desktop delivers a key: to the window, which passes it on to
        // the focus widget and, unaccepted, to its parents.
        QApplication::sendEvent(window.windowHandle(), &event);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* num;
        const char* caps;
        const char* ins;
    };
    const Step steps[] = {
        {"at start", [] {}, "", "", "INS off"},
        {"Insert pressed", [&] { press(false); }, "", "", "INS on"},
        {"Insert held (repeat)", [&] { press(true); }, "", "", "INS on"},
        {"Insert pressed again", [&] { press(false); }, "", "", "INS off"},
        {"indicators: Num Lock lit", [&] { tracker.SetIndicators(true, true, false); }, "NUM on", "CAPS off",
         "INS off"},
        {"indicators: Caps Lock lit too", [&] { tracker.SetIndicators(true, true, true); }, "NUM on", "CAPS on",
         "INS off"},
        {"indicators: Num Lock out", [&] { tracker.SetIndicators(true, false, true); }, "NUM off", "CAPS on",
         "INS off"},
        {"Insert typed into the field", [&] { QTest::keyClick(window.windowHandle(), Qt::Key_Insert); }, "NUM off",
         "CAPS on", "INS on"},
        {"indicators no longer known", [&] { tracker.SetIndicators(false, true, true); }, "", "", "INS on"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(test::LockPanelText(*bar, "barInfoPanel2"), QLatin1String(step.num));
        EXPECT_EQ(test::LockPanelText(*bar, "barInfoPanel3"), QLatin1String(step.caps));
        EXPECT_EQ(test::LockPanelText(*bar, "barInfoPanel4"), QLatin1String(step.ins));
    }
    EXPECT_FALSE(tracker.CapsLock()); // unknown is never "on"
    qApp->removeEventFilter(&tracker);
}
