#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sorvala::test {

// Puts a pipe (FIFO) in a file's (or a folder's) place at the moment the
// program opens it (the open hook of foundation/modFiles.h), as a second
// process swapping the file would. A program that waits on the pipe is not left hanging: a reader still
// waiting after the grace period gets a writer that closes at once, so the
// program goes on (and its test fails on the count of Released()). Restore puts
// the file back. The hook goes when the object goes.
class ScopedPipeAtOpen {
public:
    explicit ScopedPipeAtOpen(const QString& path, int graceMilliseconds = 3000);
    ~ScopedPipeAtOpen();
    ScopedPipeAtOpen(const ScopedPipeAtOpen&) = delete;
    ScopedPipeAtOpen& operator=(const ScopedPipeAtOpen&) = delete;

    // The file back in place of the pipe (after a swap); true when it is.
    bool Restore();
    // How often the pipe was put in place, and how often a reader had to be
    // released from it.
    int Swaps() const { return m_Swaps.load(); }
    int Released() const { return m_Released.load(); }

private:
    void Swap(const QString& path);
    QString m_Path;
    QString m_Kept;
    int m_Grace;
    std::atomic<int> m_Swaps{0};
    std::atomic<int> m_Released{0};
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Swapped = false; // under m_Lock
    bool m_Stop = false;    // under m_Lock
    std::thread m_Releaser;
};

// Watches a pipe (FIFO) that stands at a name the program must never wait on:
// a reader that opens it and waits there is released after the grace period
// (a writer that closes at once gives it the end of the file), so that the
// program goes on and its test fails on the count of Released(). Nothing is
// done to a pipe nobody opens.
class ScopedPipeReleaser {
public:
    explicit ScopedPipeReleaser(const QString& path, int graceMilliseconds = 3000);
    ~ScopedPipeReleaser();
    ScopedPipeReleaser(const ScopedPipeReleaser&) = delete;
    ScopedPipeReleaser& operator=(const ScopedPipeReleaser&) = delete;
    int Released() const { return m_Released.load(); }

private:
    QByteArray m_Path;
    int m_Grace;
    std::atomic<int> m_Released{0};
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Stop = false; // under m_Lock
    std::thread m_Releaser;
};

// The number of descriptors the process holds.
int OpenDescriptorCount();

} // namespace sorvala::test
