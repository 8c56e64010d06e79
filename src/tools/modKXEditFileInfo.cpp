#include "tools/modKXEditFileInfo.h"

#include "SorvalaInHouse.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsBinCursor.h"
#include "datafile/modDataFileFormat.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modAnsiText.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace sorvala {

namespace {

// Data files are read whole for the check; the import reads none larger either.
constexpr qint64 kEditMaxFileBytes = clsDataFile::MaxFileBytes;
const QByteArray kDataFileMagic("TZ_BIN\r\n", 8);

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

QString notADataFileText(const QString& path)
{
    return QStringLiteral("The file is not a data file that can be changed: ") + path;
}

QString tooLargeText(const QString& path)
{
    return ReplacePlaceholders(GetLangString(5970, "The file is too large to be a data file, unable to change: [1]"),
                               {path});
}

QString unableToWriteText(const QString& path, int errorNumber)
{
    return QStringLiteral("Unable to write the file: ") + path + QStringLiteral(" - ") + WriteErrorText(errorNumber);
}

bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new bytes go into a copy beside the file that already has the file's owner,
// group and mode, and the copy is renamed over it: a kill at any point leaves the
// file as it was, its mode included. False with ownerRefused when this process may
// not give the copy the file's owner or group; nothing is changed then.
bool replaceKeepingOwner(const QString& path, const struct stat& original, const QByteArray& bytes,
                         bool& ownerRefused, QString& error)
{
    ownerRefused = false;
    // The copy has no name while it is written (where the file system allows),
    // takes the program's naming just before its rename, and is locked while it
    // lives, so that a sweep of stale copies knows it for the program's own and
    // leaves it alone; a kill between its naming and its rename leaves it to the
    // sweep of a later change, a kill before leaves nothing.
    const QFileInfo target(path);
    QString copyPath;
    const int fd = OpenWorkingCopy(target.absolutePath(), target.fileName(), 0600, copyPath);
    if (fd < 0) {
        error = unableToWriteText(path, errno);
        return false;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto dropCopy = [&] {
        ::close(fd);
        if (!copyPath.isEmpty())
            ::unlink(QFile::encodeName(copyPath).constData());
    };
    const auto fail = [&](int errorNumber) {
        dropCopy();
        error = unableToWriteText(path, errorNumber);
        return false;
    };
    struct stat copy {};
    if (::fstat(fd, &copy) != 0)
        return fail(errno);
    if ((copy.st_uid != original.st_uid || copy.st_gid != original.st_gid)
        && ::fchown(fd, original.st_uid, original.st_gid) != 0) {
        const int errorNumber = errno;
        if (errorNumber == EPERM) {
            dropCopy();
            ownerRefused = true;
            return false;
        }
        return fail(errorNumber);
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, original.st_mode & 07777) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes.constData(), bytes.size(), 0))
        return fail(errno);
    ReachSaveStep(SaveStep::Written, fd);
    ReachSaveStep(SaveStep::Sync, fd);
    if (::fsync(fd) != 0)
        return fail(errno);
    // The file must still be the one that was read.
    struct stat now {};
    if (::lstat(QFile::encodeName(path).constData(), &now) != 0 || !sameFile(now, original))
        return fail(ESTALE);
    ReachSaveStep(SaveStep::Link, fd);
    if (!NameWorkingCopy(fd, target.absolutePath(), target.fileName(), copyPath))
        return fail(errno);
    const QByteArray name = QFile::encodeName(copyPath);
    if (::close(fd) != 0) {
        const int errorNumber = errno;
        ::unlink(name.constData());
        error = unableToWriteText(path, errorNumber);
        return false;
    }
    ReachSaveStep(SaveStep::Rename, -1);
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int errorNumber = errno;
        ::unlink(name.constData());
        error = unableToWriteText(path, errorNumber);
        return false;
    }
    ReachSaveStep(SaveStep::Renamed, -1);
    return true;
}

// For a file this process may write but not give away (a colleague's file in a
// shared group): only the changed fields are written into the file itself, which
// keeps its owner, group, mode, links and extended attributes. The backup was made
// and synced before.
bool patchInPlace(const QString& path, const struct stat& original, const QByteArray& bytes,
                  const std::vector<std::pair<qint64, qint64>>& ranges, QString& error)
{
    // Never waiting: a pipe put in the file's place (refused below, as any other
    // file than the original) would hold a blocking open for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int errorNumber = errno;
        if (errorNumber == EACCES || errorNumber == EPERM)
            error = ReplacePlaceholders(
                GetLangString(5971, "The file belongs to another user and you may not write it, unable to change: [1]"),
                {path});
        else
            error = unableToWriteText(path, errorNumber);
        return false;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !sameFile(now, original) || now.st_size != original.st_size) {
        ::close(fd);
        error = unableToWriteText(path, ESTALE);
        return false;
    }
    for (const auto& [offset, width] : ranges) {
        if (!writeAll(fd, bytes.constData() + offset, width, offset)) {
            const int errorNumber = errno;
            ::close(fd);
            error = unableToWriteText(path, errorNumber);
            return false;
        }
    }
    const int synced = ::fsync(fd);
    const int syncError = errno;
    if (::close(fd) != 0 || synced != 0) {
        error = unableToWriteText(path, synced != 0 ? syncError : errno);
        return false;
    }
    return true;
}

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

qint32 RemoveStaleFileEditCopies(const QStringList& dataFilePaths)
{
    // A backup is "yyyymmdd_hhnnss_<name>" in the log folder; a data file's copy
    // lies beside it. Each folder is read once, however many files it holds. A
    // change of another user's file leaves a copy that carries that user's
    // ownership (and a backup made by a colleague is theirs), so the copies go
    // whatever their owner: their naming alone makes them the program's.
    static const QRegularExpression backupNames(QStringLiteral("^[0-9]{8}_[0-9]{6}_.+$"));
    qint32 removed = RemoveStaleSaveCopiesIn(FileEditLogFolder(), backupNames, CopyOwners::AnyUser);
    QHash<QString, QStringList> byFolder;
    for (const QString& path : dataFilePaths) {
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        byFolder[info.absolutePath()] << info.fileName();
    }
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        // Copies of the data files there (".tzb"), and of the files being changed
        // whatever their names.
        QString pattern = QStringLiteral("^(?:.+\\.[tT][zZ][bB]");
        for (const QString& name : it.value()) {
            if (!name.endsWith(QLatin1String(".tzb"), Qt::CaseInsensitive))
                pattern += QLatin1Char('|') + QRegularExpression::escape(name);
        }
        pattern += QStringLiteral(")$");
        removed += RemoveStaleSaveCopiesIn(it.key(), QRegularExpression(pattern), CopyOwners::AnyUser);
    }
    return removed;
}

namespace {
bool copyToFreeName(const QString& tSrcPath, const QString& firstDestination,
                    const std::function<QString()>& nextDestination, QString& destination, QString& rErr);
} // namespace

bool BackupDataFile(const QString& dataFilePath, const QDateTime& when, QString& backupPath, QString& error)
{
    QString folder = FileEditLogFolder();
    CreateFolderPath(folder, true);
    // A name taken between its choice and the copy's commit (a second change in
    // the same second, a file or a link put there) gives the next free one.
    const auto nextName = [&] { return BackupPathFor(dataFilePath, when); };
    if (!copyToFreeName(dataFilePath, nextName(), nextName, backupPath, error))
        return false;
    // On disk before the data file is touched: a change written into the file
    // itself has only this copy to go back to.
    const int fd = ::open(QFile::encodeName(backupPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int errorNumber = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        error = QStringLiteral("Error occured: ") + WriteErrorText(errorNumber);
        return false;
    }
    return true;
}

namespace {

// The data file opened for reading, never through a link; -1 with the reason
// in error otherwise.
int openDataFileForReading(const QString& dataFilePath, QString& error)
{
    if (isSymLink(dataFilePath)) {
        error = QStringLiteral("The file is a symbolic link, unable to change: ") + dataFilePath;
        return -1;
    }
    // Never waiting on a pipe put in the file's place: what was opened is checked
    // to be a regular file before anything is read.
    const int fd = ::open(QFile::encodeName(dataFilePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        error = QStringLiteral("Unable to read the file: ") + dataFilePath + QStringLiteral(" - ") + qt_error_string(errno);
    return fd;
}

} // namespace

bool CheckDataFileForChange(const QString& dataFilePath, QString& error)
{
    const int fd = openDataFileForReading(dataFilePath, error);
    if (fd < 0)
        return false;
    struct stat info {};
    char magic[8] = {};
    const bool known = ::fstat(fd, &info) == 0;
    const bool regular = known && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, magic, sizeof magic, 0) : -1;
    ::close(fd);
    if (regular && info.st_size > kEditMaxFileBytes) {
        error = tooLargeText(dataFilePath);
        return false;
    }
    if (!regular || info.st_size < kEditMinimumFileSize || got != qint64(sizeof magic)
        || QByteArray(magic, sizeof magic) != kDataFileMagic) {
        error = notADataFileText(dataFilePath);
        return false;
    }
    return true;
}

bool ChangeFileData(const QString& dataFilePath, const FileInfoChange& change, QString& error)
{
    try {
        const QString name = GetFileNameNoExt(dataFilePath);
        const int fd = openDataFileForReading(dataFilePath, error);
        if (fd < 0)
            return false;
        struct stat original {};
        if (::fstat(fd, &original) != 0 || !S_ISREG(original.st_mode) || original.st_size < kEditMinimumFileSize) {
            ::close(fd);
            error = notADataFileText(dataFilePath);
            return false;
        }
        if (original.st_size > kEditMaxFileBytes) {
            ::close(fd);
            error = tooLargeText(dataFilePath);
            return false;
        }
        QByteArray bytes;
        try {
            bytes.resize(static_cast<qsizetype>(original.st_size));
        } catch (...) {
            ::close(fd);
            throw;
        }
        qint64 done = 0;
        int readError = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                readError = n < 0 ? errno : 0;
                break;
            }
            done += n;
        }
        ::close(fd);
        if (readError != 0) {
            error = QStringLiteral("Unable to read the file: ") + dataFilePath + QStringLiteral(" - ") + qt_error_string(readError);
            return false;
        }
        // A file that shrank while it was read is judged by what was read.
        bytes.truncate(done);
        if (!bytes.startsWith(kDataFileMagic) || bytes.size() < kEditMinimumFileSize) {
            error = notADataFileText(dataFilePath);
            return false;
        }
        original.st_size = bytes.size();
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
        std::vector<std::pair<qint64, qint64>> ranges;
        if (change.Material) {
            WriteFixedString64(bytes, kEditOffsetMaterial, change.NewMaterial);
            ranges.emplace_back(kEditOffsetMaterial, 64);
        }
        if (change.Batch) {
            // A batch kept in a user variable is written there: in that variable's own
            // slot, so no other variable is overwritten.
            qint64 offset = kEditOffsetBatch;
            if (front.Header.BatchFromUserVar) {
                const qint64 slot = userVariableValueOffset(bytes, QStringLiteral("Batch Code"));
                offset = slot >= 0 ? slot : kEditOffsetUserVarValues;
            }
            WriteFixedString32(bytes, offset, change.NewBatch);
            ranges.emplace_back(offset, 32);
        }
        if (change.LogRef) {
            qint64 offset = kEditOffsetLogRef;
            if (front.Header.LogRefFromUserVar) {
                const qint64 slot = userVariableValueOffset(bytes, QStringLiteral("Log Ref"));
                offset = slot >= 0 ? slot : kEditOffsetUserVarValues + 32;
            }
            WriteFixedString32(bytes, offset, change.NewLogRef);
            ranges.emplace_back(offset, 32);
        }
        bool ownerRefused = false;
        if (replaceKeepingOwner(dataFilePath, original, bytes, ownerRefused, error))
            return true;
        if (!ownerRefused)
            return false;
        return patchInPlace(dataFilePath, original, bytes, ranges, error);
    } catch (const std::bad_alloc&) {
        error = ReplacePlaceholders(GetLangString(5972, "Not enough memory to change the file: [1]"), {dataFilePath});
        return false;
    }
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

bool AppendRenameLog(const QString& result, const QString& note, const QString& changedPath,
                     const QString& backupPath, const QDateTime& when, QString* error)
{
    QString folder = FileEditLogFolder();
    CreateFolderPath(folder, true);
    const QByteArray native = QFile::encodeName(RenameLogPath());
    // Never through a link planted at the log's name. The log is shared by everyone
    // who corrects files: it takes the permissions the umask and the folder's
    // default permissions give a new file, so that a shared group can append.
    // Nor into a pipe or a device put at the name: the open never waits, and what
    // it opened must be a regular file.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    struct stat logStatus {};
    if (::fstat(fd, &logStatus) != 0 || !S_ISREG(logStatus.st_mode)) {
        ::close(fd);
        if (error)
            *error = GetLangString(5042, QStringLiteral("Not a regular file"));
        return false;
    }
    // A line is written whole or not at all: the log is locked while this process
    // appends (other instances take the same lock; one that holds it past a
    // second is not waited for), and a line that could not be written whole is
    // cut off again, so that the next entry starts a line of its own.
    bool locked = false;
    for (int attempt = 0; attempt < 100 && !locked; ++attempt) {
        locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked) {
            const timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    QByteArray bytes;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    const qint64 before = sized ? static_cast<qint64>(info.st_size) : -1;
    if (before == 0)
        bytes = QByteArray("Date,User Name,Computer,Result,Note,Changed File Name,Back-up File Name\r\n");
    bytes += RenameLogLine(result, note, changedPath, backupPath, when);
    qint64 done = 0;
    int errorNumber = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errorNumber = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    // Only what this call added is taken back: the log must still end where its
    // part ends.
    struct stat after {};
    if (errorNumber != 0 && done > 0 && before >= 0 && ::fstat(fd, &after) == 0 && after.st_size == before + done)
        if (::ftruncate(fd, static_cast<off_t>(before)) != 0)
            DebugLog(QStringLiteral("The change log's unfinished line could not be taken back: ")
                         + WriteErrorText(errno),
                     true);
    if (::close(fd) != 0 && errorNumber == 0)
        errorNumber = errno;
    if (errorNumber == 0)
        return true;
    if (error)
        *error = WriteErrorText(errorNumber);
    return false;
}

namespace {

// Copies the file to the first destination through a working copy that takes
// its name only while the name is free (never replacing a file, never through
// a link); a name taken meanwhile gives nextDestination's name, when it gives
// one. destination is the name the copy took, or the last one tried.
bool copyToFreeName(const QString& tSrcPath, const QString& firstDestination,
                    const std::function<QString()>& nextDestination, QString& destination, QString& rErr)
{
    destination = firstDestination;
    if (!MyFileExists(tSrcPath)) {
        rErr = QStringLiteral("Source file does not exists, unable to copy from: ") + tSrcPath;
        return false;
    }
    // A name taken since it was chosen gives the next free one where the
    // caller has a next name; a plain copy never replaces what is there.
    ReachNameCheck(destination);
    for (int attempt = 0; QFileInfo::exists(destination) || isSymLink(destination); ++attempt) {
        const QString next = nextDestination && attempt < 1000 ? nextDestination() : QString();
        if (next.isEmpty()) {
            rErr = QStringLiteral("Destination file exists, unable to copy to: ") + destination;
            return false;
        }
        destination = next;
    }
    QFile source;
    FileOpenFault fault;
    if (!OpenRegularFile(source, tSrcPath, fault)) {
        rErr = QStringLiteral("Error occured: ") + fault.Cause();
        return false;
    }
    clsSaveFile copy(destination);
    copy.SetNoReplace(true);
    if (!copy.Open()) {
        rErr = QStringLiteral("Error occured: ") + copy.ErrorText();
        return false;
    }
    constexpr qint64 kChunk = 1024 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (!copy.Write(chunk))
            break;
    }
    if (source.error() != QFileDevice::NoError) {
        copy.Cancel();
        rErr = QStringLiteral("Error occured: ") + source.errorString();
        return false;
    }
    if (!CommitUnderFreeName(copy, nextDestination, destination)) {
        rErr = copy.NameTaken() || copy.ErrorNumber() == EEXIST
                   ? QStringLiteral("Destination file exists, unable to copy to: ") + destination
                   : QStringLiteral("Error occured: ") + copy.ErrorText();
        return false;
    }
    return MyFileExists(destination);
}

} // namespace

bool MyFileCopy(const QString& tSrcPath, const QString& tDstPath, QString& rErr)
{
    QString destination;
    return copyToFreeName(tSrcPath, tDstPath, {}, destination, rErr);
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
