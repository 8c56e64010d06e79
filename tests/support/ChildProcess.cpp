#include "support/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvala::test {

ChildOutcome RunInChild(const std::function<QByteArray()>& body, ChildEnd end)
{
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0)
        return outcome;
    // What this process's own streams hold is written once, here, not again
    // by a child that flushes its copy of them.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        const QByteArray out = body();
        qsizetype done = 0;
        while (done < out.size()) {
            const ssize_t n = write(fds[1], out.constData() + done, static_cast<size_t>(out.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            done += n;
        }
        close(fds[1]);
        // What exit() does to the C library's streams, without its exit
        // handlers: those are the test process's own (its static objects,
        // the test folders they remove), and are not run twice.
        if (end == ChildEnd::FlushingStreams)
            std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        outcome.output.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

QByteArray LimitAddressSpaceAboveCurrent(qint64 extraBytes)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return QByteArray("no statm");
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + extraBytes);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return QByteArray("no limit");
    return QByteArray();
}

} // namespace sorvala::test
