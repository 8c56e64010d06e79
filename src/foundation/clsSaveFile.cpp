#include "foundation/clsSaveFile.h"

#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sorvala {

QString WriteErrorText(int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return GetLangString(5060, QStringLiteral("The disk is full."));
    if (errorNumber == EFBIG)
        return GetLangString(5061, QStringLiteral("The file would exceed the file-size limit."));
    // The process (or the system) has no file descriptor left for the save.
    if (errorNumber == EMFILE || errorNumber == ENFILE)
        return GetLangString(5900, QStringLiteral("Too many files are open: the program cannot open the files this "
                                                  "save needs. Restart the program, then save again."));
    if (errorNumber != 0)
        return qt_error_string(errorNumber);
    return GetLangString(5062, QStringLiteral("The file could not be written completely."));
}

namespace {

SaveStepHook& saveStepHook()
{
    static SaveStepHook hook = nullptr;
    return hook;
}

} // namespace

void SetSaveStepHook(SaveStepHook hook)
{
    saveStepHook() = hook;
}

void ReachSaveStep(SaveStep step, int copyFd)
{
    if (const SaveStepHook hook = saveStepHook())
        hook(step, copyFd);
}

clsSaveFile::clsSaveFile(const QString& path) : m_Path(path) {}

clsSaveFile::~clsSaveFile()
{
    if (!m_Done)
        Cancel();
}

bool clsSaveFile::Open()
{
    if (m_Done || m_Fd >= 0)
        return false;
    // The toolkit's own texts (and their translations) for a target that cannot
    // be replaced.
    const QFileInfo existing(m_Path);
    const QByteArray given = QFile::encodeName(m_Path);
    if (!m_NoReplace && existing.exists() && ::access(given.constData(), W_OK) != 0) {
        m_Done = true;
        m_Failed = true;
        m_ErrorNumber = errno;
        m_ErrorText = QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(m_Path);
        return false;
    }
    if (!m_NoReplace && existing.isDir()) {
        m_Done = true;
        m_Failed = true;
        m_ErrorNumber = EISDIR;
        m_ErrorText = QCoreApplication::translate("QSaveFile", "Filename refers to a directory");
        return false;
    }
    // A link is followed to the file it names (also one not made yet); a name
    // taken only when free is never followed.
    QFileInfo finalFile = existing;
    for (int depth = 0; !m_NoReplace && depth < 128 && finalFile.isSymLink(); ++depth)
        finalFile.setFile(finalFile.symLinkTarget());
    m_FinalPath = finalFile.isSymLink() ? m_Path : finalFile.filePath();
    const QFileInfo target(m_FinalPath);
    struct stat targetStat {};
    const bool replacing = !m_NoReplace && ::stat(QFile::encodeName(m_FinalPath).constData(), &targetStat) == 0;
    // Owner-only until it has the target's permissions; a new file gets what the
    // umask gives.
    m_Fd = OpenWorkingCopy(target.absolutePath(), target.fileName(), replacing ? 0600 : 0666, m_CopyPath);
    if (m_Fd < 0) {
        const int errorNumber = errno;
        m_CopyPath.clear();
        fail(errorNumber);
        m_Done = true;
        return false;
    }
    if (replacing)
        ::fchmod(m_Fd, targetStat.st_mode & 0777);
    // The copy is locked while it is written, as the program's working files
    // are: a sweep of stale copies (of this or another running instance)
    // leaves it alone even when the save pauses long. The lock goes with the
    // copy's descriptor, or with the process.
    ::flock(m_Fd, LOCK_EX | LOCK_NB);
    return true;
}

bool clsSaveFile::Write(const char* data, qint64 size)
{
    if (m_Failed || m_Done || m_Fd < 0)
        return false;
    if (size <= 0)
        return true;
    const qint64 wantedEnd = m_Written + size;
    qint64 done = 0;
    int errorNumber = 0;
    while (done < size) {
        const ssize_t n = ::write(m_Fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errorNumber = n < 0 ? errno : 0;
            break;
        }
        done += n;
        ReachSaveStep(SaveStep::Written, m_Fd);
    }
    m_Written += done;
    if (done == size)
        return true;
    // A size limit can show as a short write with no error; the limit says it.
    rlimit limit{};
    if (errorNumber != ENOSPC && errorNumber != EDQUOT && getrlimit(RLIMIT_FSIZE, &limit) == 0
        && limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(wantedEnd) > limit.rlim_cur)
        fail(EFBIG);
    else
        fail(errorNumber);
    // Give the space back at once; the commit then only reports the failure.
    Cancel();
    return false;
}

bool clsSaveFile::Commit()
{
    if (m_Done)
        return false;
    if (m_Failed) {
        Cancel();
        return false;
    }
    m_Done = true;
    // On the disk before it takes a name (a file system that cannot sync says
    // EINVAL: nothing to wait for there). Named and renamed while still open, so
    // that the lock is held to the end.
    ReachSaveStep(SaveStep::Sync, m_Fd);
    if (::fsync(m_Fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS) {
        fail(errno);
        discard();
        return false;
    }
    if (!placeCopy()) {
        if (m_NoReplace && errno == EEXIST) {
            // Taken meanwhile: the named copy is kept, and the caller may give
            // it another name.
            m_Done = false;
            m_NameTaken = true;
            m_ErrorNumber = EEXIST;
            m_ErrorText = WriteErrorText(EEXIST);
            return false;
        }
        fail(errno);
        discard();
        return false;
    }
    m_CopyPath.clear();
    ReachSaveStep(SaveStep::Renamed, m_Fd);
    ::close(m_Fd);
    m_Fd = -1;
    // The new name on the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_FinalPath).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool clsSaveFile::placeCopy()
{
    // The unnamed copy takes its working-copy name only now, so that a kill
    // before this leaves nothing and one between the two calls leaves a copy
    // the sweeps know.
    ReachSaveStep(SaveStep::Link, m_Fd);
    if (!NameWorkingCopy(m_Fd, QFileInfo(m_FinalPath).absolutePath(), QFileInfo(m_FinalPath).fileName(), m_CopyPath))
        return false;
    ReachSaveStep(SaveStep::Rename, m_Fd);
    if (m_NoReplace)
        return RenameNoReplace(m_CopyPath, m_FinalPath);
    return ::rename(QFile::encodeName(m_CopyPath).constData(), QFile::encodeName(m_FinalPath).constData()) == 0;
}

QString clsSaveFile::WorkingPath() const
{
    return m_Fd >= 0 ? WorkingCopyWritePath(m_Fd, m_CopyPath) : QString();
}

void clsSaveFile::SetTarget(const QString& path)
{
    m_Path = path;
    m_FinalPath = path;
    m_NameTaken = false;
    m_ErrorNumber = 0;
    m_ErrorText.clear();
}

void clsSaveFile::Cancel()
{
    if (m_Done)
        return;
    m_Done = true;
    discard();
}

void clsSaveFile::discard()
{
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
    if (!m_CopyPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_CopyPath).constData());
        m_CopyPath.clear();
    }
}

void clsSaveFile::fail(int errorNumber)
{
    m_Failed = true;
    m_ErrorNumber = errorNumber;
    if (errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG) {
        m_ErrorText = WriteErrorText(errorNumber);
        return;
    }
    struct statvfs fs {};
    if (m_Fd >= 0 && fstatvfs(m_Fd, &fs) == 0 && (fs.f_bavail == 0 || fs.f_bfree == 0)) {
        m_ErrorText = WriteErrorText(ENOSPC);
        return;
    }
    m_ErrorText = WriteErrorText(errorNumber);
}

} // namespace sorvala
