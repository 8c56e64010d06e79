#pragma once
#include "foundation/KeyedCollection.h"

#include <QList>
#include <QString>
#include <memory>

class QAction;

namespace sorvala {

class IMenuControlArray;
class clsDataFile;
class clsDataFileList;
class clsDataGroup;
class clsDataGroupList;
class clsSeriesPoint;
class clsStringList;

// What the application object needs of its windows; the gui library implements it
// and registers it at start, tests register fakes that record the calls. A window
// that does not exist yet answers as absent: its calls do nothing, its questions
// give the "nothing chosen" answer.
class IApplicationWindows {
public:
    virtual ~IApplicationWindows() = default;

    // --- splash window
    virtual void SplashShow() = 0;
    virtual void SplashClose() = 0;
    // Shows the text in the splash window when it is visible; lets pending messages run.
    virtual void SplashStatus(const QString& text) = 0;

    // --- main window
    // Binds the main window to the master group and file lists (made on the first call).
    virtual void MainWindowInit(const std::shared_ptr<clsDataGroupList>& dataGroupList,
                                const std::shared_ptr<clsDataFileList>& dataFileList) = 0;
    virtual void MainWindowShow(const std::shared_ptr<clsDataFileList>& dataFileList) = 0;
    virtual void SetMainWindowCaption(const QString& caption) = 0;
    // The session was marked changed by an edit it keeps (which may still
    // be under way): the main window's pages that keep a result check it.
    virtual void SessionEdited() {}
    // Loads a session through the application object, with the main window's own
    // question before a modified session is cleared and its own failure message;
    // true when the session loaded (false when the user kept the current one or
    // the load failed, and without a main window).
    virtual bool MainWindowLoadSession(const QString& path) = 0;
    virtual void MainWindowUpdateStatus() = 0;
    // Restores the main window when minimised and brings it to the front.
    virtual void MainWindowActivate() {}
    // The first panel of the main window's status bar.
    virtual void SetStatusPanelText(const QString& text) = 0;
    virtual void Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab) = 0;
    virtual void Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files) = 0;
    // A tab for each new data group; the tabs of removed groups go.
    virtual void Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups) = 0;
    virtual void Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups) = 0;
    // The main window's menu of data groups (its items and the separator before
    // them); null without a main window.
    virtual IMenuControlArray* DataGroupMenu() { return nullptr; }
    virtual QAction* DataGroupMenuSeparator() { return nullptr; }
    virtual void PopulateIndexOverview(bool fileOverview, bool indexOverview) = 0;
    // While held, what files coming or going asks of the overviews waits: they
    // are brought up to date once, when the last hold ends. Holds nest.
    virtual void HoldOverviewRefresh(bool hold) { Q_UNUSED(hold) }
    virtual void MainWindowMaster_ClearSession() = 0;
    // The busy pointer over the main window (true) or the default pointer
    // (false). Holds nest: the pointer is the busy one from the first true
    // until the false that ends the last hold; a false without a hold does
    // nothing.
    virtual void MainWindowBusy(bool busy) = 0;
    // Redraws what the main window's page canvas shows (the Apply of a property
    // dialog); nothing without a main window.
    virtual void MainCanvasApplyChanges() {}

    // --- import dialog: true when the user confirmed; the lists and the session
    // file name are filled as chosen.
    virtual bool ImportFilesGetFiles(std::shared_ptr<clsStringList>& importList,
                                     std::shared_ptr<clsStringList>& removeList, QString& sessionFileName) = 0;

    // --- import-progress window
    // Keeps the program's import-progress window at hand.
    virtual void ImportProgressKeep() = 0;
    virtual void ImportProgressFormInit(const std::shared_ptr<clsDataFileList>& dataFileList) = 0;
    virtual void ImportProgressMaster_ClearSession() = 0;
    virtual void ImportProgressRelease() = 0;

    // --- tool-tip window
    virtual bool ToolTipExists() const = 0;
    // Makes the tool-tip window (shown modeless, owned by the main window).
    virtual void ToolTipCreate() = 0;
    virtual void ToolTipShow(const QString& text, qint32& x, qint32& y) = 0;
    virtual void ToolTipMove(qint32& x, qint32& y) = 0;
    virtual void ToolTipHide() = 0;
    virtual void ToolTipMaster_ClearSession() = 0;
    virtual void ToolTipRelease() = 0;

    // --- progress window of long exports (absent: nothing happens)
    // The message under the caption (the window appears when hidden).
    virtual void ProgressMessage(const QString& caption, const QString& message)
    {
        Q_UNUSED(caption) Q_UNUSED(message)
    }
    // The bar from 0 to maximum under the caption and title.
    virtual void ProgressBar(const QString& caption, const QString& title, qint32 maximum)
    {
        Q_UNUSED(caption) Q_UNUSED(title) Q_UNUSED(maximum)
    }
    // The bar's value; the window shows it at most ten times a second, and
    // always when it reaches the maximum.
    virtual void ProgressValue(qint32 value) { Q_UNUSED(value) }
    virtual void ProgressClose() {}

    // --- raw-data tool tip and printer chooser
    // The small raw-data plot of the points' test steps at screen pixel (x, y);
    // subPoint picks one value of the first point (-1 none).
    virtual void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y,
                                  qint32 subPoint, float heightMin, float heightMax)
    {
        Q_UNUSED(points) Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(subPoint) Q_UNUSED(heightMin) Q_UNUSED(heightMax)
    }
    // The printer chooser: true when the user chose to print; printerName is
    // the chosen printer. Without a chooser nothing is printed.
    virtual bool PrinterDoPrint(QString& printerName)
    {
        Q_UNUSED(printerName)
        return false;
    }
};

// The main window's busy pointer for as long as the hold lives, whatever ends
// its scope (a return, an exception); nests with every other hold.
class MainWindowBusyHold {
public:
    explicit MainWindowBusyHold(IApplicationWindows* windows) : m_Windows(windows)
    {
        if (m_Windows)
            m_Windows->MainWindowBusy(true);
    }
    ~MainWindowBusyHold()
    {
        if (m_Windows)
            m_Windows->MainWindowBusy(false);
    }
    MainWindowBusyHold(const MainWindowBusyHold&) = delete;
    MainWindowBusyHold& operator=(const MainWindowBusyHold&) = delete;

private:
    IApplicationWindows* m_Windows;
};

} // namespace sorvala
