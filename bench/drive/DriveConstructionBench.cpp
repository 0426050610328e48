// Constructing a register drive known offline (definition file, parameter file of
// 1,000 parameters, status, panel, monitors, identification-run step) against the
// floor of loading its definition and parameter files alone, in the same run.
// The ratio counter is construction time over file loading time (target: <= 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "CDriveBuilder.h"
#include "CDriveParameter.h"
#include "CIniFile.h"
#include "CString.h"
#include "CTarget.h"
#include "CTargetDirector.h"

namespace {
constexpr int kGroups = 20;
constexpr int kParametersPerGroup = 50;
constexpr WORD kModel = 720;
constexpr WORD kVersion = 336;
constexpr const char* kParameterFile = "Big-336_EUR_400V_Scalar_Industrial_En.par";

// A scratch folder of its own, removed when the run ends.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pvn_bench_drive_" + std::to_string(::getpid()));
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

// The library's definition of the model, with its parameter table pointing at a
// generated file of 1,000 parameters.
void WriteDrive() {
    std::ifstream in(std::string(PVN_DRIVES_DIR) + "/MVR720.ini", std::ios::binary);
    std::string definition((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "MVR720-150_EUR_400V_Scalar_Industrial_En.par";
    for (std::size_t at; (at = definition.find(from)) != std::string::npos;) definition.replace(at, from.size(), kParameterFile);
    std::ofstream(Folder() / "Mvr720.ini", std::ios::binary) << definition;

    std::string table = "MVR720;336;EUR_400V_SCALAR\r\n";
    for (int group = 1; group <= kGroups; ++group) {
        table += std::to_string(group) + ";-1;0;GROUP " + std::to_string(group) + ";\r\n";
        for (int index = 1; index <= kParametersPerGroup; ++index) {
            const std::string reg = std::to_string(group * 100 + index);
            const bool list = index % 5 == 0;
            table += reg + ";" + reg + ";2;PARAMETER " + reg + ";0;" + (list ? "2" : "1000") + ";" +
                     (index % 3 == 0 ? "10" : "1") + ";" + (list ? "" : "Hz") + ";8;" +
                     (list ? "OFF\tON\tAUTO" : "") + ";1;\r\n";
        }
    }
    std::ofstream(Folder() / kParameterFile, std::ios::binary) << table;
}

const CString& Directory() {
    static const CString directory = [] {
        WriteDrive();
        return CString::FromUtf8(Folder().string());
    }();
    return directory;
}

void LoadFiles() {
    CIniFile definition(Directory() + L"/Mvr720.ini");
    benchmark::DoNotOptimize(definition.ReadFile());
    CDriveParameter holder;
    holder.SetPath(Directory() + L"/" + CString::FromUtf8(kParameterFile));
    benchmark::DoNotOptimize(holder.LoadFromFile(nullptr));
}

bool Construct() {
    CDriveBuilder builder(1, kModel, kVersion, Directory());
    CTargetDirector director(&builder);
    const bool built = director.Construct();
    std::unique_ptr<CTarget> drive(builder.GetTarget());
    benchmark::DoNotOptimize(drive.get());
    return built;
}

void BM_LoadDefinitionAndParameterFiles(benchmark::State& state) {
    for (auto _ : state) LoadFiles();
}
BENCHMARK(BM_LoadDefinitionAndParameterFiles)->Unit(benchmark::kMillisecond);

void BM_ConstructRegisterDrive(benchmark::State& state) {
    for (auto _ : state)
        if (!Construct()) state.SkipWithError("the drive was not constructed");
}
BENCHMARK(BM_ConstructRegisterDrive)->Unit(benchmark::kMillisecond);

// Both in turn, so that the ratio compares them under the same conditions.
void BM_ConstructionOverFileLoading(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration files{}, construction{};
    for (auto _ : state) {
        const auto start = Clock::now();
        LoadFiles();
        const auto middle = Clock::now();
        if (!Construct()) state.SkipWithError("the drive was not constructed");
        files += middle - start;
        construction += Clock::now() - middle;
    }
    state.counters["files_ms"] = std::chrono::duration<double, std::milli>(files).count() / state.iterations();
    state.counters["construct_ms"] =
        std::chrono::duration<double, std::milli>(construction).count() / state.iterations();
    state.counters["ratio"] = std::chrono::duration<double>(construction) / std::chrono::duration<double>(files);
}
BENCHMARK(BM_ConstructionOverFileLoading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
