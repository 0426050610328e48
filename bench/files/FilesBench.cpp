// Speed of the file readers against the floor of reading the same bytes and
// splitting them into lines, measured in the same run; and lookups that must not
// grow with the size of the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CIniFile.h"
#include "CString.h"

namespace {

std::filesystem::path ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("pvn_bench_files_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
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

// The floor: read the bytes and cut them into lines.
std::size_t ReadAndSplit(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (i > start) lines.emplace_back(bytes, start, i - start);
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes, start);
    return lines.size();
}

template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the reader and the floor alternately and reports their ratio.
template <typename Reader>
void CompareWithFloor(benchmark::State& state, const std::filesystem::path& path, Reader reader) {
    double readerSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        floorSeconds += Seconds([&] { benchmark::DoNotOptimize(ReadAndSplit(path)); });
        readerSeconds += Seconds(reader);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reader_ms"] = 1000 * readerSeconds / n;
    state.counters["lines_ms"] = 1000 * floorSeconds / n;
    state.counters["ratio"] = readerSeconds / floorSeconds;   // must stay at most 4
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
}

void BM_IniReadVsLines(benchmark::State& state) {
    const CString path = CString::FromUtf8(IniFile().string());
    CompareWithFloor(state, IniFile(), [&] {
        CIniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadFile());
    });
}
BENCHMARK(BM_IniReadVsLines)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// One lookup in a file of N entries: flat in N.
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

BENCHMARK_MAIN();
