/*
 * Implements the application's window interface with Qt widgets, holding the splash and main
 * windows through guarded pointers. The main window is made once and deletes itself when closed,
 * and the splash is made with it passed in. Calls made once a window has gone do nothing.
 */
#include "app/ApplicationWindowsWidgets.h"


#include "app/frmSplash.h"
#include "mainwindow/frmMain.h"
#include "platform/modPendingMessages.h"

namespace sorvala {

ApplicationWindowsWidgets::~ApplicationWindowsWidgets()
{
    // A QPointer turns null when its window is deleted elsewhere, so deleting through data() skips
    // a window that is already gone.
    delete m_Splash.data();
    delete m_Main.data();
}

void ApplicationWindowsWidgets::SplashShow()
{
    if (!m_Splash)
        m_Splash = new frmSplash(m_Main);
    m_Splash->FormShow();
}

void ApplicationWindowsWidgets::SplashClose()
{
    if (m_Splash)
        m_Splash->close();
}

void ApplicationWindowsWidgets::SplashStatus(const QString& text)
{
    // A hidden or closed splash is left alone, and pending messages then do not run.
    if (!m_Splash || !m_Splash->isVisible())
        return;
    m_Splash->SetProgress(text);
    LetPendingMessagesRun();
}

void ApplicationWindowsWidgets::MainWindowInit()
{
    if (!m_Main) {
        m_Main = new frmMain();
        m_Main->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_Main->FormInit();
}

void ApplicationWindowsWidgets::MainWindowShow()
{
    if (m_Main)
        m_Main->FormShow();
}

void ApplicationWindowsWidgets::SetMainWindowCaption(const QString& caption)
{
    if (m_Main)
        m_Main->setWindowTitle(caption);
}

} // namespace sorvala
