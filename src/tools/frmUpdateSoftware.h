#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace sorvala {

class clsUpdate_Internet;
class UpdateProgressBar;

// The software update dialog: asks the update server for the newest version of a
// product, shows it beside the installed one, fetches and opens the revision
// document, or fetches the updater and the setup program and starts the updater.
// Everything fetched is verified before it is opened or started. Cancel stops a
// running download; the dialog lives until the download call has returned.
class frmUpdateSoftware : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateSoftware(QWidget* parent = nullptr);
    ~frmUpdateSoftware() override;

    // Shows the dialog modally; True when the updater was started.
    bool CheckForUpdate(qint32 tAppType, qint32 tInstalledMajor, qint32 tInstalledMinor, qint32 tInstalledRevision);

    // The progress bar is repainted at most 20 times a second by this clock (ms).
    void SetClock(std::function<qint64()> clock) { m_Clock = std::move(clock); }
    qint32 ProgressPaintCount() const;

    clsUpdate_Internet* e_HTTP() const { return m_HTTP; }
    QLabel* lblApplicationName() const { return m_ApplicationName; }
    QLabel* lblCurrentVersion() const { return m_CurrentVersion; }
    QLabel* lblUpdateAvailable() const { return m_UpdateAvailable; }
    QLabel* lblInfo() const { return m_Info; }
    QLabel* lblDownloadStatus() const { return m_DownloadStatus; }
    QLabel* lblDownloadingFileName() const { return m_DownloadingFileName; }
    QGroupBox* fraOptions() const { return m_Options; }
    QGroupBox* fraDownload() const { return m_Download; }
    QPushButton* cmdOpenRevisionDocument() const { return m_OpenRevisionDocument; }
    QPushButton* cmdUpdateApplicaiton() const { return m_UpdateApplication; }
    QPushButton* cmdCancel() const { return m_Cancel; }
    QWidget* picScroll() const;
    // True once the server has been asked (the dialog's first activation).
    bool Checked() const { return m_Checked; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void ApplyLanguageCaptions();
    void InitialiseLabels();
    void ShowInfo(const QString& text);
    bool DownloadUpdateEXE(const QString& path);
    bool DownloadSetupEXE(const QString& path);
    void FirstActivation();
    void cmdOpenRevisionDocument_Click();
    void cmdUpdateApplicaiton_Click();
    void cmdCancel_Click();
    void e_HTTP_DownloadStarted();
    void e_HTTP_DownloadProgress(qint32 done, qint32 total, float percent);
    void showOptions();
    void upgradeMessage(const QString& text);
    void deleteDocuments();

    clsUpdate_Internet* m_HTTP = nullptr;
    qint32 m_AppType = 0;
    qint32 m_InstalledMajor = 0;
    qint32 m_InstalledMinor = 0;
    qint32 m_InstalledRevision = 0;
    bool m_Result = false;
    bool m_Cancelled = false;
    bool m_FirstActivation = false;
    bool m_Checked = false;
    QString m_UpdateExePath;
    QString m_SetupExePath;
    QString m_RevisionDocPath;
    QStringList m_Documents;
    std::function<qint64()> m_Clock;
    qint64 m_LastPaint = 0;
    bool m_Painted = false;

    QLabel* m_ApplicationName = nullptr;
    QLabel* m_CurrentVersion = nullptr;
    QLabel* m_UpdateAvailable = nullptr;
    QLabel* m_Info = nullptr;
    QLabel* m_DownloadStatus = nullptr;
    QLabel* m_DownloadingFileName = nullptr;
    QLabel* m_Captions[4] = {};
    QGroupBox* m_InfoFrame = nullptr;
    QGroupBox* m_Options = nullptr;
    QGroupBox* m_Download = nullptr;
    QStackedLayout* m_Frames = nullptr;
    QPushButton* m_OpenRevisionDocument = nullptr;
    QPushButton* m_UpdateApplication = nullptr;
    QPushButton* m_Cancel = nullptr;
    UpdateProgressBar* m_Bar = nullptr;
};

} // namespace sorvala
