/*
 * Implements the application's window service with Qt widgets, holding each window in a QPointer
 * so that a window deleted elsewhere reads as null. Most windows are made on first need, and calls
 * that forward to a window do nothing once it is gone. MainWindowInit makes the main window, which
 * then becomes the parent of the splash, tool-tip, progress and printer windows made after it.
 * Besides the null checks, the wrappers here add only the busy-pointer count and the choice
 * between a full overview refresh and a partial one.
 */
#include "mainwindow/ApplicationWindowsWidgets.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "app/clsApplication.h"
#include "app/frmSplash.h"
#include "app/modFileDialogs.h"
#include "import/frmImportFiles.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/MenuActionArray.h"
#include "platform/IPrinterService.h"
#include "platform/modPendingMessages.h"
#include "settings/clsApplicationOptions.h"

#include <QGuiApplication>

namespace sorvala {

ApplicationWindowsWidgets::~ApplicationWindowsWidgets()
{
    // Children are deleted before the main window, and any child still alive goes with it; a
    // window deleted earlier has cleared its QPointer, so nothing is deleted twice.
    delete m_Printer.data();
    delete m_ToolTip.data();
    delete m_ImportProgress.data();
    delete m_Splash.data();
    delete m_Main.data();
}

void ApplicationWindowsWidgets::SplashShow()
{
    // Before MainWindowInit, m_Main is null and the splash is a top-level window.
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
    // Status text goes only to a splash window that is showing.
    if (!m_Splash || !m_Splash->isVisible())
        return;
    m_Splash->SetProgress(text);
    LetPendingMessagesRun();
}

void ApplicationWindowsWidgets::MainWindowInit(const std::shared_ptr<clsDataGroupList>& dataGroupList,
                                               const std::shared_ptr<clsDataFileList>& dataFileList)
{
    if (!m_Main) {
        m_Main = new frmMain();
        // The window deletes itself when closed; m_Main then reads as null and the calls below
        // stop forwarding to it.
        m_Main->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Called again for a new session, FormInit runs on the existing window with the new lists.
    m_Main->FormInit(dataGroupList, dataFileList);
}

void ApplicationWindowsWidgets::MainWindowShow(const std::shared_ptr<clsDataFileList>& /*dataFileList*/)
{
    if (m_Main)
        m_Main->FormShow();
}

void ApplicationWindowsWidgets::SetMainWindowCaption(const QString& caption)
{
    if (m_Main)
        m_Main->setWindowTitle(caption);
}

void ApplicationWindowsWidgets::SessionEdited()
{
    if (m_Main)
        m_Main->SessionEdited();
}

bool ApplicationWindowsWidgets::MainWindowLoadSession(const QString& path)
{
    // False also when there is no main window.
    return m_Main && m_Main->LoadSession(path);
}

bool ApplicationWindowsWidgets::ImportFilesGetFiles(std::shared_ptr<clsStringList>& importList,
                                                    std::shared_ptr<clsStringList>& removeList,
                                                    QString& sessionFileName)
{
    // The dialog gets everything it needs through this host: the session MRU list, folder lookups,
    // the application's registry and monitors, and a callback that closes the splash.
    ImportDialogHost host;
    host.sessions = App().MRUListSessions();
    host.nearestFolder = [](const QString& path) { return GetNearestExistingFolder(path); };
    host.desktopFolder = [] { return GetSpecialFolderPath(0); };
    host.documentsFolder = [] { return GetSpecialFolderPath(5); };
    host.closeSplash = [this] { SplashClose(); };
    host.registry = &App().Registry();
    host.monitors = &App().Monitors();
    // Built on the stack for this one call and parented to the main window when there is one.
    frmImportFiles dialog(std::move(host), m_Main);
    return dialog.GetFiles(importList, removeList, sessionFileName);
}

void ApplicationWindowsWidgets::MainWindowMaster_ClearSession()
{
    if (m_Main)
        m_Main->Master_ClearSession();
}

IMenuControlArray* ApplicationWindowsWidgets::DataGroupMenu()
{
    // Both give null without a main window, so callers must check.
    return m_Main ? m_Main->DataGroupMenu() : nullptr;
}

QAction* ApplicationWindowsWidgets::DataGroupMenuSeparator()
{
    return m_Main ? m_Main->DataGroupMenuSeparator() : nullptr;
}

void ApplicationWindowsWidgets::MainWindowActivate()
{
    // Acts only on a visible main window: a minimised one is restored first, then raised and
    // activated.
    QWidget* window = m_Main ? m_Main->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void ApplicationWindowsWidgets::MainWindowUpdateStatus()
{
    if (m_Main)
        m_Main->UpdateStatus();
}

void ApplicationWindowsWidgets::SetStatusPanelText(const QString& text)
{
    if (m_Main)
        m_Main->SetStatusPanelText(text);
}

void ApplicationWindowsWidgets::PopulateIndexOverview(bool fileOverview, bool indexOverview)
{
    if (!m_Main)
        return;
    // The session asks for both after files came or went: what changed is
    // brought up to date, with the same result as refilling both.
    if (fileOverview && indexOverview)
        m_Main->RefreshOverviews(KeyedCollection<clsDataFile>());
    else
        m_Main->PopulateIndexOverview(fileOverview, indexOverview);
}

void ApplicationWindowsWidgets::HoldOverviewRefresh(bool hold)
{
    if (m_Main)
        m_Main->HoldOverviewRefresh(hold);
}

void ApplicationWindowsWidgets::MainWindowBusy(bool busy)
{
    // One pointer for all the holds: a wait that begins inside another (a
    // click let through while the session is cleared) ends without taking
    // the outer one's pointer away. Only the pointer set here is given back.
    if (busy) {
        if (!m_Main)
            return;
        // Example: busy, busy, not busy, not busy sets the wait cursor at the first call and
        // restores it only at the fourth; a further not-busy at zero is ignored.
        if (m_BusyHolds++ == 0)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (m_BusyHolds == 0)
        return;
    if (--m_BusyHolds == 0)
        QGuiApplication::restoreOverrideCursor();
}

void ApplicationWindowsWidgets::MainCanvasApplyChanges()
{
    // A redraw only: the dialog that applied a change has marked the session.
    if (m_Main && m_Main->GCanvas())
        m_Main->GCanvas()->Canvas().RedrawShownObject();
}

// Each of the four Process_ calls passes the changed files or groups straight to the main window.
void ApplicationWindowsWidgets::Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab)
{
    if (m_Main)
        m_Main->Process_DataFilesAdded(files, selectTab);
}

void ApplicationWindowsWidgets::Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    if (m_Main)
        m_Main->Process_DataFilesRemoved(files);
}

void ApplicationWindowsWidgets::Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups)
{
    if (m_Main)
        m_Main->Process_DataGroupsAdded(groups);
}

void ApplicationWindowsWidgets::Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups)
{
    if (m_Main)
        m_Main->Process_DataGroupsRemoved(groups);
}

bool ApplicationWindowsWidgets::PrinterDoPrint(QString& printerName)
{
    // Made once and kept; its host lambdas read the printer list and the current printer from the
    // application each time the chooser calls them.
    if (!m_Printer) {
        clsPrinterChooser::Host host;
        host.Printers = [] { return AvailablePrinters(); };
        host.CurrentPrinter = [] { return App().CurrentPrinter().DeviceName; };
        host.SetCurrentPrinter = [](const QString& name) {
            // The entry is local and dropped after the call; only the call's result goes back.
            PrinterEntry printer;
            return App().Printer_SetCurrentPrinter(name, printer);
        };
        // With no main window yet, the chooser has no parent.
        m_Printer = new frmPrinter(App().Opts(), std::move(host), m_Main);
    }
    return m_Printer->DoPrint(printerName);
}

} // namespace sorvala
