#pragma once
// One run of a case in a child forked for it, so that its figures are those of
// a first run in a fresh process: its time ("first_ms") and the child's peak
// memory ("peak_mb").
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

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

// A case whose first run goes in a fresh child ("first_ms", "peak_mb") and whose
// further runs are the library's warm iterations; a failed run skips the case.
template <typename Run>
void RunFreshThenWarm(benchmark::State& state, Run run)
{
    const ChildFigures first = InFreshChild(run);
    if (first.ms < 0)
        state.SkipWithError("the save failed");
    for (auto _ : state) {
        if (!run()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["first_ms"] = first.ms;
    state.counters["peak_mb"] = first.peakMb;
}

} // namespace sorvala::bench
