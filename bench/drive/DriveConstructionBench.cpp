// Constructing a register drive known offline (definition file, parameter file of
// 1,000 parameters, status, panel, monitors, identification-run step) against the
// floor of loading its definition and parameter files alone, in the same run.
// The ratio counter is construction time over file loading time (target: <= 2),
// the median of the pairs with min and max. The project's own readers are not a
// raw floor, so the construction is also set against reading the same files' bytes
// and nothing else (construct_per_raw). No floor includes an fsync: the files are
// read from the page cache. And the resident memory of a session that took a
// drive back fifty times, as reconnections do.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BenchScratch.h"
#include "CDriveBuilder.h"
#include "CString.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CWholeFile.h"
#include "LargeDriveFiles.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"
#include "RoundProcess.h"

namespace {
constexpr int kGroups = 20;
constexpr int kParametersPerGroup = 50;
using bench::LargeDrive;

const std::filesystem::path& Folder() {
    static const bench::ScratchFolder folder("drive");
    return folder.path;
}

// The library's definition of the model, with its parameter table pointing at a
// generated file of 1,000 parameters.
void WriteDrive() { LargeDrive{kGroups, kParametersPerGroup}.Write(Folder()); }

const CString& Directory() {
    static const CString directory = [] {
        WriteDrive();
        return CString::FromUtf8(Folder().string());
    }();
    return directory;
}

void LoadFiles() { LargeDrive::LoadFiles(Directory()); }

// The bytes of the same two files, read and not interpreted.
void ReadRawFiles() {
    for (const CString& name : {CString(L"Mvr720.ini"), CString::FromUtf8(LargeDrive::kParameterFile)}) {
        std::string content;
        CString error;
        if (!CWholeFile::Read(Directory() + L"/" + name, content, error)) std::abort();
        benchmark::DoNotOptimize(content.data());
    }
}

std::unique_ptr<CTarget> Built(const CString& directory) {
    CDriveBuilder builder(1, LargeDrive::kModel, LargeDrive::kVersion, directory);
    CTargetDirector director(&builder);
    const bool built = director.Construct();
    std::unique_ptr<CTarget> drive(builder.GetTarget());
    return built ? std::move(drive) : nullptr;
}

bool Construct() {
    const std::unique_ptr<CTarget> drive = Built(Directory());
    benchmark::DoNotOptimize(drive.get());
    return drive != nullptr;
}

void BM_LoadDefinitionAndParameterFiles(benchmark::State& state) {
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        LoadFiles();
        resident.Iterated();
    }
}
BENCHMARK(BM_LoadDefinitionAndParameterFiles)->Unit(benchmark::kMillisecond);

void BM_ConstructRegisterDrive(benchmark::State& state) {
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        if (!Construct()) state.SkipWithError("the drive was not constructed");
        resident.Iterated();
    }
}
BENCHMARK(BM_ConstructRegisterDrive)->Unit(benchmark::kMillisecond);

// Both in turn, so that the ratio compares them under the same conditions.
void BM_ConstructionOverFileLoading(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    bench::PairedTimes pairs, raw;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const auto start = Clock::now();
        LoadFiles();
        const auto loaded = Clock::now();
        ReadRawFiles();
        const auto read = Clock::now();
        if (!Construct()) state.SkipWithError("the drive was not constructed");
        const double construct = seconds(Clock::now() - read);
        pairs.Add(seconds(loaded - start), construct);
        raw.Add(seconds(read - loaded), construct);
        resident.Iterated();
    }
    pairs.Report(state, "files", "construct");
    raw.Report(state, "raw_read", "construct", "construct_per_raw");
}
BENCHMARK(BM_ConstructionOverFileLoading)->Unit(benchmark::kMillisecond);

// A drive of 5,000 parameters taken back fifty times, as the program's
// reconnections take it: each attempt builds the drive on a worker thread of its
// own, and the main thread takes it in place of the one it held, which it frees.
// The resident memory after the first and after the fiftieth (resident_first_MiB,
// resident_last_MiB): what a session of reconnections leaves the program holding.
// Each round runs in a process of its own.
constexpr int kReconnections = 50;

const CString& ReconnectionDirectory() {
    static const bench::ScratchFolder folder("reconnection");
    static const CString directory = [] {
        LargeDrive{100, 50}.Write(folder.path);
        return CString::FromUtf8(folder.path.string());
    }();
    return directory;
}

void BM_ResidentAfterReconnections(benchmark::State& state) {
    if (bench::RunRoundsInFreshProcesses(state, "BM_ResidentAfterReconnections")) return;
    constexpr double kMiB = 1024.0 * 1024.0;
    const CString& directory = ReconnectionDirectory();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CTarget> held;
        for (int attempt = 0; attempt < kReconnections; ++attempt) {
            std::unique_ptr<CTarget> built;
            std::thread([&] { built = Built(directory); }).join();
            if (!built) {
                state.SkipWithError("the drive was not constructed");
                return;
            }
            held = std::move(built);
            if (attempt == 0) state.counters["resident_first_MiB"] = bench::ResidentBytes() / kMiB;
        }
        state.counters["resident_last_MiB"] = bench::ResidentBytes() / kMiB;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ResidentAfterReconnections)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
