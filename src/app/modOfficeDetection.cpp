#include "app/modOfficeDetection.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace sorvala {

namespace {
QString officeMimeType(qint32 code)
{
    if (code == 0)
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    if (code == 1)
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QString();
}

// A line "MimeType=a;b;" of a desktop entry, or "type=app.desktop;" of a MIME
// cache or an association list, naming the type with at least one handler.
bool lineNamesHandler(const QByteArray& line, const QByteArray& mime)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith("MimeType=")) {
        const QList<QByteArray> types = trimmed.mid(9).split(';');
        for (const QByteArray& type : types) {
            if (type.trimmed() == mime)
                return true;
        }
        return false;
    }
    if (trimmed.startsWith(mime + '=')) {
        const QByteArray handlers = trimmed.mid(mime.size() + 1);
        return !handlers.trimmed().isEmpty() && handlers.trimmed() != ";";
    }
    return false;
}

bool fileNamesHandler(const QString& path, const QByteArray& mime)
{
    QFile file(path);
    // Desktop entries and MIME caches are small; a huge file is not one of them.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        if (lineNamesHandler(file.readLine(64 * 1024), mime))
            return true;
    }
    return false;
}
} // namespace

bool CheckOfficeComponent(qint32 code, const QStringList& searchPaths, const QStringList& applicationFolders)
{
    const QString mime = officeMimeType(code);
    if (mime.isEmpty())
        return false;
    for (const char* program : {"libreoffice", "soffice"}) {
        // An empty list would make the search fall back to the process's PATH.
        if (!searchPaths.isEmpty()
            && !QStandardPaths::findExecutable(QString::fromLatin1(program), searchPaths).isEmpty())
            return true;
    }
    const QByteArray mimeBytes = mime.toLatin1();
    for (const QString& folder : applicationFolders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const char* name : {"mimeapps.list", "mimeinfo.cache"}) {
            if (fileNamesHandler(dir.filePath(QString::fromLatin1(name)), mimeBytes))
                return true;
        }
        const QStringList entries = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& entry : entries) {
            if (fileNamesHandler(dir.filePath(entry), mimeBytes))
                return true;
        }
    }
    return false;
}

bool CheckOfficeComponent(qint32 code)
{
    QStringList searchPaths;
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    searchPaths = path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // Desktop entries live under the data folders; the user's association lists
    // under the configuration folders.
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/applications");
    folders << QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    return CheckOfficeComponent(code, searchPaths, folders);
}

} // namespace sorvala
