#pragma once
// The first pass of a benchmark case in this process, reported beside the
// library's average as the counter "first_ms": what a user waits for on the
// first use is not the warm figure.
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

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

// The first pass of a case in this process, one per case and argument: a
// FirstPass made inside the case would be made anew for each of the library's
// sizing runs and report a warm pass.
inline FirstPass& FirstPassOf(const char* name, qint64 argument = 0)
{
    static std::map<std::pair<std::string, qint64>, FirstPass> passes;
    return passes[{name, argument}];
}

// The same for a case run at several arguments: one pass per argument.
inline FirstPass& FirstPassOf(const char* name, const benchmark::State& state)
{
    return FirstPassOf(name, static_cast<qint64>(state.range(0)));
}

} // namespace sorvala::bench
