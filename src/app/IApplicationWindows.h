#pragma once
#include <QString>

namespace sorvala {

// What the application object needs of its windows; the gui library implements it
// and registers it at start, tests register fakes that record the calls.
class IApplicationWindows {
public:
    virtual ~IApplicationWindows() = default;
    virtual void SplashShow() = 0;
    virtual void SplashClose() = 0;
    // Shows the text in the splash window when it is visible; lets pending messages run.
    virtual void SplashStatus(const QString& text) = 0;
    virtual void MainWindowInit() = 0;
    virtual void MainWindowShow() = 0;
    virtual void SetMainWindowCaption(const QString& caption) = 0;
};

} // namespace sorvala
