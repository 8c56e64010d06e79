/*
 * Supplies the pieces of the update check: product codes and names, version text and comparison,
 * the server and key configuration, the download folder and its file names, and the start of the
 * external updater. The configuration lives in a function-local static built from build values on
 * first use, which SetUpdateConfiguration overwrites; the updater starter is held the same way. A
 * name from the server passes through BareUpdateFileName before GetUniqueUpdateDownloadPath places
 * it in the download folder, and UpdaterCommandLine builds the one argument that StartUpdater
 * passes on.
 */
#include "tools/modUpdate_HTTP.h"

#include "SorvalaUpdate.h"
#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace sorvala {

bool IsExistingFile(const QString& fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name.endsWith(u'\\') || name.endsWith(u'/'))
        return false;
    if (QFileInfo(name).isFile())
        return true;
    // The last separator of either kind splits folder from pattern; with none, cut is -1 and the
    // whole name is the pattern.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString pattern = name.mid(cut + 1);
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return false;
    const QString folder = cut < 0 ? QStringLiteral(".") : (cut == 0 ? QStringLiteral("/") : name.left(cut));
    // Without QDir::Hidden the listing leaves out names that begin with ".".
    const QDir dir(folder, pattern, QDir::NoSort, QDir::Files | QDir::CaseSensitive);
    return !dir.entryList().isEmpty();
}

namespace {

UpdaterStarter& updaterStarter()
{
    static UpdaterStarter starter;
    return starter;
}

const char* productCode(qint32 appType)
{
    static const char* const codes[] = {"TZv3", "TZv4", "SVv3", "SVv4", "TP", "SD"};
    // Codes outside 0 to 5 give null, which UpdateVersionFileName turns into an empty name.
    return appType >= 0 && appType <= 5 ? codes[appType] : nullptr;
}

UpdateConfiguration& updateConfiguration()
{
    static UpdateConfiguration configuration = BuildUpdateConfiguration();
    return configuration;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

QString UpdateVersionFileName(qint32 appType)
{
    const char* code = productCode(appType);
    return code ? QLatin1String(code) + QStringLiteral(".ver") : QString();
}

QString UpdateAppTypeDisplayName(qint32 appType)
{
    switch (appType) {
    case 0: return GetLangString(2726, "Tressel") + QStringLiteral(" v3");
    case 1: return GetLangString(2726, "Tressel") + QStringLiteral(" v4");
    case 2: return GetLangString(69, "Sorvala") + QStringLiteral(" v3");
    case 3: return GetLangString(69, "Sorvala") + QStringLiteral(" v4");
    case 4: return GetLangString(2727, "Test Programs");
    case 5: return GetLangString(2728, "Support Documents");
    default: return QString();
    }
}

QString FormatVersionString(qint32 tMajor, qint32 tMinor, qint32 tRevision)
{
    // QString::number takes its digits from no locale.
    auto padded = [](qint32 value, int width) {
        // The magnitude is padded and the sign put back, negated in 64 bits so the smallest qint32
        // fits: minor -5 gives "-05".
        QString digits = QString::number(value < 0 ? -static_cast<qint64>(value) : value);
        if (digits.size() < width)
            digits.prepend(QString(width - digits.size(), u'0'));
        return value < 0 ? QStringLiteral("-") + digits : digits;
    };
    return QString::number(tMajor) + u'.' + padded(tMinor, 2) + u'.' + padded(tRevision, 4);
}

qint32 CompareUpdateVersion(qint32 installedMajor, qint32 installedMinor, qint32 installedRevision,
                            qint32 offeredMajor, qint32 offeredMinor, qint32 offeredRevision)
{
    // Levels are compared from the highest down and the first difference decides: installed 4.3.12
    // against offered 4.2.99 stops at the minor and gives 0.
    if (installedMajor != offeredMajor)
        return installedMajor < offeredMajor ? 3 : 0;
    if (installedMinor != offeredMinor)
        return installedMinor < offeredMinor ? 2 : 0;
    return installedRevision < offeredRevision ? 1 : 0;
}

UpdateConfiguration BuildUpdateConfiguration()
{
    UpdateConfiguration configuration;
    configuration.ServerBase = QStringLiteral(SORVALA_UPDATE_SERVER_BASE).trimmed();
    while (configuration.ServerBase.endsWith(u'/'))
        configuration.ServerBase.chop(1);
    const QByteArray hex = QByteArrayLiteral(SORVALA_UPDATE_PUBLIC_KEY).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    // Only exactly 32 bytes (64 hex digits) are kept; otherwise PublicKey stays empty, and an
    // empty build value is not logged.
    if (key.size() == 32)
        configuration.PublicKey = key;
    else if (!hex.isEmpty())
        DebugLog(QStringLiteral("Update: the built-in public key is not 32 bytes in hex; no update is offered"), true);
    configuration.BetaShareFolder = QStringLiteral(SORVALA_BETA_SHARE_FOLDER).trimmed();
    return configuration;
}

const UpdateConfiguration& GetUpdateConfiguration()
{
    return updateConfiguration();
}

void SetUpdateConfiguration(const UpdateConfiguration& configuration)
{
    updateConfiguration() = configuration;
}

QString UpdateDownloadFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(QStringLiteral("Updates"));
    if (!QDir().mkpath(folder))
        return QString();
    // The canonical path resolves links, so IsInUpdateDownloadFolder compares it with the
    // canonical parent of a path.
    return QDir(folder).canonicalPath();
}

bool BareUpdateFileName(const QString& name, QString& bare)
{
    bare.clear();
    const QString trimmed = name.trimmed();
    // A colon is refused outright, which turns away drive letters such as "C:".
    if (trimmed.isEmpty() || trimmed.contains(u':') || hasControlCharacter(trimmed))
        return false;
    QString text = trimmed;
    text.replace(u'\\', u'/');
    // Backslashes count as separators too: "a\b/c.txt" gives "c.txt", while a trailing separator
    // leaves an empty last part, refused below.
    const QStringList parts = text.split(u'/');
    for (const QString& part : parts) {
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    const QString last = parts.last();
    if (last.isEmpty() || last.size() > 255 || last.toUtf8().size() > 255)
        return false;
    bare = last;
    return true;
}

bool IsInUpdateDownloadFolder(const QString& path)
{
    const QString folder = UpdateDownloadFolder();
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A parent folder that does not exist has an empty canonical path and never matches.
    return QFileInfo(info.absolutePath()).canonicalFilePath() == folder && !info.fileName().isEmpty();
}

QString GetUniqueUpdateDownloadPath(const QString& fileName)
{
    QString bare;
    if (!BareUpdateFileName(fileName, bare)) {
        DebugLog(QStringLiteral("Update: refused the file name \"") + fileName + u'"', true);
        return QString();
    }
    const QString folder = UpdateDownloadFolder();
    if (folder.isEmpty())
        return QString();
    // What downloads cut off by a kill left here: the folder is the program's
    // own, so a working copy of any file in it is the program's.
    static const QRegularExpression anyName(QStringLiteral("^.+$"));
    RemoveStaleSaveCopiesIn(folder, anyName);
    // The extension starts at the last dot; a name without one (or a hidden name
    // whose only dot leads) has none.
    const qsizetype dot = bare.lastIndexOf(u'.');
    // "notes.html" splits into "notes" and ".html"; the hidden ".cfg" has dot 0, keeps the whole
    // name as stem and gets ".cfg (1)".
    const QString stem = dot > 0 ? bare.left(dot) : bare;
    const QString extension = dot > 0 ? bare.mid(dot) : QString();
    const QDir dir(folder);
    QString candidate = dir.filePath(bare);
    // The first free name: whatever holds a name (an earlier download, another
    // running copy's file that took it a moment ago, a link, a folder) stays, and
    // the next number is tried.
    for (qint32 n = 1;; ++n) {
        const QFileInfo info(candidate);
        // A link whose target is gone does not exist for QFileInfo::exists, so isSymLink keeps it
        // from being taken as free.
        if (!info.exists() && !info.isSymLink())
            break;
        candidate = dir.filePath(stem + QStringLiteral(" (") + QString::number(n) + u')' + extension);
    }
    return candidate;
}

qint64 GetWindowProcessId(const QObject* window)
{
    return window ? QCoreApplication::applicationPid() : 0;
}

bool UpdaterCommandLine(qint64 processId, const QString& setupPath, QString& commandLine)
{
    commandLine.clear();
    const QStringList fields = {QString::number(processId),
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                                setupPath + QStringLiteral(" /VERYSILENT")};
    for (const QString& field : fields) {
        if (field.contains(u'|') || hasControlCharacter(field))
            return false;
    }
    commandLine = fields.join(u'|');
    return true;
}

bool StartUpdater(const QString& updaterPath, const QString& commandLine)
{
    QFile updater(updaterPath);
    if (!updater.exists())
        return false;
    // A file on a share we do not own may already be executable and not ours to change.
    if (!(updater.permissions() & QFileDevice::ExeOwner))
        updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner);
    // A non-empty installed starter is called instead of the default detached start with the
    // command line as one argument.
    if (const UpdaterStarter& starter = updaterStarter())
        return starter(updaterPath, commandLine);
    return QProcess::startDetached(updaterPath, {commandLine});
}

void SetUpdaterStarter(UpdaterStarter starter)
{
    updaterStarter() = std::move(starter);
}

} // namespace sorvala
