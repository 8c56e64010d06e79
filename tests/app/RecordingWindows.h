/*
 * Stands in for the application object's windows in tests. Each call it gets becomes one text line
 * in calls, and the onCall hook sees that line as it is added. SplashStatus only records while the
 * splash is shown, and ToolTipExists reports the state that ToolTipCreate and ToolTipRelease set.
 * Status panel texts go to statusTexts and canvas redraws go to a counter, so neither shows up in
 * calls. ImportFilesGetFiles answers with the dialog fields a test fills in beforehand. The two
 * Release methods also run onRelease, and MainWindowLoadSession runs onLoadSession.
 */
#pragma once
#include "settings/IApplicationWindows.h"
#include "settings/clsMRUList.h"
#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroup.h"
#include "foundation/clsStringList.h"

#include <QStringList>
#include <functional>

namespace sorvala::test {

// Records what the application object asks of its windows, one line per call,
// and answers the import dialog with what a test put ready.
class RecordingWindows : public IApplicationWindows {
public:
    // Every recorded call as one line, in the order the calls came; a test compares these lines
    // against the sequence it expects.
    QStringList calls;
    // Status panel texts are kept here and never in calls, so frequent status updates do not
    // clutter the call sequence.
    QStringList statusTexts;
    // Set by SplashShow and cleared by SplashClose; a status sent while no splash is shown is
    // dropped.
    bool splashVisible = false;
    // Backs ToolTipExists. It turns true on ToolTipCreate and false on ToolTipRelease.
    bool toolTip = false;
    // The import dialog's answer: confirmed, the files to import and remove, a session.
    bool dialogConfirms = false;
    QStringList dialogImport;
    QStringList dialogRemove;
    QString dialogSession;
    // Runs when the application object releases the windows it owns.
    std::function<void(const QString&)> onRelease;
    // Runs when the main window is asked to load a session.
    std::function<void()> onLoadSession;

    void SplashShow() override { record("SplashShow"); splashVisible = true; }
    void SplashClose() override { record("SplashClose"); splashVisible = false; }
    void SplashStatus(const QString& text) override
    {
        // Status text sent before SplashShow or after SplashClose leaves no line, so a test can
        // see which texts reached a visible splash.
        if (splashVisible)
            record(QStringLiteral("Status ") + text);
    }
    void MainWindowInit(const std::shared_ptr<clsDataGroupList>& groups, const std::shared_ptr<clsDataFileList>& list) override
    {
        // The line shows whether both lists came in; a missing group list or file list gives the
        // longer line.
        record((groups && list ? QStringLiteral("MainWindowInit") : QStringLiteral("MainWindowInit without list")));
    }
    void MainWindowShow(const std::shared_ptr<clsDataFileList>&) override { record("MainWindowShow"); }
    void SetMainWindowCaption(const QString& caption) override { record(QStringLiteral("Caption ") + caption); }
    // Records the path and then runs the hook before answering, so the hook can check or change
    // state mid-load. The answer is true whatever the hook does.
    bool MainWindowLoadSession(const QString& path) override
    {
        record(QStringLiteral("LoadSession ") + path);
        if (onLoadSession)
            onLoadSession();
        return true;
    }
    void MainWindowUpdateStatus() override { record("UpdateStatus"); }
    void SetStatusPanelText(const QString& text) override { statusTexts << text; }
    // The count and the flag go into the line as numbers; two files with the tab selected give
    // "Process_DataFilesAdded 2 1".
    void Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab) override
    {
        record(QStringLiteral("Process_DataFilesAdded %1 %2").arg(files.Count()).arg(selectTab));
    }
    void Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files) override
    {
        record(QStringLiteral("Process_DataFilesRemoved %1").arg(files.Count()));
    }
    void Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups) override
    {
        record(QStringLiteral("Process_DataGroupsAdded %1").arg(groups.Count()));
    }
    void Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups) override
    {
        record(QStringLiteral("Process_DataGroupsRemoved %1").arg(groups.Count()));
    }
    // The data-group menu, when a test gives one.
    IMenuControlArray* groupMenu = nullptr;
    // Null unless a test sets groupMenu, so code under test meets both the present and the absent
    // menu.
    IMenuControlArray* DataGroupMenu() override { return groupMenu; }
    void PopulateIndexOverview(bool a, bool b) override { record(QStringLiteral("PopulateIndexOverview %1 %2").arg(a).arg(b)); }
    void MainWindowMaster_ClearSession() override { record("Main Master_ClearSession"); }
    // One word per state, so a busy span shows up as a Busy line and a NotBusy line around the
    // calls made in between.
    void MainWindowBusy(bool busy) override { record((busy ? "Busy" : "NotBusy")); }
    // Counted, not recorded: a property dialog's Apply redraws the main page.
    int mainCanvasApplyChanges = 0;
    void MainCanvasApplyChanges() override { ++mainCanvasApplyChanges; }
    void ProgressMessage(const QString& caption, const QString& message) override
    {
        record(QStringLiteral("ProgressMessage %1 | %2").arg(caption, message));
    }
    void ProgressBar(const QString& caption, const QString& title, qint32 maximum) override
    {
        record(QStringLiteral("ProgressBar %1 | %2 | %3").arg(caption, title).arg(maximum));
    }
    void ProgressValue(qint32 value) override { record(QStringLiteral("ProgressValue %1").arg(value)); }
    void ProgressClose() override { record("ProgressClose"); }
    bool ImportFilesGetFiles(std::shared_ptr<clsStringList>& importList, std::shared_ptr<clsStringList>& removeList,
                             QString& sessionFileName) override
    {
        // The call is recorded even when cancelled, so a test can tell that the dialog was asked.
        record("GetFiles");
        // On cancel, importList, removeList and sessionFileName are left as they came in.
        if (!dialogConfirms)
            return false;
        // Fresh lists are made on each confirmed call and replace what the caller's pointers held;
        // an empty dialogImport still gives a non-null, empty list.
        importList = std::make_shared<clsStringList>();
        for (const QString& p : dialogImport)
            importList->AddStr(p);
        removeList = std::make_shared<clsStringList>();
        for (const QString& p : dialogRemove)
            removeList->AddStr(p);
        sessionFileName = dialogSession;
        return true;
    }
    void ImportProgressKeep() override { record("ImportProgressKeep"); }
    void ImportProgressFormInit(const std::shared_ptr<clsDataFileList>&) override { record("ImportProgress FormInit"); }
    void ImportProgressMaster_ClearSession() override { record("ImportProgress Master_ClearSession"); }
    // Goes through released, so onRelease runs after the line is in calls.
    void ImportProgressRelease() override { released("ImportProgressRelease"); }
    bool ToolTipExists() const override { return toolTip; }
    void ToolTipCreate() override { record("ToolTipCreate"); toolTip = true; }
    void ToolTipShow(const QString& text, qint32& x, qint32& y) override
    {
        record(QStringLiteral("ToolTipShow %1 %2 %3").arg(text).arg(x).arg(y));
    }
    void ToolTipMove(qint32& x, qint32& y) override { record(QStringLiteral("ToolTipMove %1 %2").arg(x).arg(y)); }
    void ToolTipHide() override { record("ToolTipHide"); }
    void ToolTipMaster_ClearSession() override { record("ToolTip Master_ClearSession"); }
    // toolTip is cleared after onRelease runs, so the callback still sees the tool tip as
    // existing.
    void ToolTipRelease() override { released("ToolTipRelease"); toolTip = false; }

    // Runs at every recorded call, with its line.
    std::function<void(const QString&)> onCall;

private:
    // The line is appended before onCall runs, so the callback already finds its own line at the
    // end of calls.
    void record(const QString& line)
    {
        calls << line;
        if (onCall)
            onCall(line);
    }
    // Release calls are recorded like any other call and then also handed to onRelease, with the
    // same text as the line.
    void released(const QString& what)
    {
        record(what);
        if (onRelease)
            onRelease(what);
    }
};

} // namespace sorvala::test
