#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>

class QObject;

namespace sorvala {

// True when the name (its outer blanks removed) is an existing regular file, or,
// when its last part holds "*" or "?", when a regular file of its folder matches
// that pattern; names beginning with "." (hidden files) match no pattern. An
// empty name, a name ending in "\" or "/" and folders never count.
bool IsExistingFile(const QString& fileName);

// Products that the update server keeps a version record for; this program checks
// its own (3). Any other code has no record and no name.
constexpr qint32 kUpdateAppTzV3 = 0;
constexpr qint32 kUpdateAppTzV4 = 1;
constexpr qint32 kUpdateAppSvV3 = 2;
constexpr qint32 kUpdateAppSvV4 = 3;
constexpr qint32 kUpdateAppTestPrograms = 4;
constexpr qint32 kUpdateAppSupportDocuments = 5;

// "SVv4.ver" for 3; "" for a code without a record.
QString UpdateVersionFileName(qint32 appType);
// The product's name as the user reads it ("Sorvala v4"); "" for an unknown code.
QString UpdateAppTypeDisplayName(qint32 appType);
// Major, minor with at least two digits and revision with at least four:
// 4, 3, 12 gives "4.03.0012".
QString FormatVersionString(qint32 tMajor, qint32 tMinor, qint32 tRevision);

// 3, 2 or 1 when the offered version is newer at the major, minor or revision
// level with the higher levels equal; 0 when it is not newer (an older offer is
// never an update).
qint32 CompareUpdateVersion(qint32 installedMajor, qint32 installedMinor, qint32 installedRevision,
                            qint32 offeredMajor, qint32 offeredMinor, qint32 offeredRevision);

// Where the update check is allowed to reach and what it trusts. A build takes it
// from its build settings; tests set their own.
struct UpdateConfiguration {
    // Scheme and host (and port), no trailing "/"; https, or http on 127.0.0.1 and
    // ::1 only. Empty: no update is offered.
    QString ServerBase;
    // The Ed25519 public key (32 raw bytes) that every fetched file is signed with.
    // Empty: nothing fetched is trusted, so no update is offered.
    QByteArray PublicKey;
    // The in-house share of the beta setup programs.
    QString BetaShareFolder;
    // Certificate authorities trusted besides the system's (tests use their own).
    QList<QSslCertificate> ExtraCaCertificates;
};
UpdateConfiguration BuildUpdateConfiguration();
const UpdateConfiguration& GetUpdateConfiguration();
void SetUpdateConfiguration(const UpdateConfiguration& configuration);

// The folder every download goes to: "Updates" in the per-user data folder, made
// when missing; "" when it cannot be made.
QString UpdateDownloadFolder();

// Reduces a name that the update server gave to a bare file name. False (and
// bare empty) for an empty name, ".", "..", a name with a "." or ".." part, a
// control character or ":", and a name over 255 characters or UTF-8 bytes.
bool BareUpdateFileName(const QString& name, QString& bare);
// True when the path lies directly in the download folder.
bool IsInUpdateDownloadFolder(const QString& path);

// The local path to download a file of that name to: the download folder and the
// first free name, the name itself or with a number before its extension
// ("notes (1).html"). Nothing found at a name is deleted: another running copy
// of the program may have just put it there. "" when the name is refused
// (BareUpdateFileName) or the folder cannot be made. The stale working copies
// that killed downloads left in the folder go first.
QString GetUniqueUpdateDownloadPath(const QString& fileName);

// The id of the process that owns the window: this process for any window of
// ours, 0 for none.
qint64 GetWindowProcessId(const QObject* window);

// The updater's one argument: process id, the running program's file name, its
// folder and the setup program followed by " /VERYSILENT", joined by "|". False
// when a field holds "|" or a control character, which would move the fields.
bool UpdaterCommandLine(qint64 processId, const QString& setupPath, QString& commandLine);

// Starts the updater without a shell, its command line as the one argument, once
// its execute bit is set. False when it cannot be started.
bool StartUpdater(const QString& updaterPath, const QString& commandLine);

// What StartUpdater does once the file is found and executable: by default the
// process start. Tests put their own in place (an empty function restores the
// default) to act between the checks and the start.
using UpdaterStarter = std::function<bool(const QString& updaterPath, const QString& commandLine)>;
void SetUpdaterStarter(UpdaterStarter starter);

} // namespace sorvala
