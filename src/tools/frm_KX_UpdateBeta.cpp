#include "tools/frm_KX_UpdateBeta.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "import/clsFileFolder.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/modGlobals.h"
#include "tools/modUpdate_HTTP.h"
#include "tools/modUpdate_Signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>

namespace sorvala {

namespace {

// True when the path, its links followed, still lies inside the share.
bool insideShare(const QString& share, const QString& path)
{
    const QString root = QDir(share).canonicalPath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !target.isEmpty() && target.startsWith(root + u'/');
}

enum class CopyFailure { None, Read, Signature, Copy };

// Why a file of the share was not opened: a folder is said to be one, as the
// toolkit's own open said it; anything else as the open found it.
QString refusalReason(const QString& path, const FileOpenFault& fault)
{
    if (fault.notRegular && QFileInfo(path).isDir())
        return qt_error_string(EISDIR);
    return fault.Cause();
}

// Reads at most `largest` + 1 bytes of a file of the share; false with the
// system's reason when it cannot be opened or read.
bool readShareFile(QFile& file, qint64 largest, QByteArray& bytes, QString& reason)
{
    FileOpenFault fault;
    const QString path = file.fileName();
    if (!file.isOpen() && !OpenRegularFile(file, path, fault)) {
        reason = refusalReason(path, fault);
        return false;
    }
    bytes = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// What is checked of a file of the share before anything opens it: a link that
// leads out of the share is refused unchecked (opened, a pipe out there would
// never answer), and only a plain file is read (a pipe or a device on the share
// is a file that cannot be read). A file that is not there (also a link to
// nothing) is left to the open, which says so.
CopyFailure checkBeforeOpening(const QString& share, const QString& path, QString& reason)
{
    const QFileInfo info(path);
    if (!info.exists())
        return CopyFailure::None;
    if (!insideShare(share, path)) {
        reason = QStringLiteral("outside the share: ") + path;
        return CopyFailure::Signature;
    }
    if (!info.isFile() && !info.isDir()) {
        reason = GetLangString(5820, "It is not a plain file.");
        return CopyFailure::Read;
    }
    return CopyFailure::None;
}

// Copies a file of the share into the per-user download folder, where no one else
// can change it before it runs: its bytes are read once and checked against the
// signature beside it, exactly those bytes are written, and the copy on disk is
// checked again. The copy's path, or the failure, the file it concerns and its reason.
CopyFailure copyVerified(const QString& share, const QString& sharePath, const QString& localName,
                         const QByteArray& publicKey, bool executable, QString& localPath, QString& failedPath,
                         QString& reason)
{
    localPath.clear();
    failedPath = sharePath;
    if (const CopyFailure refused = checkBeforeOpening(share, sharePath, reason); refused != CopyFailure::None)
        return refused;
    // A file the share does not give is not one with a bad signature: the user
    // is told that it could not be read, and why.
    QFile source;
    FileOpenFault fault;
    if (!OpenRegularFile(source, sharePath, fault)) {
        reason = refusalReason(sharePath, fault);
        return CopyFailure::Read;
    }
    if (source.size() > kUpdateLargestSignedFile) {
        reason = QStringLiteral("larger than any update file");
        return CopyFailure::Signature;
    }
    QByteArray bytes;
    if (!readShareFile(source, kUpdateLargestSignedFile, bytes, reason))
        return CopyFailure::Read;
    source.close();
    // A missing signature is an unsigned file; one that is there but cannot be
    // read is a file that could not be read.
    QFile signatureFile(sharePath + QStringLiteral(".sig"));
    QByteArray signature;
    if (const CopyFailure refused = checkBeforeOpening(share, signatureFile.fileName(), reason);
        refused != CopyFailure::None) {
        failedPath = signatureFile.fileName();
        return refused;
    }
    // Named by its path: a file read from its descriptor keeps no name.
    const QString signaturePath = signatureFile.fileName();
    if (signatureFile.exists() && !readShareFile(signatureFile, kUpdateSignatureSize, signature, reason)) {
        failedPath = signaturePath;
        return CopyFailure::Read;
    }
    if (bytes.size() > kUpdateLargestSignedFile || !VerifyUpdateSignature(bytes, signature, publicKey)) {
        reason = QStringLiteral("the signature does not match: ") + sharePath;
        return CopyFailure::Signature;
    }
    const QString chosen = GetUniqueUpdateDownloadPath(localName);
    if (chosen.isEmpty()) {
        reason = GetLangString(5976, "The download folder cannot be made.");
        return CopyFailure::Copy;
    }
    // The copy takes its name only while it is free, never through a link; a
    // name taken meanwhile is chosen again.
    clsSaveFile copy(chosen);
    copy.SetNoReplace(true);
    QString copied;
    if (!copy.Open() || !copy.Write(bytes)
        || !CommitUnderFreeName(copy, [&] { return GetUniqueUpdateDownloadPath(localName); }, copied)) {
        reason = copy.ErrorText();
        return CopyFailure::Copy;
    }
    const QString path = copied;
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, permissions);
    if (!VerifyUpdateFileSignature(path, signature, publicKey, reason)) {
        QFile::remove(path);
        return CopyFailure::Signature;
    }
    localPath = path;
    return CopyFailure::None;
}

} // namespace

frm_KX_UpdateBeta::frm_KX_UpdateBeta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_KX_UpdateBeta"));
    setWindowTitle(QStringLiteral("[KX] Update to Beta"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* installedCaption = new QLabel(QStringLiteral("Installed Version:"), this);
    installedCaption->setObjectName(QStringLiteral("lbl0"));
    m_InstalledVersion = new QLabel(this);
    m_InstalledVersion->setObjectName(QStringLiteral("lblInstalledVersion"));
    m_InstalledVersion->setTextFormat(Qt::PlainText);
    auto* listCaption = new QLabel(QStringLiteral("Available Betas:"), this);
    listCaption->setObjectName(QStringLiteral("lbl1"));
    m_List = new QListWidget(this);
    m_List->setObjectName(QStringLiteral("lstAvailableEXEs"));
    m_Install = new QPushButton(QStringLiteral("Install Selected Beta"), this);
    m_Install->setObjectName(QStringLiteral("cmdUpdateApplication"));
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_Cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(installedCaption, 0, 0);
    layout->addWidget(m_InstalledVersion, 0, 1);
    layout->addWidget(listCaption, 1, 0, 1, 2);
    layout->addWidget(m_List, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Install);
    buttons->addWidget(m_Cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);

    connect(m_List, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_SelectedFileName = text;
    });
    connect(m_List, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_SelectedFileName = item->text(); });
    connect(m_Install, &QPushButton::clicked, this, &frm_KX_UpdateBeta::cmdUpdateApplication_Click);
    connect(m_Cancel, &QPushButton::clicked, this, [this] {
        m_Result = false;
        reject();
    });
}

bool frm_KX_UpdateBeta::CheckForBetaUpdate()
{
    m_Result = false;
    FillBetaList();
    RunModal(*this);
    return m_Result;
}

void frm_KX_UpdateBeta::FillBetaList()
{
    m_InstalledVersion->setText(GetVersionText());
    m_List->clear();
    m_SelectedFileName.clear();
    const QString share = GetUpdateConfiguration().BetaShareFolder;
    static const QString prefix = QStringLiteral("Setup_SV4_");
    clsFileFolder folder;
    if (!share.isEmpty() && folder.LoadFolder(share, QStringLiteral("|EXE|"))) {
        for (qint32 i = 0; i < folder.FileCount(); ++i) {
            const QString name = folder.FileName(i);
            // A link that leads out of the share is passed over.
            if (name.startsWith(prefix, Qt::CaseInsensitive) && insideShare(share, folder.FileNameFull(i)))
                m_List->addItem(name);
        }
    }
    m_Install->setEnabled(m_List->count() > 0);
    if (m_List->count() > 0)
        m_List->setCurrentRow(0);
}

void frm_KX_UpdateBeta::cmdUpdateApplication_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to Upgrade to: ") + m_SelectedFileName, vbQuestion | vbYesNoCancel)
        != vbYes)
        return;
    if (StartBetaUpdate()) {
        m_Result = true;
        accept();
    }
}

bool frm_KX_UpdateBeta::StartBetaUpdate()
{
    const UpdateConfiguration& configuration = GetUpdateConfiguration();
    const QString tail = kCrLf + kCrLf + QStringLiteral("   ");
    if (configuration.PublicKey.size() != 32) {
        MsgBox(QStringLiteral("This program has no update key, so a beta setup cannot be checked; nothing was started."),
               vbInformation | vbOKOnly);
        return false;
    }
    const QDir share(configuration.BetaShareFolder);
    const QString setupPath = share.filePath(m_SelectedFileName);
    const QString updaterPath = share.filePath(UpdaterRelativePath());
    // Both files must lie in the share and carry the update key's signature. What
    // runs are copies in the per-user download folder, checked there: a file
    // changed on the share after the check is never the one started.
    QString localUpdater;
    QString localSetup;
    for (const QString& path : {updaterPath, setupPath}) {
        const bool isUpdater = path == updaterPath;
        QString reason;
        QString local;
        QString failedPath;
        const CopyFailure failure = copyVerified(share.path(), path, QFileInfo(path).fileName(),
                                                 configuration.PublicKey, isUpdater, local, failedPath, reason);
        if (failure == CopyFailure::Read) {
            DebugLog(QStringLiteral("Beta update: ") + failedPath + QStringLiteral(": ") + reason, true);
            MsgBox(ReplacePlaceholders(GetLangString(6040, "The file could not be read and was not started: [1]"),
                                       {failedPath})
                       + tail + reason,
                   vbInformation | vbOKOnly);
            return false;
        }
        if (failure == CopyFailure::Signature) {
            DebugLog(QStringLiteral("Beta update: ") + (reason.isEmpty() ? path : reason), true);
            MsgBox(QStringLiteral("The file failed its signature check and was not started:") + tail + path,
                   vbInformation | vbOKOnly);
            return false;
        }
        if (failure == CopyFailure::Copy) {
            DebugLog(QStringLiteral("Beta update: ") + path + QStringLiteral(": ") + reason, true);
            MsgBox(ReplacePlaceholders(GetLangString(5977, "The file could not be copied to the download folder: [1]"),
                                       {path})
                       + tail + reason,
                   vbInformation | vbOKOnly);
            return false;
        }
        (isUpdater ? localUpdater : localSetup) = local;
    }
    QString commandLine;
    if (UpdaterCommandLine(GetWindowProcessId(this), localSetup, commandLine) && StartUpdater(localUpdater, commandLine))
        return true;
    MsgBox(QStringLiteral("Unable to Start the Update Process:") + tail + setupPath, vbInformation | vbOKOnly);
    return false;
}

} // namespace sorvala
