#pragma once
#include "app/IApplicationWindows.h"
#include "datafile/clsDataFile.h"
#include "foundation/clsStringList.h"

#include <QStringList>
#include <functional>

namespace sorvala::test {

// Records what the application object asks of its windows, one line per call,
// and answers the import dialog with what a test put ready.
class RecordingWindows : public IApplicationWindows {
public:
    QStringList calls;
    QStringList statusTexts;
    bool splashVisible = false;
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

    void SplashShow() override { calls << "SplashShow"; splashVisible = true; }
    void SplashClose() override { calls << "SplashClose"; splashVisible = false; }
    void SplashStatus(const QString& text) override
    {
        if (splashVisible)
            calls << QStringLiteral("Status ") + text;
    }
    void MainWindowInit(const std::shared_ptr<clsDataFileList>& list) override
    {
        calls << (list ? QStringLiteral("MainWindowInit") : QStringLiteral("MainWindowInit without list"));
    }
    void MainWindowShow(const std::shared_ptr<clsDataFileList>&) override { calls << "MainWindowShow"; }
    void SetMainWindowCaption(const QString& caption) override { calls << QStringLiteral("Caption ") + caption; }
    void MainWindowLoadSession(const QString& path) override
    {
        calls << QStringLiteral("LoadSession ") + path;
        if (onLoadSession)
            onLoadSession();
    }
    void MainWindowUpdateStatus() override { calls << "UpdateStatus"; }
    void SetStatusPanelText(const QString& text) override { statusTexts << text; }
    void Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab) override
    {
        calls << QStringLiteral("Process_DataFilesAdded %1 %2").arg(files.Count()).arg(selectTab);
    }
    void Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files) override
    {
        calls << QStringLiteral("Process_DataFilesRemoved %1").arg(files.Count());
    }
    void PopulateIndexOverview(bool a, bool b) override { calls << QStringLiteral("PopulateIndexOverview %1 %2").arg(a).arg(b); }
    void MainWindowMaster_ClearSession() override { calls << "Main Master_ClearSession"; }
    void MainWindowBusy(bool busy) override { calls << (busy ? "Busy" : "NotBusy"); }
    bool ImportFilesGetFiles(std::shared_ptr<clsStringList>& importList, std::shared_ptr<clsStringList>& removeList,
                             QString& sessionFileName) override
    {
        calls << "GetFiles";
        if (!dialogConfirms)
            return false;
        importList = std::make_shared<clsStringList>();
        for (const QString& p : dialogImport)
            importList->AddStr(p);
        removeList = std::make_shared<clsStringList>();
        for (const QString& p : dialogRemove)
            removeList->AddStr(p);
        sessionFileName = dialogSession;
        return true;
    }
    void ImportProgressKeep() override { calls << "ImportProgressKeep"; }
    void ImportProgressFormInit(const std::shared_ptr<clsDataFileList>&) override { calls << "ImportProgress FormInit"; }
    void ImportProgressMaster_ClearSession() override { calls << "ImportProgress Master_ClearSession"; }
    void ImportProgressRelease() override { released("ImportProgressRelease"); }
    bool ToolTipExists() const override { return toolTip; }
    void ToolTipCreate() override { calls << "ToolTipCreate"; toolTip = true; }
    void ToolTipShow(const QString& text, qint32& x, qint32& y) override
    {
        calls << QStringLiteral("ToolTipShow %1 %2 %3").arg(text).arg(x).arg(y);
    }
    void ToolTipMove(qint32& x, qint32& y) override { calls << QStringLiteral("ToolTipMove %1 %2").arg(x).arg(y); }
    void ToolTipHide() override { calls << "ToolTipHide"; }
    void ToolTipMaster_ClearSession() override { calls << "ToolTip Master_ClearSession"; }
    void ToolTipRelease() override { released("ToolTipRelease"); toolTip = false; }

private:
    void released(const QString& what)
    {
        calls << what;
        if (onRelease)
            onRelease(what);
    }
};

} // namespace sorvala::test
