// The mouse monitor: presses outside the watched form and keystrokes in the
// program's windows, as the window system delivers them.
#include "ui/clsMouseMonitor.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

struct MonitorScene {
    QWidget form;
    QWidget other;
    clsMouseMonitor monitor;
    int outside = 0;
    QStringList keys;

    MonitorScene()
    {
        form.setGeometry(100, 100, 200, 150);
        other.setGeometry(400, 100, 200, 150);
        form.show();
        other.show();
        QObject::connect(&monitor, &clsMouseMonitor::ClickNotOver, [this] { ++outside; });
        QObject::connect(&monitor, &clsMouseMonitor::KeyPressed, [this](qint32& code, bool& up, bool& alt) {
            keys << QStringLiteral("%1 %2 %3").arg(code).arg(up ? "up" : "down").arg(alt ? "alt" : "-");
        });
    }
};

} // namespace

TEST(clsMouseMonitor, PressesOutsideTheWatchedForm)
{
    MonitorScene s;
    s.monitor.EnableHook(&s.form, true, false);
    EXPECT_TRUE(s.monitor.Enabled());
    QTest::mouseClick(s.other.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(s.outside, 1);
    QTest::mouseClick(s.form.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(s.form.windowHandle(), Qt::LeftButton, {}, QPoint(199, 149));
    EXPECT_EQ(s.outside, 1);
    QTest::mouseClick(s.other.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(s.other.windowHandle(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(s.outside, 3);
    // Keystrokes are not watched here.
    QTest::keyClick(s.form.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(s.keys.isEmpty());

    // A second EnableHook replaces the first: still one report per press.
    s.monitor.EnableHook(&s.form, true, false);
    QTest::mouseClick(s.other.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(s.outside, 4);

    s.monitor.DisableHook();
    EXPECT_FALSE(s.monitor.Enabled());
    QTest::mouseClick(s.other.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(s.outside, 4);
}

TEST(clsMouseMonitor, KeystrokesInTheProgramsWindows)
{
    MonitorScene s;
    s.monitor.EnableHook(&s.form, false, true);
    QTest::keyPress(s.other.windowHandle(), Qt::Key_A);
    QTest::keyRelease(s.other.windowHandle(), Qt::Key_A);
    // With Alt held: Alt's own press comes first.
    QTest::keyPress(s.form.windowHandle(), Qt::Key_F5, Qt::AltModifier);
    QTest::keyRelease(s.form.windowHandle(), Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(s.keys, (QStringList{"65 down -", "65 up -", "18 down alt", "116 down alt", "116 up alt", "18 up -"}))
        << s.keys.join(u'|').toStdString();
    // Presses are not watched here.
    QTest::mouseClick(s.other.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(s.outside, 0);

    // Gone with the monitor: nothing reaches a destroyed one.
    s.keys.clear();
    {
        clsMouseMonitor other;
        other.EnableHook(&s.form, true, true);
    }
    QTest::keyClick(s.form.windowHandle(), Qt::Key_B);
    EXPECT_EQ(s.keys, (QStringList{"66 down -", "66 up -"}));
}
