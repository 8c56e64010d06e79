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
    // The library runs a case several times (short runs to size the iterations,
    // then the one it reports), each with a state of its own: a pass kept in a
    // static instance is set on every state, so the reported run carries it.
    void Stop(benchmark::State& state)
    {
        if (!m_Done) {
            m_Done = true;
            m_FirstMs = static_cast<double>(m_Timer.nsecsElapsed()) / 1e6;
        }
        state.counters["first_ms"] = m_FirstMs;
    }

private:
    QElapsedTimer m_Timer;
    bool m_Done = false;
    double m_FirstMs = 0;
};

} // namespace sorvala::bench
