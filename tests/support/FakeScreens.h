#pragma once
#include "platform/clsMonitors.h"

#include <QList>
#include <memory>

namespace sorvala::test {

// A fixed set of screens in place of the window system's for the life of a scope.
class ScopedFakeScreens {
public:
    explicit ScopedFakeScreens(QList<ScreenFacts> screens)
    {
        struct Source : IScreenSource {
            QList<ScreenFacts> screens;
            QList<ScreenFacts> Screens() const override { return screens; }
        };
        auto source = std::make_shared<Source>();
        source->screens = std::move(screens);
        SetScreenSource(source);
    }
    ~ScopedFakeScreens() { SetScreenSource(nullptr); }
    ScopedFakeScreens(const ScopedFakeScreens&) = delete;
    ScopedFakeScreens& operator=(const ScopedFakeScreens&) = delete;

    // Two 1920 x 1080 screens side by side, the first primary, each with a
    // 40-pixel panel at the bottom.
    static QList<ScreenFacts> SideBySide()
    {
        ScreenFacts first;
        first.Name = QStringLiteral("DP-1");
        first.Primary = true;
        first.Geometry = QRect(0, 0, 1920, 1080);
        first.WorkArea = QRect(0, 0, 1920, 1040);
        ScreenFacts second = first;
        second.Name = QStringLiteral("HDMI-2");
        second.Primary = false;
        second.Geometry = QRect(1920, 0, 1920, 1080);
        second.WorkArea = QRect(1920, 0, 1920, 1040);
        return {first, second};
    }
};

} // namespace sorvala::test
