#include "foundation/modFiles.h"

#include "foundation/clsSaveFile.h"
#include "foundation/MlStringModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QDateTime>

#include <algorithm>
#include <utility>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala {

bool SaveFileContents(const QString& path, const QByteArray& bytes, QString& message)
{
    clsSaveFile file(path);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    message = file.ErrorText();
    return false;
}

QByteArray ReadFileCapped(QFile& file, qint64 maxBytes)
{
    // A read of n bytes reserves n bytes before it reads, so ask for no more than the
    // file holds (one byte more shows a file over the cap).
    const qint64 left = std::max<qint64>(0, file.size() - file.pos());
    QByteArray bytes = file.read(std::min(left, maxBytes) + 1);
    // A file that grew after its size was taken (or that tells no size) is read on
    // to its end, still under the cap.
    while (bytes.size() <= maxBytes) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

namespace {

std::function<void(const QString&)>& beforeOpeningHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

QString FileOpenFault::Cause() const
{
    if (notRegular)
        return GetLangString(5042, QStringLiteral("Not a regular file"));
    return qt_error_string(errorNumber);
}

void SetBeforeOpeningHook(std::function<void(const QString& path)> hook)
{
    beforeOpeningHook() = std::move(hook);
}

int OpenRegularFileDescriptor(const QString& path, FileOpenFault& fault)
{
    fault = FileOpenFault();
    if (beforeOpeningHook())
        beforeOpeningHook()(path);
    // Without waiting: a pipe opens at once (and is refused below) where a
    // blocking open would wait for a writer. No terminal becomes the program's.
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault.errorNumber = errno != 0 ? errno : EIO;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        fault.errorNumber = errno != 0 ? errno : EIO;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        fault.notRegular = true;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait as they always did.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fault.errorNumber = errno != 0 ? errno : EIO;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, FileOpenFault& fault, bool unbuffered)
{
    fault = FileOpenFault();
    file.close();
    file.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    // The program's own resources are no file system's entries.
    if (path.startsWith(u':')) {
        if (file.open(mode))
            return true;
        fault.errorNumber = ENOENT;
        return false;
    }
    const int fd = OpenRegularFileDescriptor(path, fault);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fault.errorNumber = EIO;
        return false;
    }
    return true;
}

bool NameIsRegularFileOrFree(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return S_ISREG(status.st_mode);
    // Nothing there (also a link that leads nowhere): the toolkit makes the
    // file. Any other failure (no permission, a loop of links) fails the
    // toolkit's own open at once as well.
    return true;
}

WorkingFileLock::WorkingFileLock(const QString& path, WorkingFileKind kind)
{
    take(path, kind, false, 0, 0);
}

WorkingFileLock::WorkingFileLock(const QString& path, WorkingFileKind kind, quint64 device, quint64 inode)
{
    take(path, kind, true, device, inode);
}

void WorkingFileLock::take(const QString& path, WorkingFileKind kind, bool sameObject, quint64 device, quint64 inode)
{
    if (beforeOpeningHook())
        beforeOpeningHook()(path);
    // Without waiting: a pipe opens at once where a blocking open would wait
    // for a writer, and no terminal becomes the program's. Never through a
    // link. A folder asked for is opened as one, so that nothing else opens at
    // all. The lock is advisory and held on the open file.
    int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    if (kind == WorkingFileKind::Folder)
        flags |= O_DIRECTORY;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    // Only the very object asked for, where one is: what took the name
    // meanwhile is left alone. What kind of object it is, the sweep checks on
    // the one it locked before it removes anything.
    struct stat status {};
    const bool objectAsked = !sameObject
                             || (::fstat(fd, &status) == 0 && static_cast<quint64>(status.st_dev) == device
                                 && static_cast<quint64>(status.st_ino) == inode);
    if (!objectAsked || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_Fd = fd;
}

WorkingFileLock::~WorkingFileLock()
{
    if (m_Fd >= 0)
        ::close(m_Fd); // releases the lock
}

namespace {

// What a copy's name adds to its target's: ".", ".sorvala-", 16 digits, ".part".
constexpr qsizetype kWorkingCopyNameExtra = 1 + 9 + 16 + 5;
constexpr qsizetype kFileNameMaxBytes = 255;

// The target's name as a copy of it carries it: whole, or shortened by whole
// characters until the copy's name fits the file system.
QString workingCopyStem(const QString& targetName)
{
    QString stem = targetName;
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > kFileNameMaxBytes - kWorkingCopyNameExtra) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem;
}

QString randomDigits()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
}

} // namespace

QString NewWorkingCopyName(const QString& targetName)
{
    const QString stem = workingCopyStem(targetName);
    const QString tail = QStringLiteral("sorvala-") + randomDigits() + QStringLiteral(".part");
    return stem.isEmpty() ? QLatin1Char('.') + tail : QLatin1Char('.') + stem + QLatin1Char('.') + tail;
}

QString WorkingCopyTargetName(const QString& name)
{
    static const QRegularExpression copy(QStringLiteral("^\\.(.+)\\.sorvala-[0-9a-f]{16}\\.part$"));
    const QRegularExpressionMatch match = copy.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

int CreateWorkingCopy(const QString& folder, const QString& targetName, int mode, QString& copyPath)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        copyPath = prefix + NewWorkingCopyName(targetName);
        // Exclusive and never through a link: a name planted in the folder is not
        // written through.
        const int fd = ::open(QFile::encodeName(copyPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace {

QByteArray descriptorPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

std::function<void(const QString&)>& beforeTakingNameHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& beforeCheckingNameHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

int OpenWorkingCopy(const QString& folder, const QString& targetName, int mode, QString& copyPath)
{
    copyPath.clear();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd >= 0) {
        // It is named later through the process's view of its descriptors.
        if (::access(descriptorPath(fd).constData(), F_OK) == 0)
            return fd;
        ::close(fd);
    }
    // A file system without unnamed files (EOPNOTSUPP, or EISDIR and EINVAL from
    // older systems), or any other refusal: the named copy, whose refusal (a
    // missing folder, no permission, a full disk) is then the one reported.
    return CreateWorkingCopy(folder, targetName, mode, copyPath);
}

bool NameWorkingCopy(int fd, const QString& folder, const QString& targetName, QString& copyPath)
{
    if (!copyPath.isEmpty())
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + QLatin1Char('/');
    const QByteArray self = descriptorPath(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = prefix + NewWorkingCopyName(targetName);
        const QByteArray name = QFile::encodeName(path);
        // A link never replaces: a name taken meanwhile gives the next one.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            copyPath = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

QString WorkingCopyWritePath(int fd, const QString& copyPath)
{
    const QByteArray self = descriptorPath(fd);
    if (copyPath.isEmpty() || ::access(self.constData(), F_OK) == 0)
        return QString::fromLatin1(self);
    return copyPath;
}

void SetBeforeTakingNameHook(std::function<void(const QString& path)> hook)
{
    beforeTakingNameHook() = std::move(hook);
}

void SetBeforeCheckingNameHook(std::function<void(const QString& path)> hook)
{
    beforeCheckingNameHook() = std::move(hook);
}

void ReachNameCheck(const QString& path)
{
    if (beforeCheckingNameHook())
        beforeCheckingNameHook()(path);
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    if (beforeTakingNameHook())
        beforeTakingNameHook()(to);
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL/ENOSYS/ENOTSUP: the system or file system knows no such rename. A
    // second name never replaces either (a link at it is a taken name too).
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    return RenameNoReplaceByLink(from, to);
}

bool RenameNoReplaceByLink(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    if (::link(source.constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

bool CommitUnderFreeName(clsSaveFile& file, const std::function<QString()>& nextPath, QString& path)
{
    path = file.TargetPath();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (file.Commit())
            return true;
        if (!file.NameTaken())
            return false;
        const QString next = nextPath ? nextPath() : QString();
        if (next.isEmpty())
            break;
        path = next;
        file.SetTarget(next);
    }
    file.Cancel();
    return false;
}

namespace {

// The names the program's own saves carry, exactly: a part file (16 random
// hex digits), a working folder (the six letters and digits of the system's
// temporary-folder call) and, inside it, the spreadsheet library's working
// files ("tmp." and ten letters and digits).
const QRegularExpression& partFileName()
{
    static const QRegularExpression name(QStringLiteral("^\\.sorvala-[0-9a-f]{16}\\.part$"));
    return name;
}

const QRegularExpression& libraryWorkingFileName()
{
    static const QRegularExpression name(QStringLiteral("^tmp\\.[A-Za-z0-9]{10}$"));
    return name;
}

std::function<void(const QString&)>& beforeRemovingHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Whether the name stands for the object whose status is given (the same
// device and inode), looked at without following a link.
bool nameStandsFor(const QByteArray& name, const struct stat& object)
{
    struct stat now {};
    return ::lstat(name.constData(), &now) == 0 && now.st_dev == object.st_dev && now.st_ino == object.st_ino;
}

// Empties and removes a working folder that holds only what the program's
// writers put there; a folder holding anything else (a user's folder that
// happens to carry such a name) is left whole. The folder is read, and its
// entries removed, through the descriptor its lock holds, never by its name
// again: whatever takes that name meanwhile is not the folder emptied. The
// folder itself goes by its name only while the name still stands for it.
bool removeWorkingFolder(const QString& path, int folderFd, const struct stat& folder)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return false;
    DIR* const dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<QByteArray> names;
    bool onlyWorkingFiles = true;
    errno = 0;
    while (const dirent* const entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || !libraryWorkingFileName().match(QFile::decodeName(name)).hasMatch()) {
            onlyWorkingFiles = false;
            break;
        }
        names.push_back(name);
        errno = 0;
    }
    // A listing cut short by a failed read is not known to be whole.
    if (onlyWorkingFiles && errno != 0)
        onlyWorkingFiles = false;
    if (onlyWorkingFiles) {
        for (const QByteArray& name : names)
            ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
    ::closedir(dir);
    if (!onlyWorkingFiles)
        return false;
    const QByteArray name = QFile::encodeName(path);
    return nameStandsFor(name, folder) && ::rmdir(name.constData()) == 0;
}

// A leftover of a save as its status shows it: this user's (or any user's,
// where asked), a real file with no second name or a real folder (a link is
// neither), unchanged for the stale age.
bool looksStale(const struct stat& st, bool folder, CopyOwners owners)
{
    if (owners == CopyOwners::ThisUser && st.st_uid != ::geteuid())
        return false;
    if (folder ? !S_ISDIR(st.st_mode) : (!S_ISREG(st.st_mode) || st.st_nlink != 1))
        return false;
    return QDateTime::currentSecsSinceEpoch() - static_cast<qint64>(st.st_mtim.tv_sec) >= kStaleWorkingFileSeconds;
}

// Removes the file or folder when it is the stale leftover of a save (above)
// and its lock is free. The lock is taken on the very object checked, opened
// without waiting: a name swapped meanwhile (for a pipe, another file or
// folder) is neither waited on nor locked nor removed. What the lock holds is
// checked again (a second name or a write may have come since), and the lock
// is held while it is removed, so a save cannot take it up meanwhile.
bool removeIfStale(const QString& path, bool folder, CopyOwners owners = CopyOwners::ThisUser)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0 || !looksStale(seen, folder, owners))
        return false;
    const WorkingFileLock lock(path, folder ? WorkingFileKind::Folder : WorkingFileKind::FileOrFolder,
                               static_cast<quint64>(seen.st_dev), static_cast<quint64>(seen.st_ino));
    if (!lock.Locked())
        return false;
    struct stat locked {};
    if (::fstat(lock.Descriptor(), &locked) != 0 || !looksStale(locked, folder, owners))
        return false;
    if (beforeRemovingHook())
        beforeRemovingHook()(path);
    if (folder)
        return removeWorkingFolder(path, lock.Descriptor(), locked);
    return nameStandsFor(name, locked) && ::unlink(name.constData()) == 0;
}

} // namespace

void SetBeforeRemovingHook(std::function<void(const QString& path)> hook)
{
    beforeRemovingHook() = std::move(hook);
}

qint32 RemoveStaleSaveCopiesIn(const QString& folder, const QRegularExpression& targetNames, CopyOwners owners)
{
    const QDir dir(folder);
    qint32 removed = 0;
    const QStringList names =
        dir.entryList({QStringLiteral(".*.sorvala-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString target = WorkingCopyTargetName(name);
        if (target.isNull() || !targetNames.match(target).hasMatch())
            continue;
        if (removeIfStale(dir.filePath(name), false, owners))
            ++removed;
    }
    return removed;
}

qint32 RemoveStaleSaveCopies(const QString& path)
{
    const QFileInfo target(path);
    const QRegularExpression exact(QStringLiteral("^") + QRegularExpression::escape(workingCopyStem(target.fileName()))
                                   + QStringLiteral("$"));
    return RemoveStaleSaveCopiesIn(target.absolutePath(), exact);
}

qint32 RemoveStaleWorkingFiles(const QString& folder)
{
    static const QRegularExpression work(QStringLiteral("^\\.sorvala-xlsx-[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    // The copy a part file was given while it took its name (a save whose
    // target is a part file) is known by its target's name.
    qint32 removed = RemoveStaleSaveCopiesIn(folder, partFileName());
    const QStringList names = dir.entryList({QStringLiteral(".sorvala-*")},
                                            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const bool isPart = partFileName().match(name).hasMatch();
        if ((isPart || work.match(name).hasMatch()) && removeIfStale(dir.filePath(name), !isPart))
            ++removed;
    }
    return removed;
}

qint32 RemoveStaleTemporaryFolders()
{
    static const QRegularExpression work(QStringLiteral("^sorvala-xlsx-[A-Za-z0-9]{6}$"));
    const QDir dir(QDir::tempPath());
    qint32 removed = 0;
    const QStringList names = dir.entryList({QStringLiteral("sorvala-xlsx-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (work.match(name).hasMatch() && removeIfStale(dir.filePath(name), true))
            ++removed;
    }
    return removed;
}

} // namespace sorvala
