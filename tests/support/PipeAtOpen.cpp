#include "support/PipeAtOpen.h"

#include "foundation/modFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala::test {

namespace {

long long monotonicMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ScopedPipeAtOpen::ScopedPipeAtOpen(const QString& path, int graceMilliseconds)
    : m_Path(path), m_Kept(path + QStringLiteral(".kept")), m_Grace(graceMilliseconds)
{
    SetBeforeOpeningHook([this](const QString& opened) { Swap(opened); });
    m_Releaser = std::thread([this]() {
        const QByteArray native = QFile::encodeName(m_Path);
        while (!m_Stop.load()) {
            if (m_Swapped.load() && monotonicMilliseconds() - m_SwappedAt.load() > m_Grace) {
                // A writer's open succeeds without waiting only while a reader
                // waits; closing it gives that reader the end of the file.
                const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    ++m_Released;
                    m_SwappedAt = monotonicMilliseconds();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

ScopedPipeAtOpen::~ScopedPipeAtOpen()
{
    SetBeforeOpeningHook({});
    m_Stop = true;
    m_Releaser.join();
    Restore();
}

void ScopedPipeAtOpen::Swap(const QString& path)
{
    if (path != m_Path || m_Swapped.load())
        return;
    const QByteArray native = QFile::encodeName(m_Path);
    if (::rename(native.constData(), QFile::encodeName(m_Kept).constData()) != 0)
        return;
    if (::mkfifo(native.constData(), 0600) != 0) {
        ::rename(QFile::encodeName(m_Kept).constData(), native.constData());
        return;
    }
    m_SwappedAt = monotonicMilliseconds();
    m_Swapped = true;
    ++m_Swaps;
}

bool ScopedPipeAtOpen::Restore()
{
    if (!m_Swapped.load())
        return true;
    const QByteArray native = QFile::encodeName(m_Path);
    // The pipe is replaced by the file in one step.
    const bool back = ::rename(QFile::encodeName(m_Kept).constData(), native.constData()) == 0;
    if (back)
        m_Swapped = false;
    return back;
}

int OpenDescriptorCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace sorvala::test
