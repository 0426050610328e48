// Monitor documents of a million samples: saving must cost at most four times
// writing the same number of bytes to a file, and opening at most four times
// reading them, measured side by side in the same run. Both writes go through the
// same safe writer (temporary file, sync, rename), both reads through the same
// whole-file read. So the save floor includes an fsync (disk time swings that
// ratio with the disk's load); the open floor includes none.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "CDriveMonitor.h"
#include "CMonitorData.h"
#include "CMonitorFile.h"
#include "CSafeFileWriter.h"
#include "CWholeFile.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"

namespace {
constexpr DWORD kSamples = 1'000'000;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A register signal sampled every 20 ms for a million samples, with the timing
// jitter a real run has.
std::unique_ptr<CDriveMonitor> MillionSampleMonitor() {
    auto monitor = std::make_unique<CDriveMonitor>();
    monitor->SetMonitorIndex(L"1.02");
    monitor->SetMonitorName(L"Motor speed");
    monitor->SetMonitorInterval(20);
    monitor->SetSampleCount(kSamples);
    CMonitorData* data = monitor->GetMonitorData();
    for (DWORD i = 0; i < kSamples; ++i)
        data->AddSample(static_cast<double>((i * 37u) % 65536u), i * 0.02 + (i % 97) * 1.3e-6);
    return monitor;
}

class Scratch {
public:
    Scratch() : m_path(std::filesystem::temp_directory_path() / ("pvn_bench_monitor_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CString File(const char* name) const { return CString::FromUtf8((m_path / name).string()); }

private:
    std::filesystem::path m_path;
};

void BM_SaveMillionSamplesVersusWritingTheBytesWithFsync(benchmark::State& state) {
    const Scratch scratch;
    const auto monitor = MillionSampleMonitor();
    CMonitorFile file;
    file.SetFileName(scratch.File("signals.pvm"));
    const CString plain = scratch.File("plain.bin");
    bench::PairedTimes pairs;
    std::size_t bytes = 0;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        auto start = Clock::now();
        if (!file.Save({monitor.get()})) state.SkipWithError("save failed");
        const double saveTime = Seconds(start);
        std::string content;
        CString error;
        CWholeFile::Read(file.GetFileName(), content, error);
        bytes = content.size();
        start = Clock::now();
        if (!CSafeFileWriter::WriteWhole(plain, content, error)) state.SkipWithError("write failed");
        const double writeTime = Seconds(start);
        state.SetIterationTime(saveTime);
        pairs.Add(writeTime, saveTime);
        resident.Iterated();
    }
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    pairs.Report(state, "write_fsync", "save", "save_per_write");  // at most 4
}
BENCHMARK(BM_SaveMillionSamplesVersusWritingTheBytesWithFsync)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenMillionSamplesVersusReadingTheBytes(benchmark::State& state) {
    const Scratch scratch;
    CMonitorFile file;
    file.SetFileName(scratch.File("signals.pvm"));
    if (!file.Save({MillionSampleMonitor().get()})) state.SkipWithError("save failed");
    bench::PairedTimes pairs;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        CDriveMonitor monitor;
        auto start = Clock::now();
        if (!file.Load({&monitor})) state.SkipWithError("load failed");
        const double openTime = Seconds(start);
        std::string content;
        CString error;
        start = Clock::now();
        if (!CWholeFile::Read(file.GetFileName(), content, error)) state.SkipWithError("read failed");
        const double readTime = Seconds(start);
        benchmark::DoNotOptimize(content.data());
        state.SetIterationTime(openTime);
        pairs.Add(readTime, openTime);
        resident.Iterated();
    }
    pairs.Report(state, "read", "open", "open_per_read");  // at most 4
}
BENCHMARK(BM_OpenMillionSamplesVersusReadingTheBytes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
