/*
 * Checks clsMonitors against screen layouts that ScopedFakeScreens sets for one scope. The tests
 * cover which monitor a point, a name or a window belongs to, the virtual screen that spans all
 * monitors, and how CentreForm fits a window into a work area. They also check how clsRegistry
 * restores saved window positions onto monitors that exist. Sizes pass between pixels and twips
 * through twipsX and twipsY.
 */
#include "platform/modDesktopApi.h"
#include "platform/clsMonitors.h"
#include "platform/clsRegistry.h"
#include "support/FakeScreens.h"
#include "support/ScopedSettingsFolder.h"

#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

using namespace sorvala;
using test::ScopedFakeScreens;

namespace {
// Converts with the same TwipsPerPixelX factor the code uses and rounds to the nearest whole twip,
// so the expected values match whatever the factor is.
qint32 twipsX(double pixels) { return static_cast<qint32>(std::nearbyint(pixels * TwipsPerPixelX())); }
qint32 twipsY(double pixels) { return static_cast<qint32>(std::nearbyint(pixels * TwipsPerPixelY())); }
} // namespace

TEST(clsMonitors, PointsNamesAndTheVirtualScreen)
{
    // By the checks below, monitor 1 of this layout ends at x 3840, the virtual screen starts at 0
    // and is 3840 wide, and x 2000 lies on the monitor named HDMI-2.
    ScopedFakeScreens screens(ScopedFakeScreens::SideBySide());
    clsMonitors monitors;
    ASSERT_EQ(monitors.MonitorCount(), 2);
    EXPECT_EQ(monitors.Monitor(0)->MonitorIndex(), 0);
    EXPECT_EQ(monitors.Monitor(1)->WorkRight(), 3840);
    EXPECT_EQ(monitors.Monitor(2), nullptr);

    struct PointCase { qint32 x, y; qint32 expected; };
    // MyMonitorForPoint always returns a monitor. At x 1920 both monitors touch and the later one
    // wins, a point outside every monitor falls back to monitor 0, and y 1040 on the work area's
    // bottom edge still counts as inside.
    const PointCase points[] = {
        {1920, 100, 1}, // on the shared edge: the later monitor
        {5000, 0, 0},   // outside every monitor: the first
        {100, 1040, 0}, // the work area's bottom edge counts
        {3000, 500, 1},
    };
    for (const PointCase& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(monitors.MyMonitorForPoint(p.x, p.y)->MonitorIndex(), p.expected);
    }
    // Unlike MyMonitorForPoint, MonitorForPoint gives null outside every monitor. For a point on
    // the second monitor it returns an object whose name matches but whose MonitorIndex is -1.
    EXPECT_EQ(monitors.MonitorForPoint(5000, 0), nullptr);
    ASSERT_NE(monitors.MonitorForPoint(2000, 10), nullptr);
    EXPECT_EQ(monitors.MonitorForPoint(2000, 10)->MonitorIndex(), -1);
    EXPECT_EQ(monitors.MonitorForPoint(2000, 10)->Name(), QStringLiteral("HDMI-2"));

    struct NameCase { const char* name; qint32 expected; };
    // Names match without regard to case, so "hdmi-2" finds monitor 1 and "Dp-1" finds monitor 0.
    // An unknown name or an empty one gives monitor 0 in this layout.
    const NameCase names[] = {{"hdmi-2", 1}, {"Dp-1", 0}, {"VGA-9", 0}, {"", 0}};
    for (const NameCase& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(monitors.GetMonitorFromName(QString::fromLatin1(n.name))->MonitorIndex(), n.expected);
    }
    EXPECT_EQ(monitors.VirtualScreenLeft(), 0);
    EXPECT_EQ(monitors.VirtualScreenWidth(), 3840);
    // Gives 1 for this layout and 0 in the next test, where the second screen differs in size and
    // depth.
    EXPECT_EQ(monitors.AllMonitorsSame(), 1);
}

TEST(clsMonitors, PrimaryAndVirtualScreenWithAScreenLeftOfThePrimary)
{
    QList<ScreenFacts> list = ScopedFakeScreens::SideBySide();
    list[0].Primary = false;
    list[1].Primary = true;
    // The screen sits left of and above the other one. The virtual screen therefore starts at the
    // least coordinates (-1280, -200), is 1280 + 1920 wide, and runs from -200 down to 1080, which
    // is 1280 high.
    list[1].Geometry = QRect(-1280, -200, 1280, 1024);
    list[1].WorkArea = list[1].Geometry;
    list[1].Depth = 30;
    ScopedFakeScreens screens(list);
    clsMonitors monitors;
    EXPECT_EQ(monitors.VirtualScreenLeft(), -1280);
    EXPECT_EQ(monitors.VirtualScreenTop(), -200);
    EXPECT_EQ(monitors.VirtualScreenWidth(), 1280 + 1920);
    EXPECT_EQ(monitors.VirtualScreenHeight(), 200 + 1080);
    // An unknown name gives the primary monitor, not the first.
    EXPECT_EQ(monitors.GetMonitorFromName(QStringLiteral("nothing"))->MonitorIndex(), 1);
    EXPECT_EQ(monitors.AllMonitorsSame(), 0);
}

TEST(clsMonitors, CentreFormKeepsWindowsWithinTheWorkArea)
{
    struct Case {
        const char* label;
        QRect geometry, work;
        double widthPx, heightPx;
        QRect expected; // the window's outer rectangle in pixels
    };
    // Worked cases. With the left task bar, the work area is 1860 wide from x 60, so x = 60 +
    // (1860 - 1000) / 2 = 490 and y = (1080 - 600) / 2 = 240. A window twice the work width is cut
    // to 1920 and placed at y = (1040 - 500) / 2 = 270. A window taller than the work area is cut
    // to 1050 at top 30 and placed at x = 1920 + (1920 - 800) / 2 = 2480.
    const Case cases[] = {
        {"twice the work width", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 3840, 500, {0, 270, 1920, 500}},
        {"left task bar", {0, 0, 1920, 1080}, {60, 0, 1860, 1080}, 1000, 600, {60 + 430, 240, 1000, 600}},
        {"taller than the work area", {1920, 0, 1920, 1080}, {1920, 30, 1920, 1050}, 800, 2000,
         {1920 + 560, 30, 800, 1050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScreenFacts facts;
        facts.Geometry = c.geometry;
        facts.WorkArea = c.work;
        ScopedFakeScreens screens({facts});
        clsMonitors monitors;
        QWindow window;
        qint32 width = twipsX(c.widthPx);
        qint32 height = twipsY(c.heightPx);
        // width and height are passed by reference; CentreForm writes the cut size back in twips,
        // and the next two checks compare it.
        EXPECT_TRUE(monitors.Monitor(0)->CentreForm(window, width, height));
        EXPECT_EQ(width, twipsX(c.expected.width()));
        EXPECT_EQ(height, twipsY(c.expected.height()));
        EXPECT_EQ(window.frameGeometry(), c.expected);
    }
}

TEST(clsMonitors, RestoredWindowsLandOnAMonitorThatExists)
{
    test::ScopedSettingsFolder settings;
    ScopedFakeScreens screens(ScopedFakeScreens::SideBySide());
    clsMonitors monitors;
    clsRegistry registry;
    const qint32 w = twipsX(800);
    const qint32 h = twipsY(600);
    struct Case { qint32 storedMonitor; qint32 expectedMonitor; };
    // A monitor that is gone (index 2 of two) and a damaged negative index.
    const Case cases[] = {{2, 1}, {-3, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedMonitor);
        // Per the named fields checked in the registry tests, the values are State, Monitor,
        // Height, Width: a normal window 600 high and 800 wide.
        registry.WindowSavePosition(QStringLiteral("frmTest"), QString(), {0, c.storedMonitor, h, w});
        QWindow window;
        window.setGeometry(5, 5, 100, 100);
        registry.WindowLoadPosition(window, QStringLiteral("frmTest"), QString(), monitors);
        const auto m = monitors.Monitor(c.expectedMonitor);
        // The window is centred on the chosen monitor's work area: 560 = (1920 - 800) / 2 from its
        // left edge, and top 220 in this layout.
        EXPECT_EQ(window.frameGeometry(), QRect(m->WorkLeft() + 560, 220, 800, 600));
        EXPECT_EQ(monitors.MonitorForWindow(window)->MonitorIndex(), c.expectedMonitor);
    }

    // Saving a window records the monitor that shows it and its size.
    QWindow onSecond;
    onSecond.setGeometry(2500, 100, 640, 480);
    registry.WindowSavePosition(onSecond, QStringLiteral("frmTest"), QStringLiteral("ID2"), monitors);
    // Monitor 1 comes back because x 2500 lies on the second monitor; the sizes are stored in
    // twips.
    const auto saved = registry.WindowLoadPosition(QStringLiteral("frmTest"), QStringLiteral("ID2"), {});
    EXPECT_EQ(saved.Monitor, 1);
    EXPECT_EQ(saved.Width, twipsX(640));
    EXPECT_EQ(saved.Height, twipsY(480));
    // A window off every screen counts as being on the first.
    QWindow lost;
    lost.setGeometry(9000, 9000, 100, 100);
    EXPECT_EQ(monitors.MonitorForWindow(lost)->MonitorIndex(), 0);
}

TEST(clsMonitors, AMaximisedWindowKeepsThePlaceTheWindowSystemGaveIt)
{
    test::ScopedSettingsFolder settings;
    ScopedFakeScreens screens(ScopedFakeScreens::SideBySide());
    clsMonitors monitors;
    clsRegistry registry;
    registry.WindowSavePosition(QStringLiteral("frmTest"), QString(), {0, 1, twipsY(600), twipsX(800)});
    // This maximised save (state 2) changes the state, but the stored size stays the 800 by 600 of
    // the normal save.
    registry.WindowSavePosition(QStringLiteral("frmTest"), QString(), {2, 1, 1, 1});
    QWindow window;
    window.setGeometry(10, 20, 300, 200);
    registry.WindowLoadPosition(window, QStringLiteral("frmTest"), QString(), monitors);
    EXPECT_TRUE(window.windowStates() & Qt::WindowMaximized);
    // Maximising leaves the geometry the window already had; it is not moved to monitor 1 or
    // resized to the saved size.
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));
}
