/*
 * Runs the software-update dialog. CheckForUpdate stores the installed version, resets the flags
 * and shows the dialog modally; the first show queues FirstActivation, which asks
 * clsUpdate_Internet for the version record and enables the buttons that fit its answer. The
 * options and download frames share one stacked layout: the HTTP object's DownloadStarted switches
 * to the download view, DownloadProgress updates the text and the throttled bar, and
 * DownloadComplete or showOptions switches back. Upgrading fetches the updater and then the setup
 * file, checks that both exist and starts the updater. Cancel and the close box set m_Cancelled
 * and cancel the running HTTP operation, and done deletes fetched revision documents.
 */
#include "tools/frmUpdateSoftware.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modPendingMessages.h"
#include "settings/modGlobals.h"
#include "tools/clsUpdate_Internet.h"
#include "tools/modUpdate_HTTP.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sorvala {

// The download's progress: a box in pure blue from the left edge to the share
// done. It paints only when asked to, so the caller decides how often.
class UpdateProgressBar : public QWidget {
public:
    explicit UpdateProgressBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picScroll"));
        // paintEvent fills the whole rectangle before drawing anything else, so Qt can skip
        // clearing the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumHeight(18);
    }
    // Stores the counts without scheduling a paint; e_HTTP_DownloadProgress calls repaint when its
    // throttle allows.
    void SetValues(qint64 done, qint64 total)
    {
        m_Done = done;
        m_Total = total;
    }
    // Counts paintEvent calls; the dialog exposes it through ProgressPaintCount.
    qint32 PaintCount() const { return m_PaintCount; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_PaintCount;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Nothing blue is drawn while either count is zero, as right after DownloadStarted sets
        // both to 0. The share is capped at 1, so a done count above total fills the full width.
        // Example: done 3072 and total 12288 give a share of 0.25, so a 200 px wide bar is blue
        // for 50 px.
        if (m_Total > 0 && m_Done > 0) {
            const double share = std::min(1.0, static_cast<double>(m_Done) / static_cast<double>(m_Total));
            painter.fillRect(QRectF(0, 0, share * width(), height()), QColor(0, 0, 255));
        }
        // The border is drawn after the fill; shrinking the rectangle by one pixel keeps its right
        // and bottom edges inside the widget.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    qint64 m_Done = 0;
    qint64 m_Total = 0;
    qint32 m_PaintCount = 0;
};

namespace {

constexpr qint64 kUpdateBarPaintIntervalMs = 50; // 20 a second

// Plain text format makes texts such as HTTP error messages and server file names show literally,
// never as rich text.
QLabel* updateLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only the part after the last dot counts, lowercased: "Notes.PDF" passes, "notes.pdf.exe" has the
// suffix "exe" and fails, and a name without a dot has an empty suffix, which is not in the list.
bool isDocumentType(const QString& name)
{
    static const QStringList types = {QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("rtf"),
                                      QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("odt"),
                                      QStringLiteral("docx")};
    return types.contains(QFileInfo(name).suffix().toLower());
}

} // namespace

frmUpdateSoftware::frmUpdateSoftware(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateSoftware"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_HTTP = new clsUpdate_Internet(this);
    // Default clock: milliseconds since its first call, from one static timer shared by every
    // dialog. It only feeds the paint throttle, which needs differences, not absolute times.
    m_Clock = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.elapsed();
    };

    m_InfoFrame = new QGroupBox(this);
    m_InfoFrame->setObjectName(QStringLiteral("fraInfo"));
    auto* info = new QGridLayout(m_InfoFrame);
    // All four captions start as children of the dialog; the fourth is moved into the download
    // frame below.
    const char* captionNames[] = {"lbl0", "lbl1", "lbl2", "lbl3"};
    for (int i = 0; i < 4; ++i)
        m_Captions[i] = updateLabel(this, captionNames[i]);
    m_ApplicationName = updateLabel(m_InfoFrame, "lblApplicationName");
    m_CurrentVersion = updateLabel(m_InfoFrame, "lblCurrentVersion");
    m_UpdateAvailable = updateLabel(m_InfoFrame, "lblUpdateAvailable");
    info->addWidget(m_Captions[0], 0, 0);
    info->addWidget(m_ApplicationName, 0, 1);
    info->addWidget(m_Captions[1], 1, 0);
    info->addWidget(m_CurrentVersion, 1, 1);
    info->addWidget(m_Captions[2], 2, 0);
    info->addWidget(m_UpdateAvailable, 2, 1);
    info->setColumnStretch(1, 1);

    m_Options = new QGroupBox(this);
    m_Options->setObjectName(QStringLiteral("fraOptions"));
    m_OpenRevisionDocument = new QPushButton(m_Options);
    m_OpenRevisionDocument->setObjectName(QStringLiteral("cmdOpenRevisionDocument"));
    m_UpdateApplication = new QPushButton(m_Options);
    m_UpdateApplication->setObjectName(QStringLiteral("cmdUpdateApplicaiton"));
    auto* options = new QVBoxLayout(m_Options);
    options->addWidget(m_OpenRevisionDocument);
    options->addWidget(m_UpdateApplication);

    // The progress view takes the options' place while a download runs.
    m_Download = new QGroupBox(this);
    m_Download->setObjectName(QStringLiteral("fraDownload"));
    m_Bar = new UpdateProgressBar(m_Download);
    m_DownloadStatus = updateLabel(m_Download, "lblDownloadStatus");
    m_DownloadingFileName = updateLabel(m_Download, "lblDownloadingFileName");
    // The progress text changes with every chunk; it must never change the layout.
    m_DownloadStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_DownloadStatus->setMinimumWidth(300);
    // Reparented so the "Downloading:" caption lives in the download frame together with its grid.
    m_Captions[3]->setParent(m_Download);
    auto* download = new QGridLayout(m_Download);
    download->addWidget(m_Captions[3], 0, 0);
    download->addWidget(m_DownloadingFileName, 0, 1);
    download->addWidget(m_Bar, 1, 0, 1, 2);
    download->addWidget(m_DownloadStatus, 2, 0, 1, 2);
    download->setColumnStretch(1, 1);

    auto* frames = new QWidget(this);
    // The stacked layout shows one frame at a time; the options frame starts on top.
    m_Frames = new QStackedLayout(frames);
    m_Frames->addWidget(m_Options);
    m_Frames->addWidget(m_Download);
    m_Frames->setCurrentWidget(m_Options);

    m_Cancel = new QPushButton(this);
    m_Cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_Info = updateLabel(this, "lblInfo");
    m_Info->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Info, 1);
    bottom->addWidget(m_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_InfoFrame);
    layout->addWidget(frames);
    layout->addLayout(bottom);

    connect(m_OpenRevisionDocument, &QPushButton::clicked, this, &frmUpdateSoftware::cmdOpenRevisionDocument_Click);
    connect(m_UpdateApplication, &QPushButton::clicked, this, &frmUpdateSoftware::cmdUpdateApplicaiton_Click);
    connect(m_Cancel, &QPushButton::clicked, this, &frmUpdateSoftware::cmdCancel_Click);
    connect(m_HTTP, &clsUpdate_Internet::DownloadStarted, this, &frmUpdateSoftware::e_HTTP_DownloadStarted);
    connect(m_HTTP, &clsUpdate_Internet::DownloadProgress, this, &frmUpdateSoftware::e_HTTP_DownloadProgress);
    // A finished download goes straight back to the options view, without its own handler.
    connect(m_HTTP, &clsUpdate_Internet::DownloadComplete, this, &frmUpdateSoftware::showOptions);
    // Run last, because it sets texts on widgets created above.
    ApplyLanguageCaptions();
}

frmUpdateSoftware::~frmUpdateSoftware()
{
    // The list is emptied by done, so this only removes documents still listed when the dialog is
    // destroyed without passing through done.
    deleteDocuments();
}

QWidget* frmUpdateSoftware::picScroll() const
{
    return m_Bar;
}

qint32 frmUpdateSoftware::ProgressPaintCount() const
{
    return m_Bar->PaintCount();
}

void frmUpdateSoftware::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1892, "Check for Software Update"));
    m_Captions[0]->setText(GetLangString(1893, "Application Name:"));
    m_Captions[1]->setText(GetLangString(1894, "Installed Version:"));
    m_Captions[2]->setText(GetLangString(1895, "Current Version:"));
    m_Captions[3]->setText(GetLangString(1902, "Downloading:"));
    m_Options->setTitle(GetLangString(1897, "Update Options"));
    m_OpenRevisionDocument->setText(GetLangString(1898, "View Revision History Document"));
    m_UpdateApplication->setText(GetLangString(1899, "Upgrade Application"));
    m_Cancel->setText(GetLangString(56, "Cancel"));
    m_Download->setTitle(GetLangString(1900, "Download Status"));
}

// Gives true only when the updater was started; every other path, including cancel, leaves
// m_Result false.
bool frmUpdateSoftware::CheckForUpdate(qint32 tAppType, qint32 tInstalledMajor, qint32 tInstalledMinor,
                                       qint32 tInstalledRevision)
{
    m_AppType = tAppType;
    m_InstalledMajor = tInstalledMajor;
    m_InstalledMinor = tInstalledMinor;
    m_InstalledRevision = tInstalledRevision;
    m_Cancelled = false;
    m_Result = false;
    m_Documents.clear();
    InitialiseLabels();
    // Set before RunModal, so each call of CheckForUpdate runs the version check once when the
    // dialog appears.
    m_FirstActivation = true;
    // Width is fixed at 368 px; the height is whatever the layout asks for.
    resize(368, sizeHint().height());
    RunModal(*this);
    return m_Result;
}

void frmUpdateSoftware::InitialiseLabels()
{
    // Both buttons stay disabled until FirstActivation has the server's answer.
    m_OpenRevisionDocument->setEnabled(false);
    m_UpdateApplication->setEnabled(false);
    m_ApplicationName->setText(UpdateAppTypeDisplayName(m_AppType));
    m_CurrentVersion->setText(QStringLiteral("v")
                              + FormatVersionString(m_InstalledMajor, m_InstalledMinor, m_InstalledRevision));
    m_UpdateAvailable->setText(GetLangString(2079, "Please wait") + QStringLiteral("..."));
    ShowInfo(GetLangString(2429, "Connecting to Velmora Technology Website") + QStringLiteral("..."));
}

void frmUpdateSoftware::ShowInfo(const QString& text)
{
    m_Info->setText(text);
}

void frmUpdateSoftware::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent can fire again while the dialog is open; the flag keeps the check from running
    // twice.
    if (!m_FirstActivation)
        return;
    m_FirstActivation = false;
    // Asked once the dialog is on screen, so the user sees the waiting text.
    QMetaObject::invokeMethod(this, &frmUpdateSoftware::FirstActivation, Qt::QueuedConnection);
}

void frmUpdateSoftware::FirstActivation()
{
    // Paths from an earlier run are forgotten before a new check.
    m_UpdateExePath.clear();
    m_SetupExePath.clear();
    m_RevisionDocPath.clear();
    m_HTTP->AppType(m_AppType);
    QString error;
    const bool ok = m_HTTP->Get_VersionInfo(error);
    // Marked as checked whether the request succeeded or not.
    m_Checked = true;
    showOptions();
    // If Cancel or the close box was used during the request, no result or error is shown.
    if (m_Cancelled)
        return;
    if (!ok) {
        if (!error.isEmpty())
            DebugLog(QStringLiteral("Update check failed: ") + error, true);
        // The server answered, but with a record that is refused: its reason, not
        // a connection failure.
        if (m_HTTP->RecordRefused()) {
            m_UpdateAvailable->setText(u'[' + GetLangString(5978, "Version record refused") + u']');
            ShowInfo(error);
            return;
        }
        m_UpdateAvailable->setText(u'[' + GetLangString(2433, "Connection Error") + u']');
        ShowInfo(GetLangString(2434, "Unable to connect to Velmora Technology Website") + QStringLiteral("..."));
        return;
    }
    ShowInfo(GetLangString(3838, "Connection successful") + QStringLiteral("..."));
    // A positive result takes the update branch and enables both buttons; otherwise only the
    // revision document can be fetched, and the server's version is shown with its release date.
    if (m_HTTP->Ver_Newer(m_InstalledMajor, m_InstalledMinor, m_InstalledRevision) > 0) {
        m_UpdateAvailable->setText(QStringLiteral("v") + m_HTTP->Ver_String());
        ShowInfo(ReplacePlaceholders(QStringLiteral("An update is available ([1])"), {m_HTTP->Ver_String()}));
        m_OpenRevisionDocument->setEnabled(true);
        m_UpdateApplication->setEnabled(true);
    } else {
        m_UpdateAvailable->setText(QStringLiteral("v") + m_HTTP->Ver_String() + QStringLiteral("  (")
                                   + GeneralDateText(m_HTTP->ReleaseDate()) + u')');
        ShowInfo(GetLangString(2432, "No update is available at this time"));
        m_OpenRevisionDocument->setEnabled(true);
    }
}

bool frmUpdateSoftware::DownloadUpdateEXE(const QString& path)
{
    // An empty path picks a unique path in the download folder from the server's file name; a
    // given path is used as it is. The path is kept for later messages and the launch.
    m_UpdateExePath = path.isEmpty() ? GetUniqueUpdateDownloadPath(m_HTTP->File_UpdateEXE()) : path;
    QString error;
    // The error text is logged only when the call fails and supplied one; callers see only the
    // bool.
    const bool ok = m_HTTP->GetFile_UpdateEXE(m_UpdateExePath, error);
    if (!ok && !error.isEmpty())
        DebugLog(QStringLiteral("Update: ") + error, true);
    return ok;
}

bool frmUpdateSoftware::DownloadSetupEXE(const QString& path)
{
    m_SetupExePath = path.isEmpty() ? GetUniqueUpdateDownloadPath(m_HTTP->File_SetupEXE()) : path;
    QString error;
    const bool ok = m_HTTP->GetFile_SetupEXE(m_SetupExePath, error);
    if (!ok && !error.isEmpty())
        DebugLog(QStringLiteral("Update: ") + error, true);
    return ok;
}

void frmUpdateSoftware::cmdOpenRevisionDocument_Click()
{
    // The button is disabled and relabelled during the fetch so it cannot start a second one; it
    // is restored at the end on every path.
    m_OpenRevisionDocument->setEnabled(false);
    m_OpenRevisionDocument->setText(GetLangString(2435, "Downloading Document"));
    const QString name = m_HTTP->File_RevisionDoc();
    if (!isDocumentType(name)) {
        // A "document" of another type could be run by the desktop: it is not fetched.
        MsgBox(ReplacePlaceholders(
                   GetLangString(5743, "The revision document is not of a type that can be opened safely: [1]"), {name}),
               vbInformation | vbOKOnly);
    } else {
        m_RevisionDocPath = GetUniqueUpdateDownloadPath(name);
        // Recorded before the fetch, so even a failed or partial download is removed by
        // deleteDocuments.
        m_Documents.append(m_RevisionDocPath);
        QString error;
        if (m_HTTP->GetFile_RevisionDoc(m_RevisionDocPath, error)) {
            m_OpenRevisionDocument->setText(GetLangString(2436, "Opening Document"));
            QFile document(m_RevisionDocPath);
            // Execute bits are cleared for owner, user, group and others before the file is handed
            // to the desktop.
            document.setPermissions(document.permissions()
                                    & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                        | QFileDevice::ExeOther));
            if (!OpenWithDefaultProgram(m_RevisionDocPath))
                MsgBox(GetLangString(3837, "Unable to open the revision document"), vbInformation | vbOKOnly);
        } else if (!m_Cancelled) {
            MsgBox(GetLangString(3837, "Unable to open the revision document") + QStringLiteral(":") + kCrLf
                       + QStringLiteral("   ") + error,
                   vbInformation | vbOKOnly);
        }
    }
    // Leaves the download view whatever the outcome.
    showOptions();
    m_OpenRevisionDocument->setText(GetLangString(1898, "View Revision History Document"));
    m_OpenRevisionDocument->setEnabled(true);
}

void frmUpdateSoftware::upgradeMessage(const QString& text)
{
    MsgBox(text, vbInformation | vbOKOnly);
}

void frmUpdateSoftware::cmdUpdateApplicaiton_Click()
{
    // Any answer other than OK stops before anything is downloaded.
    if (MsgBox(GetLangString(2438, "Are you sure you wish to proceed with the application upgrade?"),
               vbInformation | vbOKCancel)
        != vbOK)
        return;
    // Colon, two line breaks and an indent, put between a message and the path it names.
    const QString tail = QStringLiteral(":") + kCrLf + kCrLf + QStringLiteral("   ");
    const QString cancelled = GetLangString(3835, "Update process cancelled");
    auto failedCheck = [this](const QString& path) {
        return ReplacePlaceholders(GetLangString(5740, "The downloaded file failed its signature check: [1]"), {path});
    };
    // The updater is fetched first; the setup file is fetched only if that succeeds. Messages are
    // chosen in order: cancel first, then a failed signature check, then a general download
    // failure.
    if (!DownloadUpdateEXE(QString())) {
        showOptions();
        if (m_Cancelled)
            upgradeMessage(cancelled);
        else if (m_HTTP->LastFailureWasSignature())
            upgradeMessage(failedCheck(m_UpdateExePath));
        else
            upgradeMessage(GetLangString(2440, "Unable to download the Setup File") + tail + m_UpdateExePath);
        return;
    }
    if (!DownloadSetupEXE(QString())) {
        showOptions();
        if (m_Cancelled)
            upgradeMessage(cancelled);
        else if (m_HTTP->LastFailureWasSignature())
            upgradeMessage(failedCheck(m_SetupExePath));
        else
            upgradeMessage(GetLangString(3836, "Unable to download the setup file") + tail + m_SetupExePath);
        return;
    }
    // Both downloads succeeded, but a cancel in between still stops before the launch.
    showOptions();
    if (m_Cancelled)
        return;
    const QString startFailed = GetLangString(3832, "Unable to start the update process") + tail + m_UpdateExePath;
    QString commandLine;
    // Both files are checked on disk before the launch, the setup file first.
    if (!IsExistingFile(m_SetupExePath)) {
        upgradeMessage(GetLangString(3834, "Unable to find target installation file") + tail + m_SetupExePath);
    } else if (!IsExistingFile(m_UpdateExePath)) {
        upgradeMessage(GetLangString(3833, "Unable to find update application") + tail + m_UpdateExePath);
    } else if (!UpdaterCommandLine(GetWindowProcessId(this), m_SetupExePath, commandLine)
               || !StartUpdater(m_UpdateExePath, commandLine)) {
        // A failure to build the command line and a failure to start the updater give the same
        // message, naming the updater's path.
        upgradeMessage(startFailed);
    } else {
        // The only place that sets a true result; accept goes through done, which deletes the
        // fetched documents.
        m_Result = true;
        accept();
    }
}

void frmUpdateSoftware::cmdCancel_Click()
{
    m_Cancelled = true;
    // m_Cancelled is set before cancelling, so code returning from the interrupted download
    // already sees it.
    m_HTTP->CancelOpperation();
    reject();
}

void frmUpdateSoftware::closeEvent(QCloseEvent* event)
{
    // The close box stops a running download as Cancel does.
    m_Cancelled = true;
    m_HTTP->CancelOpperation();
    // The close box goes through QDialog's own close handling after the cancel.
    QDialog::closeEvent(event);
}

void frmUpdateSoftware::done(int result)
{
    // Every accept and reject passes here, so fetched documents are cleaned up on each way out.
    deleteDocuments();
    QDialog::done(result);
}

void frmUpdateSoftware::deleteDocuments()
{
    // Copies still held open stay; nothing outside the download folder is touched.
    for (const QString& path : std::as_const(m_Documents)) {
        if (IsInUpdateDownloadFolder(path))
            QFile::remove(path);
    }
    // The list is emptied even when some files could not be removed, so they are not tried again.
    m_Documents.clear();
}

void frmUpdateSoftware::showOptions()
{
    m_Frames->setCurrentWidget(m_Options);
}

void frmUpdateSoftware::e_HTTP_DownloadStarted()
{
    m_DownloadingFileName->clear();
    m_DownloadStatus->setText(GetLangString(2445, "Starting Download") + QStringLiteral("..."));
    // Zero counts leave the bar empty, and clearing m_Painted makes the next progress event draw
    // at once.
    m_Bar->SetValues(0, 0);
    m_Painted = false;
    m_Frames->setCurrentWidget(m_Download);
    // The frame is repainted at once, and pending events are let run, so the download view shows
    // before the transfer continues.
    m_Download->repaint();
    LetPendingMessagesRun();
}

void frmUpdateSoftware::e_HTTP_DownloadProgress(qint32 done, qint32 total, float percent)
{
    // Sizes are bytes divided by 1024 with no decimals; the percent comes from the sender.
    // Example: done 51200, total 204800 and percent 25 read "50 kb of 200 kb  (25.0 %)".
    m_DownloadStatus->setText(GetLangString(2446, "Downloading") + QStringLiteral(": ")
                              + FormatWithDecimalsGrouped(static_cast<double>(done) / 1024.0, 0)
                              + QStringLiteral(" kb of ")
                              + FormatWithDecimalsGrouped(static_cast<double>(total) / 1024.0, 0)
                              + QStringLiteral(" kb  (") + FormatWithDecimals(percent, 1) + QStringLiteral(" %)"));
    m_Bar->SetValues(done, total);
    // One event per chunk, but the bar is drawn at most 20 times a second.
    const qint64 now = m_Clock();
    // Example: after a draw at 0 ms, events at 20 and 45 ms only update the text and counts, and
    // the event at 50 ms draws. The first event after DownloadStarted always draws.
    if (m_Painted && now - m_LastPaint < kUpdateBarPaintIntervalMs)
        return;
    m_Painted = true;
    m_LastPaint = now;
    // The time of the draw is recorded even when the bar is hidden and nothing is drawn.
    if (m_Bar->isVisible())
        m_Bar->repaint();
}

} // namespace sorvala
