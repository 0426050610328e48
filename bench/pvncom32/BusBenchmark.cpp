// Transfer times against pvnsim paced at 115200 baud, compared with the wire
// time of the frames on a real line (8N1: 10 bits a character; requests,
// answers and a 3.5-character gap after each, as the transport waits them). The
// floor includes no fsync: nothing is written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include <modbus.h>

#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CWireTime.h"
#include "OneDriveBus.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"

namespace {
constexpr unsigned long kBaud = 115200;
constexpr int kPort = 21;
constexpr WORD kNode = 5;
constexpr DWORD kScanTimeOutMs = 50;

// One paced bus for the whole run.
OneDriveBus& Bus() {
    static OneDriveBus bus(kNode, kBaud, kPort);
    return bus;
}

bool Apply(DWORD timeOutMs, WORD retries) {
    CBusSettings settings;
    settings.SetCommPort(kPort);
    settings.SetBaudRate(kBaud);
    settings.SetStopBits(0);
    settings.SetTimeOut(timeOutMs);
    settings.SetRetries(retries);
    settings.SetFirstNode(1);
    settings.SetLastNode(10);
    settings.SetSlaveAddress(kNode);
    return Bus().started && CCommunicationFacade::SetBusSettings(settings) == 1;
}

// Wire time of a transaction: request, gap, answer, gap.
double TransactionMs(std::size_t requestBytes, std::size_t answerBytes) {
    const CWireTime wire(kBaud);
    const auto time = wire.Frame(requestBytes) + wire.Frame(answerBytes) + 2 * wire.FrameGap();
    return std::chrono::duration<double, std::milli>(time).count();
}

// The median call against the wire time, with the ratios of the fastest and the
// slowest call (MedianMs sets min_ms and max_ms).
void Report(benchmark::State& state, double wireMs, double measuredMs) {
    state.counters["wire_ms"] = wireMs;
    state.counters["measured_ms"] = measuredMs;
    state.counters["ratio"] = measuredMs / wireMs;
    bench::NameRatio(state, "ratio", "measured_ms", "wire_ms");
    state.counters["ratio_min"] = state.counters["min_ms"] / wireMs;
    state.counters["ratio_max"] = state.counters["max_ms"] / wireMs;
}

// The median time of one call: other processes on a shared machine delay some
// calls by whole scheduler slices, which the mean would count against the bus.
template <class Work>
double MedianMs(benchmark::State& state, Work work) {
    std::vector<double> times;
    {
        bench::ResidentWatch resident(state);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            work();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            resident.Iterated();
        }
    }
    if (times.empty()) return 0;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ReadThousandRegisters(benchmark::State& state) {
    if (!Apply(400, 3)) return state.SkipWithError("no simulated bus");
    std::vector<WORD> registers(1000), values(1000), statuses(1000);
    std::iota(registers.begin(), registers.end(), 1000);
    const double measured = MedianMs(state, [&] {
        if (CCommunicationFacade::ReadRegisters(registers, values, statuses, 1000) != 0) state.SkipWithError("read failed");
    });
    // Eight frames of 125 registers: 8-byte request, 5 + 250-byte answer.
    Report(state, 8 * TransactionMs(8, 255), measured);
}
BENCHMARK(BM_ReadThousandRegisters)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same thousand registers read by libmodbus's own client on the same link,
// in the same eight frames: what a plain client of the library takes.
void BM_ReadThousandRegistersLibmodbus(benchmark::State& state) {
    if (!Apply(400, 3)) return state.SkipWithError("no simulated bus");
    const std::string device = Bus().ports.Path() + "/COM" + std::to_string(kPort);
    std::unique_ptr<modbus_t, void (*)(modbus_t*)> client(modbus_new_rtu(device.c_str(), kBaud, 'N', 8, 1), [](modbus_t* c) {
        modbus_close(c);
        modbus_free(c);
    });
    if (!client || modbus_connect(client.get()) == -1) return state.SkipWithError("libmodbus cannot open the line");
    modbus_set_slave(client.get(), kNode);
    modbus_set_response_timeout(client.get(), 0, 400000);
    std::vector<uint16_t> values(125);
    const double measured = MedianMs(state, [&] {
        for (int frame = 0; frame < 8; ++frame)
            if (modbus_read_registers(client.get(), 1000 + frame * 125, 125, values.data()) != 125)
                state.SkipWithError("libmodbus read failed");
    });
    Report(state, 8 * TransactionMs(8, 255), measured);
}
BENCHMARK(BM_ReadThousandRegistersLibmodbus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SingleRegisterRoundTrip(benchmark::State& state) {
    if (!Apply(400, 3)) return state.SkipWithError("no simulated bus");
    WORD value = 0;
    const double measured = MedianMs(state, [&] {
        if (CCommunicationFacade::ReadRegister(1001, &value) != 0) state.SkipWithError("read failed");
    });
    Report(state, TransactionMs(8, 7), measured);
}
BENCHMARK(BM_SingleRegisterRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same round trip with the simulator answering at once: what the
// pseudo-terminal, the simulator and the library cost on their own.
void BM_SingleRegisterUnpaced(benchmark::State& state) {
    if (!Apply(400, 3)) return state.SkipWithError("no simulated bus");
    Bus().simulator.SetPacing(0);
    WORD value = 0;
    const double measured = MedianMs(state, [&] {
        if (CCommunicationFacade::ReadRegister(1001, &value) != 0) state.SkipWithError("read failed");
    });
    Bus().simulator.SetPacing(kBaud);
    state.counters["measured_ms"] = measured;
}
BENCHMARK(BM_SingleRegisterUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ScanTenNodesOneDrive(benchmark::State& state) {
    if (!Apply(kScanTimeOutMs, 1)) return state.SkipWithError("no simulated bus");
    std::vector<WORD> nodes;
    const double measured = MedianMs(state, [&] {
        if (!CCommunicationFacade::ScanBus(nodes) || nodes.size() != 1) state.SkipWithError("scan failed");
    });
    // Budget: one time-out per empty node plus the present drive's round trip.
    const double budget = 9 * static_cast<double>(kScanTimeOutMs) + TransactionMs(8, 7);
    Report(state, budget, measured);
    state.counters["per_empty_node_ms"] = (measured - TransactionMs(8, 7)) / 9;
}
BENCHMARK(BM_ScanTenNodesOneDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
} // namespace

BENCHMARK_MAIN();
