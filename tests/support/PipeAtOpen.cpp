#include "support/PipeAtOpen.h"

#include "foundation/modFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala::test {

ScopedPipeAtOpen::ScopedPipeAtOpen(const QString& path, int graceMilliseconds)
    : m_Path(path), m_Kept(path + QStringLiteral(".kept")), m_Grace(graceMilliseconds)
{
    SetBeforeOpeningHook([this](const QString& opened) { Swap(opened); });
    m_Releaser = std::thread([this]() {
        const QByteArray native = QFile::encodeName(m_Path);
        std::unique_lock<std::mutex> lock(m_Lock);
        while (!m_Stop) {
            m_Changed.wait(lock, [this] { return m_Stop || m_Swapped; });
            // A pipe in place: the grace period, unless it is put back or the
            // object goes first.
            if (m_Stop || m_Changed.wait_for(lock, std::chrono::milliseconds(m_Grace),
                                             [this] { return m_Stop || !m_Swapped; }))
                continue;
            // A writer's open succeeds without waiting only while a reader
            // waits; closing it gives that reader the end of the file.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                ++m_Released;
            }
            // Once per swap: the reader's program goes on, and puts it back.
            m_Changed.wait(lock, [this] { return m_Stop || !m_Swapped; });
        }
    });
}

ScopedPipeAtOpen::~ScopedPipeAtOpen()
{
    SetBeforeOpeningHook({});
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Releaser.join();
    Restore();
}

void ScopedPipeAtOpen::Swap(const QString& path)
{
    if (path != m_Path)
        return;
    const std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Swapped)
        return;
    const QByteArray native = QFile::encodeName(m_Path);
    if (::rename(native.constData(), QFile::encodeName(m_Kept).constData()) != 0)
        return;
    if (::mkfifo(native.constData(), 0600) != 0) {
        ::rename(QFile::encodeName(m_Kept).constData(), native.constData());
        return;
    }
    m_Swapped = true;
    ++m_Swaps;
    m_Changed.notify_all();
}

bool ScopedPipeAtOpen::Restore()
{
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Swapped)
            return true;
        // The pipe is replaced by the file in one step; a folder cannot take a
        // pipe's place, so the pipe goes first.
        const QByteArray kept = QFile::encodeName(m_Kept);
        const QByteArray native = QFile::encodeName(m_Path);
        if (::rename(kept.constData(), native.constData()) != 0
            && (errno != ENOTDIR || ::unlink(native.constData()) != 0
                || ::rename(kept.constData(), native.constData()) != 0))
            return false;
        m_Swapped = false;
    }
    m_Changed.notify_all();
    return true;
}

ScopedPipeReleaser::ScopedPipeReleaser(const QString& path, int graceMilliseconds)
    : m_Path(QFile::encodeName(path)), m_Grace(graceMilliseconds)
{
    m_Releaser = std::thread([this]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        while (!m_Changed.wait_for(lock, std::chrono::milliseconds(m_Grace), [this] { return m_Stop; })) {
            // A writer's open succeeds without waiting only while a reader
            // has the pipe open: one the program waits in.
            const int fd = ::open(m_Path.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            struct stat status {};
            if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode))
                ++m_Released;
            if (fd >= 0)
                ::close(fd);
        }
    });
}

ScopedPipeReleaser::~ScopedPipeReleaser()
{
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Releaser.join();
}

int OpenDescriptorCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace sorvala::test
