#pragma once
// The first pass of a benchmark case in this process, reported beside the
// library's average as the counter "first_ms": what a user waits for on the
// first use is not the warm figure.
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace sorvala::bench {

class FirstPass {
public:
    void Start()
    {
        if (!m_Done)
            m_Timer.start();
    }
    void Stop(benchmark::State& state)
    {
        if (m_Done)
            return;
        m_Done = true;
        state.counters["first_ms"] = static_cast<double>(m_Timer.nsecsElapsed()) / 1e6;
    }

private:
    QElapsedTimer m_Timer;
    bool m_Done = false;
};

} // namespace sorvala::bench
