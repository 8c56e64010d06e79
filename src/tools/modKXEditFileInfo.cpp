#include "tools/modKXEditFileInfo.h"

#include "SorvalaInHouse.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsBinCursor.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modAnsiText.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala {

namespace {

// Data files are read whole for the check; anything larger is not one of them.
constexpr qint64 kEditMaxFileBytes = 2LL * 1024 * 1024 * 1024;

QString& logFolderOverride()
{
    static QString folder;
    return folder;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A log value as one safe CSV field: line breaks become blanks, a leading formula
// character gets an apostrophe, quotes are doubled.
QString logField(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@')
            text.prepend(QLatin1Char('\''));
    }
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The locale's date and time separators.
QString separatorOf(const QString& format, const QString& fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return QString(c);
    }
    return fallback;
}

void writeFixedString(QByteArray& bytes, qint64 offset, const QString& text, qint32 width)
{
    QByteArray field = TextToAnsiBytes(text.left(width));
    field = field.left(width);
    field.append(QByteArray(width - field.size(), ' '));
    if (offset < 0 || offset + width > bytes.size())
        return;
    bytes.replace(offset, width, field);
}

// The offset of the value of the first user variable named `name`, or -1.
qint64 userVariableValueOffset(const QByteArray& bytes, const QString& name)
{
    for (qint32 slot = 0; slot < kUserVariableSlots; ++slot) {
        const QByteArray raw = bytes.mid(kEditOffsetUserVarNames + 32LL * slot, 32);
        if (GetCharVals(AnsiBytesToText(raw)).trimmed() == name)
            return kEditOffsetUserVarValues + 32LL * slot;
    }
    return -1;
}

bool isSymLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Gives a read-only file the owner's write right for the time of a change, and its
// own mode bits back whatever happens.
class WriteRightScope {
public:
    explicit WriteRightScope(const QString& path) : m_Path(QFile::encodeName(path))
    {
        struct stat info {};
        if (::stat(m_Path.constData(), &info) != 0)
            return;
        m_Mode = info.st_mode & 07777;
        m_Known = true;
        if (!(m_Mode & S_IWUSR))
            ::chmod(m_Path.constData(), m_Mode | S_IWUSR);
    }
    ~WriteRightScope()
    {
        // The rename put a new file at the path: it gets the old one's mode.
        if (m_Known)
            ::chmod(m_Path.constData(), m_Mode);
    }
    WriteRightScope(const WriteRightScope&) = delete;
    WriteRightScope& operator=(const WriteRightScope&) = delete;

private:
    QByteArray m_Path;
    mode_t m_Mode = 0;
    bool m_Known = false;
};

} // namespace

QString FileEditLogFolder()
{
    QString folder = logFolderOverride();
    if (folder.isEmpty())
        folder = QStringLiteral(SORVALA_FILE_EDIT_LOG_FOLDER);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                 + QStringLiteral("/FileEditLog/");
    return AddBackslash(folder);
}

void SetFileEditLogFolder(const QString& folder)
{
    logFolderOverride() = folder;
}

QString RenameLogPath()
{
    return FileEditLogFolder() + QStringLiteral("_RenameLog.txt");
}

QString BackupPathFor(const QString& dataFilePath, const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const QString stamp = QString::number(d.year()).rightJustified(4, u'0') + twoDigits(d.month())
                          + twoDigits(d.day()) + QLatin1Char('_') + twoDigits(t.hour()) + twoDigits(t.minute())
                          + twoDigits(t.second());
    const QString name = GetFileName(dataFilePath);
    const QString base = FileEditLogFolder() + stamp + QLatin1Char('_');
    QString path = base + name;
    // A backup already made in the same second is the only copy of what the file
    // held then: it is never replaced.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (qint32 n = 2; QFileInfo::exists(path) || isSymLink(path); ++n)
        path = base + stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
    return path;
}

bool BackupDataFile(const QString& dataFilePath, const QDateTime& when, QString& backupPath, QString& error)
{
    QString folder = FileEditLogFolder();
    CreateFolderPath(folder, true);
    backupPath = BackupPathFor(dataFilePath, when);
    return MyFileCopy(dataFilePath, backupPath, error);
}

bool ChangeFileData(const QString& dataFilePath, const FileInfoChange& change, QString& error)
{
    const QString name = GetFileNameNoExt(dataFilePath);
    if (isSymLink(dataFilePath)) {
        error = QStringLiteral("The file is a symbolic link, unable to change: ") + dataFilePath;
        return false;
    }
    QFile file(dataFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Unable to read the file: ") + dataFilePath + QStringLiteral(" - ") + file.errorString();
        return false;
    }
    QByteArray bytes = ReadFileCapped(file, kEditMaxFileBytes);
    file.close();
    if (!bytes.startsWith(QByteArray("TZ_BIN\r\n", 8)) || bytes.size() < kEditMinimumFileSize
        || bytes.size() > kEditMaxFileBytes) {
        error = QStringLiteral("The file is not a data file that can be changed: ") + dataFilePath;
        return false;
    }
    // The header as it stands on disk decides, not the one imported earlier: the
    // file may have been replaced since.
    clsBinCursor cursor(bytes);
    DataFileFront front;
    QString message;
    if (!IO_ImportFileHeader(cursor, dataFilePath, front, message)) {
        error = QStringLiteral("The file header cannot be read: ") + dataFilePath + QStringLiteral(" - ") + message;
        return false;
    }
    if (front.Preamble.DataFileVersion < kEditMinimumVersionCode) {
        error = QStringLiteral("The file is too old to change: ") + name;
        return false;
    }
    if (change.Material)
        WriteFixedString64(bytes, kEditOffsetMaterial, change.NewMaterial);
    if (change.Batch) {
        // A batch kept in a user variable is written there: in that variable's own
        // slot, so no other variable is overwritten.
        qint64 offset = kEditOffsetBatch;
        if (front.Header.BatchFromUserVar) {
            const qint64 slot = userVariableValueOffset(bytes, QStringLiteral("Batch Code"));
            offset = slot >= 0 ? slot : kEditOffsetUserVarValues;
        }
        WriteFixedString32(bytes, offset, change.NewBatch);
    }
    if (change.LogRef) {
        qint64 offset = kEditOffsetLogRef;
        if (front.Header.LogRefFromUserVar) {
            const qint64 slot = userVariableValueOffset(bytes, QStringLiteral("Log Ref"));
            offset = slot >= 0 ? slot : kEditOffsetUserVarValues + 32;
        }
        WriteFixedString32(bytes, offset, change.NewLogRef);
    }
    WriteRightScope writeRight(dataFilePath);
    clsSaveFile save(dataFilePath);
    if (!save.Open() || !save.Write(bytes) || !save.Commit()) {
        error = QStringLiteral("Unable to write the file: ") + dataFilePath + QStringLiteral(" - ") + save.ErrorText();
        return false;
    }
    return true;
}

QByteArray RenameLogLine(const QString& result, const QString& note, const QString& changedPath,
                         const QString& backupPath, const QDateTime& when)
{
    const QLocale locale;
    const QString dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    const QDate d = when.date();
    const QTime t = when.time();
    const QString stamp = twoDigits(d.day()) + dateSeparator + twoDigits(d.month()) + dateSeparator
                          + QString::number(d.year()).rightJustified(4, u'0') + QLatin1Char(' ') + twoDigits(t.hour())
                          + timeSeparator + twoDigits(t.minute()) + timeSeparator + twoDigits(t.second());
    const QString fields[] = {stamp, GetCurrentUserName(), GetCurrentComputerName(), result, note, changedPath,
                              backupPath};
    QString line;
    for (const QString& field : fields) {
        if (!line.isEmpty())
            line += QLatin1Char(',');
        line += logField(field);
    }
    return TextToAnsiBytes(line + QLatin1String("\r\n"));
}

void AppendRenameLog(const QString& result, const QString& note, const QString& changedPath,
                     const QString& backupPath, const QDateTime& when)
{
    QString folder = FileEditLogFolder();
    CreateFolderPath(folder, true);
    const QByteArray native = QFile::encodeName(RenameLogPath());
    // Never through a link planted at the log's name.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size == 0)
        bytes = QByteArray("Date,User Name,Computer,Result,Note,Changed File Name,Back-up File Name\r\n");
    bytes += RenameLogLine(result, note, changedPath, backupPath, when);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

bool MyFileCopy(const QString& tSrcPath, const QString& tDstPath, QString& rErr)
{
    if (!MyFileExists(tSrcPath)) {
        rErr = QStringLiteral("Source file does not exists, unable to copy from: ") + tSrcPath;
        return false;
    }
    if (QFileInfo::exists(tDstPath) || isSymLink(tDstPath)) {
        rErr = QStringLiteral("Destination file exists, unable to copy to: ") + tDstPath;
        return false;
    }
    QFile source(tSrcPath);
    if (!source.open(QIODevice::ReadOnly)) {
        rErr = QStringLiteral("Error occured: ") + source.errorString();
        return false;
    }
    clsSaveFile destination(tDstPath);
    if (!destination.Open()) {
        rErr = QStringLiteral("Error occured: ") + destination.ErrorText();
        return false;
    }
    constexpr qint64 kChunk = 1024 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (!destination.Write(chunk))
            break;
    }
    if (source.error() != QFileDevice::NoError) {
        destination.Cancel();
        rErr = QStringLiteral("Error occured: ") + source.errorString();
        return false;
    }
    if (!destination.Commit()) {
        rErr = QStringLiteral("Error occured: ") + destination.ErrorText();
        return false;
    }
    return MyFileExists(tDstPath);
}

bool SafeKill(const QString& tFilePath)
{
    if (MyFileExists(tFilePath))
        QFile::remove(tFilePath);
    return !MyFileExists(tFilePath);
}

bool MyFileExists(const QString& tFilePath)
{
    return !tFilePath.isEmpty() && QFileInfo(tFilePath).isFile();
}

QString GetCurrentUserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_name)
        return QString::number(::getuid());
    return GetCharVals(QString::fromLocal8Bit(entry->pw_name));
}

QString GetCurrentComputerName()
{
    return GetCharVals(QSysInfo::machineHostName()).toUpper();
}

QString GetCharVals(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void WriteFixedString32(QByteArray& bytes, qint64 offset, const QString& text)
{
    writeFixedString(bytes, offset, text, 32);
}

void WriteFixedString64(QByteArray& bytes, qint64 offset, const QString& text)
{
    writeFixedString(bytes, offset, text, 64);
}

} // namespace sorvala
