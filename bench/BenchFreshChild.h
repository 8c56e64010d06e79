#pragma once
// One run of a case in a child forked for it, so that its figures are those of
// a first run in a fresh process: its time ("first_ms") and the child's peak
// memory ("peak_mb").
#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvala::bench {

struct ChildFigures {
    double ms = -1; // -1: the run failed
    double peakMb = -1;
};

template <typename Run>
ChildFigures InFreshChild(Run run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        const double ms = ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
        (void)!write(fds[1], &ms, sizeof ms);
        _exit(0);
    }
    close(fds[1]);
    ChildFigures figures;
    (void)!read(fds[0], &figures.ms, sizeof figures.ms);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    figures.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return figures;
}

} // namespace sorvala::bench
