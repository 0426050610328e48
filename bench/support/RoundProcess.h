#pragma once
// A round of a memory benchmark in a process of its own. Resident memory that
// a round adds reads zero once an earlier round in the same process left its
// pages with the heap: the allocator hands them out again without the system
// seeing anything new. Each round therefore runs in a new process of the same
// program, started for that benchmark alone and one round, and the round's
// figures (its time and every counter) are copied from what it prints.
//
//   void BM_Memory(benchmark::State& state) {
//       if (bench::RunRoundsInFreshProcesses(state, "BM_Memory")) return;
//       ... the round itself, as in any benchmark ...
//   }
//   BENCHMARK(BM_Memory)->Iterations(1)->UseManualTime();
//
// The benchmark's time is the round's own (manual time), not the new process's start.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// Set in the process that runs one round.
inline constexpr const char* kRoundProcessVariable = "PVN_BENCH_ROUND_PROCESS";

// The number after "key": in the JSON a benchmark program printed; false when
// the key is missing.
inline bool JsonNumber(const std::string& json, const std::string& key, double& value) {
    const std::string quoted = "\"" + key + "\":";
    const std::size_t at = json.find(quoted);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const char* start = json.c_str() + at + quoted.size();
    value = std::strtod(start, &end);
    return end != start;
}

// Copies the counters of the one benchmark in a program's JSON (the lines
// "name": number after its time unit) into state.
inline void CopyCounters(const std::string& json, benchmark::State& state) {
    std::size_t at = json.find("\"time_unit\":");
    if (at == std::string::npos) return;
    at = json.find('\n', at);
    const std::size_t end = json.find('}', at);
    while (at != std::string::npos && at < end) {
        const std::size_t open = json.find('"', at);
        const std::size_t close = open == std::string::npos ? open : json.find('"', open + 1);
        if (close == std::string::npos || close > end) return;
        char* after = nullptr;
        const char* number = json.c_str() + close + 2;   // past the quote and the colon
        const double value = std::strtod(number, &after);
        if (after != number) state.counters[json.substr(open + 1, close - open - 1)] = value;
        at = json.find('\n', close);
    }
}

// In the process that runs one round: false (the caller runs its round). Else
// runs each iteration's round in a new process of this program and copies its
// real time and counters into state: true (the caller returns).
inline bool RunRoundsInFreshProcesses(benchmark::State& state, const std::string& benchmark) {
    if (std::getenv(kRoundProcessVariable)) return false;
    char program[4096];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        state.SkipWithError("this program's path is unknown");
        return true;
    }
    program[length] = '\0';
    const std::string command = std::string(kRoundProcessVariable) + "=1 '" + program + "' '--benchmark_filter=^" +
                                benchmark + "(/|$)' --benchmark_repetitions=1 --benchmark_format=json";
    for (auto _ : state) {
        std::string json;
        if (FILE* round = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, round)) > 0;) json.append(buffer, read);
            if (::pclose(round) != 0) json.clear();
        }
        double seconds = 0.0;
        double unitSeconds = 1e-9;
        if (json.find("\"time_unit\": \"ms\"") != std::string::npos) unitSeconds = 1e-3;
        if (json.find("\"time_unit\": \"us\"") != std::string::npos) unitSeconds = 1e-6;
        if (json.find("\"error_occurred\": true") != std::string::npos || !JsonNumber(json, "real_time", seconds)) {
            state.SkipWithError("the round's process gave no figures");
            return true;
        }
        state.SetIterationTime(seconds * unitSeconds);
        CopyCounters(json, state);
    }
    return true;
}

}   // namespace bench
