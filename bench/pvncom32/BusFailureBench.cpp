// What a failed operation costs: a write to a drive that is silent, or whose
// every answer comes garbled, against pvnsim paced at 9600 baud, time-out
// 750 ms, 4 attempts. Each is measured against the bound docs/wire-protocol.md
// states (every attempt at most its answer time and the frame gap before it;
// a value write adds one read for each send whose answer could not be told
// its own), and a run over the bound fails. requests counts the frames the
// drive was sent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CWireTime.h"
#include "OneDriveBus.h"

namespace {
using Kind = CFaultInjector::Kind;
constexpr unsigned long kBaud = 9600;
constexpr int kPort = 22;
constexpr WORD kNode = 5;
constexpr DWORD kTimeOutMs = 750;
constexpr WORD kAttempts = 4;
constexpr WORD kFirst = 1100;   // registers that take any value
constexpr std::size_t kCrcBytes = 2;
// What a busy machine may add to a whole operation: the scheduler's slices.
constexpr double kSlackMs = 50;

OneDriveBus& Bus() {
    static OneDriveBus bus(kNode, kBaud, kPort);
    return bus;
}

bool Apply() {
    CBusSettings settings;
    settings.SetCommPort(kPort);
    settings.SetBaudRate(kBaud);
    settings.SetStopBits(0);
    settings.SetTimeOut(kTimeOutMs);
    settings.SetRetries(kAttempts);
    settings.SetFirstNode(1);
    settings.SetLastNode(10);
    settings.SetSlaveAddress(kNode);
    return Bus().started && CCommunicationFacade::SetBusSettings(settings) == 1;
}

// One attempt's most: the frame gap before the request and its answer time.
double AttemptMs(std::size_t requestBytes) {
    const CWireTime wire(kBaud);
    return kTimeOutMs + std::chrono::duration<double, std::milli>(wire.Frame(requestBytes) + wire.FrameGap()).count();
}

// Runs the failing operation under the fault; reports the slowest run against
// the bound and fails over it.
template <class Operation>
void Measure(benchmark::State& state, CFaultInjector::Fault fault, bool echo, double boundMs, Operation operation) {
    if (!Apply()) return state.SkipWithError("no simulated bus");
    CDriveSimulator& simulator = Bus().simulator;
    simulator.SetEcho(echo);
    CCommunicationFacade::DeInit();   // the port opens afresh
    WORD value = 0;
    CCommunicationFacade::ReadRegister(kFirst, &value);   // the line shows whether it echoes
    simulator.Faults().ClearAll();
    simulator.Faults().Add(kNode, fault);
    double slowest = 0;
    std::uint64_t requests = 0;
    for (auto _ : state) {
        const std::uint64_t before = simulator.Stats().requests;
        const auto start = std::chrono::steady_clock::now();
        if (operation() == 0) state.SkipWithError("the operation succeeded");
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        requests = simulator.Stats().requests - before;
    }
    simulator.Faults().ClearAll();
    simulator.SetEcho(false);
    state.counters["bound_ms"] = boundMs;
    state.counters["slowest_ms"] = slowest;
    state.counters["requests"] = static_cast<double>(requests);
    if (slowest > boundMs + kSlackMs) state.SkipWithError("a failed operation took longer than its bound");
}

WORD FiveRegisterWrite() {
    std::vector<WORD> statuses(5);
    return CCommunicationFacade::WriteRegisters({kFirst, kFirst + 1, kFirst + 2, kFirst + 3, kFirst + 4},
                                                {1, 2, 3, 4, 5}, statuses, 5);
}

constexpr std::size_t kFiveRegisterRequest = 7 + 2 * 5 + kCrcBytes;
constexpr std::size_t kSingleRequest = 6 + kCrcBytes;

void BM_BlockWriteToASilentNode(benchmark::State& state) {
    Measure(state, {.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}, false,
            kAttempts * AttemptMs(kFiveRegisterRequest), FiveRegisterWrite);
}
BENCHMARK(BM_BlockWriteToASilentNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_BlockWriteToAGarblingNode(benchmark::State& state) {
    Measure(state, {.kind = Kind::BadCrc, .count = CFaultInjector::kForever}, false,
            kAttempts * AttemptMs(kFiveRegisterRequest), FiveRegisterWrite);
}
BENCHMARK(BM_BlockWriteToAGarblingNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Behind an adapter that echoes, a copy that comes later than an echo on
// the wire could is the echo or the drive's answer: each send's copy is read
// back at once, and where the read gets nothing the value goes out again, so
// every attempt's answer time and one read's for each.
void BM_SingleWriteToASilentNodeBehindAnEcho(benchmark::State& state) {
    constexpr std::size_t kReadRequest = 6 + kCrcBytes;
    Measure(state, {.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}, true,
            kAttempts * (AttemptMs(kSingleRequest) + AttemptMs(kReadRequest)),
            [] { return CCommunicationFacade::WriteRegister(kFirst, 7); });
}
BENCHMARK(BM_SingleWriteToASilentNodeBehindAnEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ReadOfASilentNode(benchmark::State& state) {
    Measure(state, {.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}, false,
            kAttempts * AttemptMs(kSingleRequest), [] {
                WORD value = 0;
                return CCommunicationFacade::ReadRegister(kFirst, &value);
            });
}
BENCHMARK(BM_ReadOfASilentNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}   // namespace

BENCHMARK_MAIN();
