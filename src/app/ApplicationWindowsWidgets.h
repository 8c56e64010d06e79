/*
 * Declares the widget-backed holder of the splash and main windows. Both are kept as guarded
 * pointers, so the accessors and every method see null once a window has been destroyed.
 */
#pragma once
#include "app/IApplicationWindows.h"

#include "app/frmSplash.h"
#include "mainwindow/frmMain.h"

#include <QPointer>

namespace sorvala {

// The application object's windows: the splash window and the main window.
class ApplicationWindowsWidgets : public IApplicationWindows {
public:
    ~ApplicationWindowsWidgets() override;
    void SplashShow() override;
    void SplashClose() override;
    void SplashStatus(const QString& text) override;
    void MainWindowInit() override;
    void MainWindowShow() override;
    void SetMainWindowCaption(const QString& caption) override;

    // Null before MainWindowInit has run, or after the main window has closed and deleted itself.
    frmMain* MainWindow() const { return m_Main; }
    frmSplash* Splash() const { return m_Splash; }

private:
    QPointer<frmSplash> m_Splash;
    QPointer<frmMain> m_Main;
};

} // namespace sorvala
