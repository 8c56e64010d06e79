#include "app/clsApplication.h"
#include "mainwindow/frmMain.h"
#include "platform/clsRegistry.h"
#include "support/FakeScreens.h"
#include "support/ScopedSettingsFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace sorvala;

namespace {
std::array<qint32, 3> Stored()
{
    const auto v = App().Registry().WindowLoadPosition(QStringLiteral("frmMain"), QString(), {0, 0, -1, -1});
    return {v.State, v.Height, v.Width};
}
} // namespace

TEST(frmMainWindowPosition, ShowRestoresAndCloseStoresWhatTheUserLeft)
{
    using V = clsRegistry::WindowValues;
    struct Case {
        const char* label;
        std::vector<V> saves;    // what earlier runs stored, in order
        bool maximised;          // how the window shows
        qint32 heightTwips;      // its normal size after the show
        qint32 widthTwips;
        std::array<qint32, 3> afterClose; // state, height, width stored by the close
    };
    // The designed size (1024 × 720 pixels) in twips depends on the screen's DPI: -1 stands for it.
    const Case cases[] = {
        {"nothing stored: the designed size", {}, false, -1, -1, {0, -1, -1}},
        {"normal", {{0, 0, 9750, 12000}}, false, 9750, 12000, {0, 9750, 12000}},
        {"maximised: the last normal size kept", {{0, 0, 9750, 12000}, {2, 0, 1, 1}}, true, 9750, 12000, {2, 9750, 12000}},
        {"minimised opens normal", {{0, 0, 9750, 12000}, {1, 0, 1, 1}}, false, 9750, 12000, {0, 9750, 12000}},
    };
    // Stored sizes above the window's minimum of 700 x 600 pixels.
    // A screen larger than the window: a restored window is reduced to the work area.
    test::ScopedFakeScreens screens(test::ScopedFakeScreens::SideBySide());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScopedSettingsFolder settings;
        for (const V& save : c.saves)
            App().Registry().WindowSavePosition(QStringLiteral("frmMain"), QString(), save);
        auto window = std::make_unique<frmMain>();
        const auto twips = [&](qint32 pixels, qint32 dpi) { return qRound(pixels * 1440.0 / dpi); };
        const qint32 designedHeight = twips(720, window->logicalDpiY());
        const qint32 designedWidth = twips(1024, window->logicalDpiX());
        window->FormShow();
        EXPECT_EQ(window->isMaximized(), c.maximised);
        EXPECT_FALSE(window->isMinimized());
        if (!c.maximised) {
            EXPECT_EQ(twips(window->height(), window->logicalDpiY()), c.heightTwips < 0 ? designedHeight : c.heightTwips);
            EXPECT_EQ(twips(window->width(), window->logicalDpiX()), c.widthTwips < 0 ? designedWidth : c.widthTwips);
        }
        window->close();
        const std::array<qint32, 3> expected{c.afterClose[0], c.afterClose[1] < 0 ? designedHeight : c.afterClose[1],
                                             c.afterClose[2] < 0 ? designedWidth : c.afterClose[2]};
        EXPECT_EQ(Stored(), expected);
        window.reset();
    }
}
