// From process start to the main window shown and idle: the program (settings
// present, starting without a bus scan) against two Qt programs in the same run:
// a minimal one showing a QMainWindow with a QMdiArea and no text, and one
// furnished as a desktop tool is (menus, toolbars with icons, a status bar), which
// loads fonts and icons as the program does. Each prints "idle" when its window is
// shown and the event loop has nothing left to do (PVN2_EXIT_WHEN_IDLE); the time
// runs from the spawn to that line. The ratio counters are the program's time
// over each yardstick's, median of the rounds with min and max (target: at most
// 1.5 over the furnished one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchScratch.h"
#include "PairedTimes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The settings folder of the runs, with a settings file: no first-start message,
// no bus scan at start.
struct StartupSettings {
    bench::ScratchFolder folder{"startup"};
    StartupSettings() {
        std::ofstream(folder.path / "cpvn2.ini") << "[Startup]\r\nStartInOnlineMode=0\r\n[Environment]\r\nWorkingDirectory="
                                                 << PVN_DRIVES_DIR << "\r\n";
    }
};

const std::filesystem::path& SettingsFolder() {
    static const StartupSettings settings;
    return settings.folder.path;
}

// Runs the program until it reports idle; the time from the spawn to the report.
Clock::duration TimeToIdle(const std::string& program) {
    setenv("PVN2_EXIT_WHEN_IDLE", "1", 1);
    setenv("PVN2_CONFIG_DIR", SettingsFolder().c_str(), 1);
    setenv("QT_QPA_PLATFORM", std::getenv("PVN_BENCH_QPA") ? std::getenv("PVN_BENCH_QPA") : "offscreen", 1);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = std::string(PVN_BIN_DIR) + "/" + program;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string seen;
    char buffer[64];
    Clock::duration elapsed{};
    while (!failed) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find("idle\n") != std::string::npos) {
            elapsed = Clock::now() - start;
            break;
        }
    }
    close(out[0]);
    if (!failed) waitpid(child, nullptr, 0);
    return elapsed;
}

void Run(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const auto elapsed = TimeToIdle(program);
        if (elapsed == Clock::duration{}) {
            state.SkipWithError("the program did not report idle");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}

void BM_MinimalMdiProgramStartup(benchmark::State& state) { Run(state, "bench_minimal_mdi"); }
BENCHMARK(BM_MinimalMdiProgramStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Pvn2Startup(benchmark::State& state) { Run(state, "pvn2"); }
BENCHMARK(BM_Pvn2Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FurnishedMdiProgramStartup(benchmark::State& state) { Run(state, "bench_furnished_mdi"); }
BENCHMARK(BM_FurnishedMdiProgramStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The three in turn, round by round, so that each ratio compares runs under the
// same conditions.
void BM_Pvn2OverReferencesStartup(benchmark::State& state) {
    bench::PairedTimes overMinimal, overFurnished;
    for (auto _ : state) {
        const double minimal = Seconds(TimeToIdle("bench_minimal_mdi"));
        const double furnished = Seconds(TimeToIdle("bench_furnished_mdi"));
        const double program = Seconds(TimeToIdle("pvn2"));
        if (minimal == 0.0 || furnished == 0.0 || program == 0.0) {
            state.SkipWithError("a program did not report idle");
            return;
        }
        overMinimal.Add(minimal, program);
        overFurnished.Add(furnished, program);
        state.SetIterationTime(program);
    }
    overMinimal.Report(state, "minimal", "pvn2", "ratio_minimal");
    overFurnished.Report(state, "furnished", "pvn2", "ratio_furnished");
}
BENCHMARK(BM_Pvn2OverReferencesStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
