#include "foundation/clsSaveFile.h"

#include "foundation/MlStringModule.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace sorvala {

QString WriteErrorText(int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return GetLangString(5060, QStringLiteral("The disk is full."));
    if (errorNumber == EFBIG)
        return GetLangString(5061, QStringLiteral("The file would exceed the file-size limit."));
    if (errorNumber != 0)
        return qt_error_string(errorNumber);
    return GetLangString(5062, QStringLiteral("The file could not be written completely."));
}

clsSaveFile::clsSaveFile(const QString& path) : m_File(path) {}

clsSaveFile::~clsSaveFile()
{
    if (!m_Done)
        Cancel();
}

bool clsSaveFile::Open()
{
    // Unbuffered: every write reaches the file system at once and reports what it
    // really wrote; a buffered tail would only fail inside the commit.
    if (m_File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The copy is locked while it is written, as the program's working files
        // are: a sweep of stale copies (of this or another running instance)
        // leaves it alone even when the save pauses long. The lock goes with the
        // file's closing, or with the process.
        if (m_File.handle() >= 0)
            ::flock(m_File.handle(), LOCK_EX | LOCK_NB);
        return true;
    }
    fail(errno);
    m_Done = true;
    return false;
}

bool clsSaveFile::Write(const char* data, qint64 size)
{
    if (m_Failed || m_Done || !m_File.isOpen())
        return false;
    if (size <= 0)
        return true;
    const qint64 wantedEnd = m_File.pos() + size;
    errno = 0;
    const qint64 written = m_File.write(data, size);
    if (written == size)
        return true;
    const int errorNumber = errno;
    // errno can be lost on the way out of the file layer; the limit and the free
    // space say the same.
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
    errno = 0;
    if (m_File.commit())
        return true;
    m_Failed = true;
    const int errorNumber = errno;
    m_ErrorNumber = errorNumber;
    if (errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG)
        m_ErrorText = WriteErrorText(errorNumber);
    else
        m_ErrorText = m_File.errorString();
    return false;
}

void clsSaveFile::Cancel()
{
    if (m_Done)
        return;
    m_Done = true;
    if (!m_File.isOpen())
        return;
    // commit() after cancelWriting() discards the temporary file.
    m_File.cancelWriting();
    m_File.commit();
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
    if (m_File.handle() >= 0 && fstatvfs(m_File.handle(), &fs) == 0 && (fs.f_bavail == 0 || fs.f_bfree == 0)) {
        m_ErrorText = WriteErrorText(ENOSPC);
        return;
    }
    if (m_File.error() != QFileDevice::NoError && !m_File.errorString().isEmpty())
        m_ErrorText = m_File.errorString();
    else
        m_ErrorText = WriteErrorText(errorNumber);
}

} // namespace sorvala
