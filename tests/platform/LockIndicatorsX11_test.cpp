// The lock indicators of a real X server: this program starts its own Xvfb on a
// display number the server picks itself, runs Qt on it through the xcb
// platform, presses the lock keys through XTest and watches the status panels.
// Without Xvfb the test is skipped and says why.
#include "LockPanelText.h"
#include "platform/LockKeyPanels.h"
#include "platform/clsLockKeyTracker.h"

#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace sorvala;

namespace {

// The private X server of this run.
struct XServer {
    pid_t pid = -1;
    QByteArray display; // ":N" once it runs
    QString whyNot;     // why there is none

    void Start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            whyNot = QStringLiteral("Xvfb is not installed (package xvfb)");
            return;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            whyNot = QStringLiteral("no pipe for Xvfb's display number");
            return;
        }
        const QByteArray path = program.toLocal8Bit();
        const QByteArray fd = QByteArray::number(ready[1]);
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // Xvfb writes the display number it took to the pipe once it listens.
            execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
                  "640x480x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid < 0) {
            close(ready[0]);
            whyNot = QStringLiteral("Xvfb could not be started");
            return;
        }
        QByteArray number;
        pollfd wait{ready[0], POLLIN, 0};
        while (poll(&wait, 1, 30000) > 0) {
            char buffer[16];
            const ssize_t got = read(ready[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, got);
            if (number.contains('\n'))
                break;
        }
        close(ready[0]);
        number = number.trimmed();
        if (number.isEmpty()) {
            Stop();
            whyNot = QStringLiteral("Xvfb did not report a display within 30 s");
            return;
        }
        display = ':' + number;
    }

    void Stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

XServer& Server()
{
    static XServer server;
    return server;
}

} // namespace

// Caps Lock and Num Lock pressed on the server's keyboard light CAPS and NUM,
// and a second Caps Lock puts CAPS out; the panels are known from the start.
TEST(LockIndicatorsX11, RealLockKeysLightThePanels)
{
    if (Server().display.isEmpty())
        GTEST_SKIP() << Server().whyNot.toStdString();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    clsLockKeyTracker tracker;
    QStatusBar bar;
    AddLockKeyPanels(bar, tracker);
    ASSERT_TRUE(WatchLockIndicators(tracker));
    EXPECT_EQ(test::LockPanelText(bar, "barInfoPanel2"), QStringLiteral("NUM off"));
    EXPECT_EQ(test::LockPanelText(bar, "barInfoPanel3"), QStringLiteral("CAPS off"));

    // A keyboard of its own, as another client of the server.
    Display* keyboard = XOpenDisplay(Server().display.constData());
    ASSERT_NE(keyboard, nullptr);
    const auto tap = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(keyboard, symbol);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(keyboard, code, True, 0);
        XTestFakeKeyEvent(keyboard, code, False, 0);
        XFlush(keyboard);
    };
    struct Step {
        const char* what;
        KeySym key;
        const char* num;
        const char* caps;
    };
    const Step steps[] = {
        {"Caps Lock", XK_Caps_Lock, "NUM off", "CAPS on"},
        {"Num Lock", XK_Num_Lock, "NUM on", "CAPS on"},
        {"Caps Lock again", XK_Caps_Lock, "NUM on", "CAPS off"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QSignalSpy changed(&tracker, &clsLockKeyTracker::Changed);
        tap(step.key);
        ASSERT_TRUE(changed.wait(60000)) << "no indicator change reached the program";
        EXPECT_EQ(test::LockPanelText(bar, "barInfoPanel2"), QLatin1String(step.num));
        EXPECT_EQ(test::LockPanelText(bar, "barInfoPanel3"), QLatin1String(step.caps));
    }
    XCloseDisplay(keyboard);
}

int main(int argc, char** argv)
{
    test::PrepareIsolatedEnvironment();
    Server().Start();
    if (!Server().display.isEmpty()) {
        qputenv("DISPLAY", Server().display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XAUTHORITY");
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        test::InstallStrictResponders();
        result = RUN_ALL_TESTS();
    }
    Server().Stop();
    return result;
}
