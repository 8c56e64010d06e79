/*
 * Decides whether the desktop can handle each office document type, and opens a file with its
 * default program. An extension becomes a MIME type, which is looked up first in the association
 * lists (mimeapps.list, mimeinfo.cache) of the application and configuration folders, then in each
 * desktop entry's MimeType line; the entry's Exec line gives the program. When no association
 * names a program, CheckOfficeComponent looks for a libreoffice or soffice executable on the
 * search paths. Each public lookup has an overload taking folders and search paths; the short
 * forms pass the user's standard locations and PATH.
 */
#include "platform/modOfficeDetection.h"

#include "foundation/modFiles.h"
#include "platform/modDialogServices.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace sorvala {

namespace {
// Pairs a document extension with the application name IsAutomationServerAvailable accepts; the
// array index is the code CheckOfficeComponent takes.
struct OfficeComponent {
    const char* extension;
    const char* application;
};
// The document types the program writes or offers, one per component code.
const OfficeComponent kComponents[] = {
    {"docx", "Word"}, {"xlsx", "Excel"}, {"pptx", "PowerPoint"}, {"mdb", "Access"}};

// Known office extensions go through the fixed table, compared lowercased so "DOCX" matches
// "docx"; others go to the MIME database, and an extension with no type gives an empty string.
QString mimeTypeOfExtension(const QString& extension)
{
    const QString e = extension.toLower();
    static const struct { const char* ext; const char* mime; } known[] = {
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"mdb", "application/vnd.ms-access"},
        {"doc", "application/msword"},
        {"xls", "application/vnd.ms-excel"},
        {"ppt", "application/vnd.ms-powerpoint"},
    };
    for (const auto& k : known) {
        if (e == QLatin1String(k.ext))
            return QString::fromLatin1(k.mime);
    }
    if (e.isEmpty())
        return QString();
    // The name "x.<ext>" lets MatchExtension judge by the extension alone; the database's default
    // type means no match, so it becomes empty.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + e, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

QStringList applicationFoldersOfUser()
{
    // Desktop entries live under the data folders; the user's association lists
    // under the configuration folders.
    QStringList folders;
    // The application folders of the data locations come before the configuration folders, so
    // GetAssociatedAppPath reads their lists first.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/applications");
    folders << QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    return folders;
}

QStringList searchPathsOfUser()
{
    // An unset or empty PATH gives an empty list, which IsAutomationServerAvailable treats as
    // nothing found.
    return QString::fromLocal8Bit(qgetenv("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QList<QByteArray> smallFileLines(const QString& path)
{
    // Desktop entries and MIME caches are small; a huge file is not one of them.
    // Only a regular file is read, as the open found it (a pipe is never waited on).
    QFile file;
    FileOpenFault fault;
    // A failed open, a file that is not regular or one over 4 MiB all give no lines, which every
    // caller treats as naming nothing.
    if (!OpenRegularFile(file, path, fault) || file.size() > 4 * 1024 * 1024)
        return {};
    // One line buffer for the whole file: a line read into a fresh array keeps
    // the array's full 64 KiB, and a MIME cache has hundreds of lines.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    QList<QByteArray> lines;
    while (!file.atEnd()) {
        // readLine stops at a newline or after the buffer size minus one bytes, so a longer line
        // comes back in several pieces.
        const qint64 length = file.readLine(buffer.data(), buffer.size());
        if (length < 0)
            break;
        lines << QByteArray(buffer.constData(), static_cast<qsizetype>(length)).trimmed();
    }
    return lines;
}

// "type=app.desktop;other.desktop;" of a MIME cache or an association list:
// the first handler named, "" when none.
QByteArray handlerInList(const QList<QByteArray>& lines, const QByteArray& mime)
{
    for (const QByteArray& line : lines) {
        // Example: "application/msword= a.desktop;b.desktop;" gives "a.desktop"; empty names
        // between semicolons are skipped.
        if (!line.startsWith(mime + '='))
            continue;
        const QList<QByteArray> handlers = line.mid(mime.size() + 1).split(';');
        for (const QByteArray& h : handlers) {
            if (!h.trimmed().isEmpty())
                return h.trimmed();
        }
    }
    return QByteArray();
}

bool entryNamesType(const QList<QByteArray>& lines, const QByteArray& mime)
{
    for (const QByteArray& line : lines) {
        if (!line.startsWith("MimeType="))
            continue;
        // 9 is the length of "MimeType="; each listed type is compared whole after trimming.
        const QList<QByteArray> types = line.mid(9).split(';');
        for (const QByteArray& type : types) {
            if (type.trimmed() == mime)
                return true;
        }
    }
    return false;
}

// The program of a desktop entry's Exec line: its first word, quotes removed.
QString execProgram(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines) {
        if (!line.startsWith("Exec="))
            continue;
        // 5 skips "Exec=". Example: Exec="/opt/my app/run" %U gives /opt/my app/run,
        // Exec=libreoffice --writer %U gives libreoffice, and an unclosed quote keeps everything
        // after it.
        const QString exec = QString::fromUtf8(line.mid(5)).trimmed();
        if (exec.startsWith(QLatin1Char('"'))) {
            const qsizetype end = exec.indexOf(QLatin1Char('"'), 1);
            return end > 0 ? exec.mid(1, end - 1) : exec.mid(1);
        }
        return exec.section(QLatin1Char(' '), 0, 0);
    }
    return QString();
}

// The first folder whose entry has an Exec program decides; when none does, the desktop ID itself
// comes back, so a found handler never yields an empty path.
QString programOfEntry(const QString& desktopId, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(desktopId);
        if (QFile::exists(path)) {
            const QString program = execProgram(smallFileLines(path));
            if (!program.isEmpty())
                return program;
        }
    }
    return desktopId;
}
} // namespace

bool GetAssociatedAppPath(const QString& extension, QString& programPath, const QStringList& applicationFolders)
{
    programPath.clear();
    const QString mime = mimeTypeOfExtension(extension);
    // Only an extension with no MIME type returns false; once the type is known the result is true
    // even when no handler turns up, leaving programPath empty, which is why CheckOfficeComponent
    // also tests the path.
    if (mime.isEmpty())
        return false;
    const QByteArray mimeBytes = mime.toLatin1();
    // The user's and the system's association lists first, then the entries themselves.
    for (const QString& folder : applicationFolders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        // Within a folder mimeapps.list is read before mimeinfo.cache, and the first folder naming
        // a handler ends the search.
        for (const char* name : {"mimeapps.list", "mimeinfo.cache"}) {
            const QByteArray handler = handlerInList(smallFileLines(dir.filePath(QString::fromLatin1(name))), mimeBytes);
            if (!handler.isEmpty()) {
                programPath = programOfEntry(QString::fromUtf8(handler), applicationFolders);
                return true;
            }
        }
    }
    for (const QString& folder : applicationFolders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        // Entries are read in name order, so when several name the type the alphabetically first
        // decides; one with no Exec program gives its own file name.
        const QStringList entries = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& entry : entries) {
            const QList<QByteArray> lines = smallFileLines(dir.filePath(entry));
            if (entryNamesType(lines, mimeBytes)) {
                const QString program = execProgram(lines);
                programPath = program.isEmpty() ? entry : program;
                return true;
            }
        }
    }
    return true;
}

bool GetAssociatedAppPath(const QString& extension, QString& programPath)
{
    return GetAssociatedAppPath(extension, programPath, applicationFoldersOfUser());
}

bool IsAutomationServerAvailable(const QString& applicationName, const QStringList& searchPaths)
{
    bool known = false;
    // The name must match one of kComponents' four applications, ignoring case, so "excel" passes
    // and "Outlook" does not.
    for (const OfficeComponent& c : kComponents)
        known = known || applicationName.compare(QLatin1String(c.application), Qt::CaseInsensitive) == 0;
    // An empty list would make the search fall back to the process's PATH.
    if (!known || searchPaths.isEmpty())
        return false;
    // Any of the four applications counts as served by either executable, searched for only in the
    // given paths.
    for (const char* program : {"libreoffice", "soffice"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program), searchPaths).isEmpty())
            return true;
    }
    return false;
}

bool IsAutomationServerAvailable(const QString& applicationName)
{
    return IsAutomationServerAvailable(applicationName, searchPathsOfUser());
}

bool CheckOfficeComponent(qint32 code, const QStringList& searchPaths, const QStringList& applicationFolders)
{
    // Codes 0 to 3 index kComponents: 0 Word, 1 Excel, 2 PowerPoint, 3 Access; any other code
    // gives false.
    if (code < 0 || code > 3)
        return false;
    const OfficeComponent& c = kComponents[code];
    QString path;
    // A non-empty associated program settles it; otherwise the suite executables on the search
    // paths decide.
    if (GetAssociatedAppPath(QString::fromLatin1(c.extension), path, applicationFolders) && !path.isEmpty())
        return true;
    return IsAutomationServerAvailable(QString::fromLatin1(c.application), searchPaths);
}

bool CheckOfficeComponent(qint32 code)
{
    return CheckOfficeComponent(code, searchPathsOfUser(), applicationFoldersOfUser());
}

bool ShellOpenFile(const QString& file, const QString&, qint32)
{
    // The second and third arguments are ignored; a name blank after trimming gives false without
    // calling OpenWithDefaultProgram, whose result is returned otherwise.
    if (file.trimmed().isEmpty())
        return false;
    return OpenWithDefaultProgram(file);
}

} // namespace sorvala
