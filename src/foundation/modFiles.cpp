#include "foundation/modFiles.h"

#include "foundation/clsSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QDateTime>

#include <algorithm>
#include <cerrno>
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

WorkingFileLock::WorkingFileLock(const QString& path)
{
    // A folder is opened as one; the lock is advisory and held on the open file.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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

// The six letters QTemporaryFile puts after the dot: mixed case, so that a
// name the user could have chosen ("backup", "Backup", "BACKUP") is never taken.
bool LooksLikeSaveCopyLetters(QStringView six)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression word(QStringLiteral("^[A-Z]?[a-z]{5,6}$|^[A-Z]{6}$"));
    return letters.match(six).hasMatch() && !word.match(six).hasMatch();
}

namespace {

// Removes the file or folder when it is the stale leftover of a save: this
// user's, a real file or folder (never a link), unchanged for the stale age,
// and its lock free. The lock is held while it is removed, so a save cannot
// take it up meanwhile.
bool removeIfStale(const QString& path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now - static_cast<qint64>(st.st_mtim.tv_sec) < kStaleWorkingFileSeconds)
        return false;
    const WorkingFileLock lock(path);
    if (!lock.Locked())
        return false;
    if (folder)
        return QDir(path).removeRecursively();
    return ::unlink(name.constData()) == 0;
}

} // namespace

qint32 RemoveStaleSaveCopiesIn(const QString& folder, const QRegularExpression& targetNames)
{
    const QDir dir(folder);
    qint32 removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() < 8 || name[name.size() - 7] != u'.')
            continue;
        if (!LooksLikeSaveCopyLetters(QStringView(name).right(6))
            || !targetNames.match(name.left(name.size() - 7)).hasMatch())
            continue;
        if (removeIfStale(dir.filePath(name), false))
            ++removed;
    }
    return removed;
}

qint32 RemoveStaleSaveCopies(const QString& path)
{
    const QFileInfo target(path);
    const QRegularExpression exact(QStringLiteral("^") + QRegularExpression::escape(target.fileName())
                                   + QStringLiteral("$"));
    return RemoveStaleSaveCopiesIn(target.absolutePath(), exact);
}

qint32 RemoveStaleWorkingFiles(const QString& folder)
{
    static const QRegularExpression part(QStringLiteral("^\\.sorvala-[0-9a-f]{1,16}\\.part$"));
    static const QRegularExpression work(QStringLiteral("^\\.sorvala-xlsx-[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    qint32 removed = 0;
    const QStringList names = dir.entryList({QStringLiteral(".sorvala-*")},
                                            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const bool isPart = part.match(name).hasMatch();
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
