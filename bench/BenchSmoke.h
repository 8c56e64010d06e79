#pragma once
// Sizes of the benchmarks. The test command's smoke run sets SORVALA_BENCH_SMOKE=1:
// every benchmark then starts, runs each of its cases on a small size and ends, so
// CI checks that they work without paying for the figures; scripts/bench.sh runs the
// full sizes.
#include <cstdlib>
#include <cstring>

namespace sorvala::bench {

inline bool Smoke()
{
    static const bool on = [] {
        const char* value = std::getenv("SORVALA_BENCH_SMOKE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

// The full size, or the smoke run's small one.
inline int Size(int full, int smoke)
{
    return Smoke() ? smoke : full;
}

} // namespace sorvala::bench
