// Sample store of the signal monitor: adding a sample must cost O(1), well under a
// microsecond, also while the chart reads; four signals of a million samples each
// must fit in 64 MiB. Each round of the memory figure runs in a process of its
// own (RoundProcess.h): in one process the later rounds would reuse the pages
// the first round's stores left with the heap and add nothing the system sees.
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchScratch.h"
#include "CMonitorData.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"
#include "RoundProcess.h"

namespace {
constexpr DWORD kMillion = 1'000'000;
constexpr int kSignals = 4;
constexpr double kMiB = 1024.0 * 1024.0;

using bench::ResidentBytes;

// Fills the store once, untimed: the pages of its capacity come in here, and each
// sample timed afterwards replaces the oldest without the store growing.
double Fill(CMonitorData& data, DWORD count) {
    double t = 0.0;
    for (DWORD i = 0; i < count; ++i, t += 0.02) data.AddSample(t * 2.0, t);
    return t;
}

void BM_AddSample(benchmark::State& state) {
    CMonitorData data;
    data.SetSampleCount(static_cast<DWORD>(state.range(0)));
    double t = Fill(data, static_cast<DWORD>(state.range(0)));
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        data.AddSample(t * 2.0, t);
        t += 0.02;
    }
    state.SetItemsProcessed(state.iterations());
}
// The same cost whatever the capacity: O(1).
BENCHMARK(BM_AddSample)->Arg(1000)->Arg(kMillion);

// The chart walks the store on another thread while the sampler adds.
void BM_AddSampleWhileReading(benchmark::State& state) {
    CMonitorData data;
    data.SetSampleCount(kMillion);
    double t = Fill(data, kMillion);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        double sum = 0.0;
        while (!stop) {
            const double* value = data.GetOldestValue();
            const double* time = data.GetOldestTime();
            while (value && time && !stop) {
                sum += *value + *time;
                value = data.GetNextValue();
                time = data.GetNextTime();
            }
        }
        benchmark::DoNotOptimize(sum);
    });
    {
        bench::ResidentWatch resident(state);
        for (auto _ : state) {
            data.AddSample(t * 2.0, t);
            t += 0.02;
        }
    }
    stop = true;
    reader.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSampleWhileReading)->UseRealTime();

// Four monitors with a million samples each: resident memory they add, next to
// what their layout needs (a value and a time, 8 bytes each, per sample).
void BM_FourSignalsMillionSamples(benchmark::State& state) {
    if (bench::RunRoundsInFreshProcesses(state, "BM_FourSignalsMillionSamples")) return;
    bench::ResidentWatch watch(state);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double before = ResidentBytes();
        std::vector<std::unique_ptr<CMonitorData>> signals;
        for (int s = 0; s < kSignals; ++s) {
            signals.push_back(std::make_unique<CMonitorData>());
            signals.back()->SetSampleCount(kMillion);
            for (DWORD i = 0; i < kMillion; ++i) signals.back()->AddSample(i, i * 0.02);
        }
        state.counters["resident_MiB"] = (ResidentBytes() - before) / kMiB;
        state.counters["layout_MiB"] = kSignals * kMillion * 2.0 * sizeof(double) / kMiB;
        bench::NameRatio(state, "resident_per_layout", "resident_MiB", "layout_MiB");
        state.counters["resident_per_layout"] = state.counters["resident_MiB"] / state.counters["layout_MiB"];
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        watch.Iterated();
    }
    state.SetItemsProcessed(state.iterations() * kSignals * kMillion);
}
BENCHMARK(BM_FourSignalsMillionSamples)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
