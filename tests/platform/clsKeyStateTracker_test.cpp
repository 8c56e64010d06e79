/*
 * Checks the key-state tracker in two ways: the static table that turns a Qt key into a
 * virtual-key code, and, once InstallKeyStateTracker has run, the answers IsKeyDown gives by code
 * after key and activation events reach the application. The second test calls
 * SetKeyStateSource(nullptr) both before it installs the tracker and when it ends.
 */
#include "platform/modDesktopApi.h"
#include "platform/clsKeyStateTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The autoRepeat flag is used on a release to show that a repeat release leaves the key down.
void SendKey(QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QObject target;
    QCoreApplication::sendEvent(&target, &event); // every object's events pass the filter
}
} // namespace

TEST(KeyStateTracker, VirtualKeyCodes)
{
    // Letters and digits map to their ASCII codes (Key_A 65, Key_0 48), F1 to F12 map to 112 to
    // 123, and Return and Enter both map to 13. Keys with no code, such as Key_Adiaeresis or
    // Key_unknown, give 0.
    const std::pair<int, qint32> cases[] = {
        {Qt::Key_A, 65}, {Qt::Key_M, 77}, {Qt::Key_T, 84}, {Qt::Key_Z, 90}, {Qt::Key_0, 48},
        {Qt::Key_9, 57}, {Qt::Key_F1, 112}, {Qt::Key_F12, 123}, {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17}, {Qt::Key_Alt, 18}, {Qt::Key_Escape, 27}, {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13}, {Qt::Key_Delete, 46}, {Qt::Key_Left, 37}, {Qt::Key_Down, 40},
        {Qt::Key_unknown, 0}, {Qt::Key_Adiaeresis, 0},
    };
    for (const auto& [key, vk] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(clsKeyStateTracker::VirtualKeyFromQtKey(key), vk);
    }
}

TEST(KeyStateTracker, TracksPressesSeenByTheApplication)
{
    SetKeyStateSource(nullptr);
    InstallKeyStateTracker();
    // Codes follow the table above: 84 is T, 77 is M and 65 is A.
    EXPECT_FALSE(IsKeyDown(84));

    SendKey(QEvent::KeyPress, Qt::Key_T);
    SendKey(QEvent::KeyPress, Qt::Key_M);
    EXPECT_TRUE(IsKeyDown(84));
    EXPECT_TRUE(IsKeyDown(77));
    EXPECT_FALSE(IsKeyDown(65));

    // Auto-repeat sends release/press pairs while the key stays held.
    SendKey(QEvent::KeyRelease, Qt::Key_T, true);
    EXPECT_TRUE(IsKeyDown(84));
    SendKey(QEvent::KeyRelease, Qt::Key_T);
    EXPECT_FALSE(IsKeyDown(84));
    EXPECT_TRUE(IsKeyDown(77));

    // Losing the focus forgets keys whose release another program would see.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    // M was still down after T's release, and it reads up here with no release event of its own.
    EXPECT_FALSE(IsKeyDown(77));

    EXPECT_EQ(GetMouseButtonsCode(), 0); // no button held in this test
    SetKeyStateSource(nullptr);
}
