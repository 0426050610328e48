// Speed of the file readers against the floor of reading the same bytes and
// cutting them into lines, measured in the same run; and lookups that must not
// grow with the size of the file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CIniFile.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CString.h"
#include "PairedTimes.h"

namespace {

// A folder of this run's files, removed when the run ends.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pvn_bench_files_" + std::to_string(::getpid()));
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path ScratchDir() {
    static const ScratchFolder folder;
    return folder.path;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// About 5 MB in the shape of a definition file: sections of a hundred entries.
const std::filesystem::path& IniFile() {
    static const std::filesystem::path path = [] {
        std::string text;
        for (int section = 0; text.size() < 5u * 1024 * 1024; ++section) {
            text += "[Section" + std::to_string(section) + "]\r\n";
            for (int entry = 0; entry < 100; ++entry)
                text += "Code" + std::to_string(section * 100 + entry) + "En=Parameter_" + std::to_string(entry) +
                        "_table.par\r\n";
            text += "\r\n";
        }
        const auto p = ScratchDir() / "big.ini";
        WriteFile(p, text);
        return p;
    }();
    return path;
}

// 20,000 lines in the shape of a drive's parameter table with stored values:
// groups of a hundred parameters, every third one with a value list.
const std::filesystem::path& ParameterFile() {
    static const std::filesystem::path path = [] {
        std::string text = "MVR876;2.20;B\r\n";
        int lines = 1;
        for (int group = 1; lines < 20000; ++group) {
            text += std::to_string(group) + ";-1;0;GROUP " + std::to_string(group) + ";\r\n";
            ++lines;
            for (int i = 1; i <= 100 && lines < 20000; ++i, ++lines) {
                const std::string index = std::to_string(group * 100 + i);
                text += index + ";" + index + ";1;PARAMETER NAME " + index;
                text += i % 3 == 0 ? ";0;3;1;;8;OFF\tON\tAUTO\tREMOTE;2;\r\n" : ";-300.0;300.0;10;Hz;2;;150;\r\n";
            }
        }
        const auto p = ScratchDir() / "big.par";
        WriteFile(p, text);
        return p;
    }();
    return path;
}

// A parameter file of about the given size in the same shape as ParameterFile():
// groups of a hundred parameters, every third one with a value list.
std::filesystem::path ParameterFileOfSize(std::size_t size) {
    std::string text = "MVR876;2.20;B\r\n";
    for (int group = 1; text.size() < size; ++group) {
        text += std::to_string(group) + ";-1;0;GROUP " + std::to_string(group) + ";\r\n";
        for (int i = 1; i <= 100 && text.size() < size; ++i) {
            const std::string index = std::to_string(group * 100 + i);
            text += index + ";" + index + ";1;PARAMETER NAME " + index;
            text += i % 3 == 0 ? ";0;3;1;;8;OFF\tON\tAUTO\tREMOTE;2;\r\n" : ";-300.0;300.0;10;Hz;2;;150;\r\n";
        }
    }
    const auto p = ScratchDir() / ("size" + std::to_string(size) + ".par");
    WriteFile(p, text);
    return p;
}

// The floor of both readers: read the bytes in one piece and cut them into lines.
std::unique_ptr<std::vector<std::string>> ReadAndSplit(const std::filesystem::path& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    auto lines = std::make_unique<std::vector<std::string>>();
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (i > start) lines->emplace_back(bytes, start, i - start);
        start = i + 1;
    }
    if (start < bytes.size()) lines->emplace_back(bytes, start);
    return lines;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The time the work took on this thread's processor, page faults included. The
// floor and the reader are compared by it: on a loaded machine the longer of the
// two is more often put aside for other work, which its wall time would count.
template <typename F>
double Seconds(F&& f) {
    const double start = ThreadCpuSeconds();
    f();
    return ThreadCpuSeconds() - start;
}

// The same work's wall time as well.
struct Timed {
    double cpu, wall;
};
template <typename F>
Timed CpuAndWall(F&& f) {
    const double cpu = ThreadCpuSeconds(), wall = WallSeconds();
    f();
    return {ThreadCpuSeconds() - cpu, WallSeconds() - wall};
}

// Runs the floor and the reader in turn and reports their times (processor time
// of this thread) and ratio, pair by pair, for loading alone and for loading and
// freeing what was loaded. The floor reads from the page cache and includes no
// fsync.
template <typename Floor, typename Load>
void CompareWithFloor(benchmark::State& state, const std::filesystem::path& path, Floor floor, Load load) {
    bench::PairedTimes loading, withFree;
    for (auto _ : state) {
        decltype(floor()) lines;
        const double floorLoaded = Seconds([&] { lines = floor(); });
        const double floorFreed = Seconds([&] { lines.reset(); });
        decltype(load()) loaded;
        const double readerLoaded = Seconds([&] { loaded = load(); });
        const double readerFreed = Seconds([&] { loaded.reset(); });
        loading.Add(floorLoaded, readerLoaded);
        withFree.Add(floorLoaded + floorFreed, readerLoaded + readerFreed);
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
    loading.Report(state, "floor", "reader");   // ratio: at most 3
    state.counters["ratio_with_free"] = bench::PairedTimes::Median(withFree.Ratios());
}

auto IniFloor() {
    return [] { return ReadAndSplit(IniFile()); };
}
auto ParameterFileFloor() {
    return [] { return ReadAndSplit(ParameterFile()); };
}

void BM_IniReadVsLines(benchmark::State& state) {
    const CString path = CString::FromUtf8(IniFile().string());
    CompareWithFloor(state, IniFile(), IniFloor(), [&] {
        auto ini = std::make_unique<CIniFile>(path);
        benchmark::DoNotOptimize(ini->ReadFile());
        return ini;
    });
}
BENCHMARK(BM_IniReadVsLines)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ParameterFileReadVsLines(benchmark::State& state) {
    const CString path = CString::FromUtf8(ParameterFile().string());
    CompareWithFloor(state, ParameterFile(), ParameterFileFloor(), [&] {
        auto root = std::make_unique<CParameterGroup>(nullptr);
        CParFile file(path);
        benchmark::DoNotOptimize(file.ReadFile(root.get(), true));
        return root;
    });
}
BENCHMARK(BM_ParameterFileReadVsLines)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The parameter-file reader at 0.1, 1 and 10 MB, each size in fresh processes of
// this program that run nothing else: the reader's time depends on the state the
// heap is in, which whatever ran before in the same process would set. Each
// process makes its file, then reads it in turn with the floor, round by round;
// the first round pays for the fresh heap on both sides. The ratios are the
// medians of all pairs with their min and max, of processor time; wall_ratio is
// the median of the wall times' ratios. The reader's median per megabyte
// (reader_ms_per_MB) is the same at every size within a factor of 1.5: the
// reader is linear in the file's size.
//
// The ratio is at most 3 at 10 MB (about 2.6-2.7), about 2.9-3.0 at 1 MB and
// 3.4-3.6 at 0.1 MB, where the processes' first round weighs most. The reader decodes a line in one
// plain loop over its bytes; decoding sixteen bytes at a time with the
// processor's vector instructions took about a tenth off the reader's time
// (ratios 2.8-2.9 at 1 MB, 3.6-3.7 at 0.1 MB), not enough to keep a second
// decoding of every line right beside the first.
constexpr std::string_view kAloneOption = "--parameter-file-alone";
constexpr int kAloneProcesses = 3;
constexpr int kAloneRounds = 5;

struct AlonePair {
    double floorLoaded, floorFreed, readerLoaded, readerFreed, floorWall, readerWall;
};

// In the fresh process: the file, then the pairs, one line each.
int RunParameterFileAlone(std::size_t size) {
    const std::filesystem::path path = ParameterFileOfSize(size);
    const CString name = CString::FromUtf8(path.string());
    for (int round = 0; round < kAloneRounds; ++round) {
        std::unique_ptr<std::vector<std::string>> lines;
        const Timed floorLoaded = CpuAndWall([&] { lines = ReadAndSplit(path); });
        const double floorFreed = Seconds([&] { lines.reset(); });
        std::unique_ptr<CParameterGroup> root;
        bool read = false;
        const Timed readerLoaded = CpuAndWall([&] {
            root = std::make_unique<CParameterGroup>(nullptr);
            CParFile file(name);
            read = file.ReadFile(root.get(), true);
        });
        const double readerFreed = Seconds([&] { root.reset(); });
        if (!read) return 1;
        std::printf("%.9f %.9f %.9f %.9f %.9f %.9f\n", floorLoaded.cpu, floorFreed, readerLoaded.cpu, readerFreed,
                    floorLoaded.wall, readerLoaded.wall);
    }
    return 0;
}

std::vector<AlonePair> ParameterFileAloneInFreshProcess(std::size_t size) {
    const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " " +
                                std::string(kAloneOption) + " " + std::to_string(size);
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return {};
    std::vector<AlonePair> pairs;
    AlonePair pair{};
    while (std::fscanf(child, "%lf %lf %lf %lf %lf %lf", &pair.floorLoaded, &pair.floorFreed, &pair.readerLoaded,
                       &pair.readerFreed, &pair.floorWall, &pair.readerWall) == 6)
        pairs.push_back(pair);
    const int status = ::pclose(child);
    return status == 0 && pairs.size() == static_cast<std::size_t>(kAloneRounds) ? pairs : std::vector<AlonePair>{};
}

void BM_ParameterFileReadAloneVsLines(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    bench::PairedTimes loading, withFree, wall;
    for (auto _ : state) {
        const std::vector<AlonePair> pairs = ParameterFileAloneInFreshProcess(size);
        if (pairs.empty()) {
            state.SkipWithError("the reader's process failed");
            return;
        }
        double readerSeconds = 0.0;
        for (const AlonePair& pair : pairs) {
            loading.Add(pair.floorLoaded, pair.readerLoaded);
            withFree.Add(pair.floorLoaded + pair.floorFreed, pair.readerLoaded + pair.readerFreed);
            wall.Add(pair.floorWall, pair.readerWall);
            readerSeconds += pair.readerLoaded;
        }
        state.SetIterationTime(readerSeconds / static_cast<double>(pairs.size()));
    }
    state.counters["MB"] = static_cast<double>(size) / (1000 * 1000);
    loading.Report(state, "floor", "reader");   // ratio: as the comment above says
    state.counters["ratio_with_free"] = bench::PairedTimes::Median(withFree.Ratios());
    state.counters["wall_ratio"] = bench::PairedTimes::Median(wall.Ratios());
    state.counters["reader_ms_per_MB"] = state.counters["reader_ms"] / state.counters["MB"];
}
BENCHMARK(BM_ParameterFileReadAloneVsLines)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Arg(10 * 1000 * 1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kAloneProcesses);

// For reference: building the same tree directly, without a file, as the reader
// builds it from its fields. The tree's own objects set a floor under any reader
// of the file.
void BM_ParameterTreeBuildOnly(benchmark::State& state) {
    CompareWithFloor(state, ParameterFile(), ParameterFileFloor(), [] {
        auto root = std::make_unique<CParameterGroup>(nullptr);
        constexpr std::wstring_view list = L"OFF\tON\tAUTO\tREMOTE";
        CParameterSetList parameters;
        wchar_t index[16], name[32];
        int lines = 1;
        for (int group = 1; lines < 20000; ++group) {
            auto g = std::make_unique<CParameterGroup>(root.get(), CString(L"GROUP " + std::to_wstring(group)),
                                                       CString(std::to_wstring(group)), 0, 0, false);
            ++lines;
            for (int i = 1; i <= 100 && lines < 20000; ++i, ++lines) {
                const int number = group * 100 + i;
                const bool withList = i % 3 == 0;
                const auto indexLength = static_cast<std::size_t>(std::swprintf(index, 16, L"%d", number));
                const auto nameLength = static_cast<std::size_t>(std::swprintf(name, 32, L"PARAMETER NAME %d", number));
                auto p = std::make_unique<CParameter>(
                    g.get(), CParameterSet::NodeTexts{{index, indexLength}, {name, nameLength}},
                    static_cast<WORD>(number), 1, withList ? 0.0 : -300.0, withList ? 3.0 : 300.0, withList ? 1 : 10,
                    withList ? L"" : L"Hz", withList ? 8 : 2, withList ? CValueList::Split(list, L'\t') : CValueList(),
                    withList ? 2 : 0);
                p->SetDWValue(withList ? 2 : 150, false);
                parameters.push_back(std::move(p));
            }
            g->AddChildren(parameters);
            root->AddChild(std::move(g));
        }
        return root;
    });
}
BENCHMARK(BM_ParameterTreeBuildOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// One lookup in a file of N entries: flat in N (the rise at the largest sizes is
// the memory hierarchy, not the lookup).
void BM_IniGetValue(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    CIniFile ini;
    for (int i = 0; i < entries; ++i)
        ini.SetValue(CString::FormatC(L"S%d", i % 50), CString::FormatC(L"Code%d", i), L"value", true);
    std::vector<std::pair<CString, CString>> probes;
    for (int i = 0; i < 1024; ++i) {
        const int k = (i * 7919) % entries;
        probes.emplace_back(CString::FormatC(L"S%d", k % 50), CString::FormatC(L"Code%d", k));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [key, name] = probes[i++ & 1023];
        benchmark::DoNotOptimize(ini.GetValue(key, name));
    }
    state.SetComplexityN(entries);
}
BENCHMARK(BM_IniGetValue)->RangeMultiplier(10)->Range(100, 1000000)->Complexity();

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && argv[1] == kAloneOption) return RunParameterFileAlone(std::stoul(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
