#pragma once
#include "settings/IApplicationWindows.h"

#include "app/frmSplash.h"
#include "import/frmFileImportProgress.h"
#include "mainwindow/frmMain.h"
#include "output/frmPrinter.h"
#include "output/modExportData.h"
#include "ui/frmProgress.h"
#include "ui/frmToolTip.h"

#include <QPointer>
#include <functional>

namespace sorvala {

// The application object's windows: the splash window, the main window and the
// tool-tip window and the import-progress window. The import dialog is not built
// yet: its calls behave as for a window that does not exist.
class ApplicationWindowsWidgets : public IApplicationWindows {
public:
    ~ApplicationWindowsWidgets() override;
    void SplashShow() override;
    void SplashClose() override;
    void SplashStatus(const QString& text) override;

    void MainWindowInit(const std::shared_ptr<clsDataGroupList>& dataGroupList,
                        const std::shared_ptr<clsDataFileList>& dataFileList) override;
    void MainWindowShow(const std::shared_ptr<clsDataFileList>& dataFileList) override;
    void SetMainWindowCaption(const QString& caption) override;
    void SessionEdited() override;
    bool MainWindowLoadSession(const QString& path) override;
    void MainWindowUpdateStatus() override;
    void MainWindowActivate() override;
    void SetStatusPanelText(const QString& text) override;
    void Process_DataFilesAdded(const KeyedCollection<clsDataFile>& files, bool selectTab) override;
    void Process_DataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;
    void Process_DataGroupsAdded(const KeyedCollection<clsDataGroup>& groups) override;
    void Process_DataGroupsRemoved(const KeyedCollection<clsDataGroup>& groups) override;
    void PopulateIndexOverview(bool fileOverview, bool indexOverview) override;
    void HoldOverviewRefresh(bool hold) override;
    void MainWindowMaster_ClearSession() override;
    IMenuControlArray* DataGroupMenu() override;
    QAction* DataGroupMenuSeparator() override;
    void MainWindowBusy(bool busy) override;
    void MainCanvasApplyChanges() override;

    // Shows the import dialog over the main window.
    bool ImportFilesGetFiles(std::shared_ptr<clsStringList>& importList, std::shared_ptr<clsStringList>& removeList,
                             QString& sessionFileName) override;

    // The import-progress window (frmFileImportProgress), owned by the main window.
    void ImportProgressKeep() override;
    void ImportProgressFormInit(const std::shared_ptr<clsDataFileList>& dataFileList) override;
    void ImportProgressMaster_ClearSession() override;
    void ImportProgressRelease() override;
    frmFileImportProgress* ImportProgress() const { return m_ImportProgress; }

    bool ToolTipExists() const override;
    void ToolTipCreate() override;
    void ToolTipShow(const QString& text, qint32& x, qint32& y) override;
    void ToolTipMove(qint32& x, qint32& y) override;
    void ToolTipHide() override;
    void ToolTipMaster_ClearSession() override;
    void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y, qint32 subPoint,
                          float heightMin, float heightMax) override;
    void ToolTipRelease() override;

    // The progress window of long exports (frmProgress).
    void ProgressMessage(const QString& caption, const QString& message) override;
    void ProgressBar(const QString& caption, const QString& title, qint32 maximum) override;
    void ProgressValue(qint32 value) override;
    void ProgressClose() override;
    frmProgress* Progress() const { return m_Progress; }

    // The printer chooser, one for every print.
    bool PrinterDoPrint(QString& printerName) override;
    frmPrinter* Printer() const { return m_Printer; }

    frmMain* MainWindow() const { return m_Main; }
    frmSplash* Splash() const { return m_Splash; }
    frmToolTip* ToolTip() const { return m_ToolTip; }
    // The clock the progress bar's ten updates a second are read from, in
    // milliseconds (a steady clock by default); a test gives its own so that the
    // machine's load decides nothing.
    void SetProgressClock(std::function<qint64()> nowMs) { m_ProgressThrottle.SetClock(std::move(nowMs)); }

private:
    QPointer<frmSplash> m_Splash;
    QPointer<frmMain> m_Main;
    // The busy pointer's holds (MainWindowBusy).
    qint32 m_BusyHolds = 0;
    QPointer<frmToolTip> m_ToolTip;
    QPointer<frmProgress> m_Progress;
    QPointer<frmFileImportProgress> m_ImportProgress;
    QPointer<frmPrinter> m_Printer;
    ExportStatusThrottle m_ProgressThrottle{100};
};

} // namespace sorvala
