#include "output/modExportFiles.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace sorvala {

namespace {

// What saves into the exports folder left there when they were cut off: part
// files, working folders, and the working copies of exports (".<name> <date>
// <time> [(n)].<type>.sorvala-<hex>.part"). Never a running save's.
void sweepExportFolder(const QString& folder)
{
    static const QRegularExpression exportName(
        QStringLiteral("^.+ \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}( \\(\\d+\\))?\\.[A-Za-z0-9]{1,8}$"));
    RemoveStaleWorkingFiles(folder);
    RemoveStaleSaveCopiesIn(folder, exportName);
}

// Picks the first free name and writes it through the atomic save, which takes
// the name only while it is free: a name taken meanwhile (another export in
// the same second, a file or a link put there) gives the next one.
bool exportSaveWith(const QString& baseName, const QString& extension, QString& savedPath, QString& error,
                    const std::function<bool(clsSaveFile&, QString&)>& write)
{
    error.clear();
    const QString folder = ExportFolderPath();
    savedPath = NextExportFilePath(baseName, extension);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() && (folderInfo.exists() || !QDir().mkpath(folder))) {
        error = GetLangString(5364, "The folder cannot be made.");
        return false;
    }
    sweepExportFolder(folder);
    savedPath = NextExportFilePath(baseName, extension);
    clsSaveFile file(savedPath);
    file.SetNoReplace(true);
    if (!file.Open()) {
        error = file.ErrorText();
        return false;
    }
    if (!write(file, error)) {
        if (error.isEmpty())
            error = file.ErrorText();
        file.Cancel();
        return false;
    }
    if (!CommitUnderFreeName(file, [&] { return NextExportFilePath(baseName, extension); }, savedPath)) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

} // namespace

namespace {

std::function<QDateTime()>& exportNameClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

void SetExportNameClock(std::function<QDateTime()> clock)
{
    exportNameClock() = std::move(clock);
}

QString NextExportFilePath(const QString& baseName, const QString& extension)
{
    const QString folder = ExportFolderPath();
    const QDateTime now = exportNameClock() ? exportNameClock()() : QDateTime::currentDateTime();
    const QString stem = baseName + QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    QString path = folder + QLatin1Char('/') + stem + suffix;
    // Taken names include dangling links: nothing is ever written through one.
    for (qint32 n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + suffix;
    return path;
}

QString ExportFolderPath()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    while (documents.size() > 1 && documents.endsWith(QLatin1Char('/')))
        documents.chop(1);
    return documents + QStringLiteral("/Sorvala Exports");
}

bool SaveExportFile(const QByteArray& bytes, const QString& baseName, const QString& extension, QString& savedPath,
                    QString& error)
{
    return exportSaveWith(baseName, extension, savedPath, error,
                          [&](clsSaveFile& file, QString&) { return file.Write(bytes); });
}

bool SaveExportFileFrom(const QString& sourceFile, const QString& baseName, const QString& extension,
                        QString& savedPath, QString& error)
{
    return exportSaveWith(baseName, extension, savedPath, error, [&](clsSaveFile& file, QString& why) {
        QFile source;
        FileOpenFault fault;
        if (!OpenRegularFile(source, sourceFile, fault)) {
            why = fault.Cause();
            return false;
        }
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            if (chunk.isEmpty()) {
                why = source.errorString();
                return false;
            }
            if (!file.Write(chunk))
                return false;
        }
        return true;
    });
}

bool SaveExportFileBy(const std::function<bool(clsSaveFile& file, QString& error)>& writeFile,
                      const QString& baseName, const QString& extension, QString& savedPath, QString& error)
{
    return exportSaveWith(baseName, extension, savedPath, error, writeFile);
}

} // namespace sorvala
