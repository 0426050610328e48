#pragma once
// The process's resident memory after a benchmark's first iteration and after
// its last, reported beside its figures (resident_first_MiB,
// resident_last_MiB, resident_growth_MiB). An iteration that leaves something
// behind (a document nobody frees, a cache that keeps growing) shows as growth,
// and its later iterations ran in a process larger than a user's.
//
// Declare it after what lives across the iterations, so that it reads the
// last figure while those still live, and call Iterated() at the end of each
// iteration, outside the timed part (it reads the memory once, after the first).
// A benchmark of nanoseconds an iteration leaves the call out: its first
// figure is then read before the first iteration.
#include <benchmark/benchmark.h>

#include "BenchScratch.h"

namespace bench {

class ResidentWatch {
public:
    explicit ResidentWatch(benchmark::State& state) : m_state(state), m_first(ResidentBytes()) {}
    ~ResidentWatch() {
        constexpr double kMiB = 1024.0 * 1024.0;
        const double last = ResidentBytes();
        m_state.counters["resident_first_MiB"] = m_first / kMiB;
        m_state.counters["resident_last_MiB"] = last / kMiB;
        m_state.counters["resident_growth_MiB"] = (last - m_first) / kMiB;
    }
    ResidentWatch(const ResidentWatch&) = delete;
    ResidentWatch& operator=(const ResidentWatch&) = delete;

    void Iterated() {
        if (m_afterFirst) return;
        m_afterFirst = true;
        m_first = ResidentBytes();
    }

private:
    benchmark::State& m_state;
    double m_first;
    bool m_afterFirst = false;
};

}   // namespace bench
