// Single writes at the run command's 9600 baud and at 115200 (8N1), against
// pvnsim paced at that speed: twenty writes of one register, and a download of
// forty registers that have no neighbours (each run of one register goes out
// as a single write), on a line without an echo and behind an adapter that
// echoes every request. The floor is the wire formula of what the writes must send: for
// each, its request, the drive's turnaround (3.5 characters), its answer and
// the frame gap before the next request; an echo costs no wire time of its own
// (the adapter hands the request back while it goes out). The port has shown
// whether its line echoes before the timing begins. requests_per_write counts
// the frames the drive was sent: one a write. libmodbus's own client writes the
// same twenty registers on the same link without an echo, beside it at both
// speeds (behind an echo it would take the echo for the drive's answer); it
// sends each request as soon as it has the answer before, without the frame
// gap, so its floor is one gap a write below the formula (0.3 ms at 115200).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <modbus.h>

#include "CCommunicationFacade.h"
#include "CWireTime.h"
#include "OneDriveBus.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"

namespace {
constexpr unsigned long kBaud = 9600;   // the simulator's pacing until a benchmark sets its own
constexpr int kPort = 24;
constexpr WORD kNode = 5;
constexpr WORD kFirst = 1100;   // registers that take any value
constexpr int kWrites = 20;
constexpr int kIsolated = 40;            // every other register from kFirst
constexpr std::size_t kWriteFrame = 8;   // request and answer alike, CRC included

OneDriveBus& Bus() {
    static OneDriveBus bus(kNode, kBaud, kPort);
    return bus;
}

// The bus on the port afresh at the baud rate, the simulator paced at it, the
// line's echo as asked and shown by one read.
bool Prepare(bool echo, unsigned long baud) {
    CBusSettings settings;
    settings.SetCommPort(kPort);
    settings.SetBaudRate(baud);
    settings.SetStopBits(0);
    settings.SetTimeOut(750);
    settings.SetRetries(4);
    settings.SetFirstNode(1);
    settings.SetLastNode(10);
    settings.SetSlaveAddress(kNode);
    if (!Bus().started || CCommunicationFacade::SetBusSettings(settings) != 1) return false;
    CCommunicationFacade::DeInit();
    Bus().simulator.SetPacing(baud);
    Bus().simulator.SetEcho(echo);
    WORD value = 0;
    return CCommunicationFacade::ReadRegister(kFirst, &value) == 0;
}

// Seconds on the wire for this many single writes.
double WireSeconds(int writes, unsigned long baud) {
    const CWireTime wire(baud);
    return writes * std::chrono::duration<double>(2 * wire.Frame(kWriteFrame) + 2 * wire.FrameGap()).count();
}

template <class Writes>
void Measure(benchmark::State& state, int writes, Writes work) {
    const bool echo = state.range(0) != 0;
    const auto baud = static_cast<unsigned long>(state.range(1));
    if (!Prepare(echo, baud)) return state.SkipWithError("no simulated bus");
    bench::PairedTimes times;
    std::uint64_t requests = 0;
    {
        bench::ResidentWatch resident(state);
        for (auto _ : state) {
            const std::uint64_t before = Bus().simulator.Stats().requests;
            const auto start = std::chrono::steady_clock::now();
            if (!work()) return state.SkipWithError("a write failed");
            times.Add(WireSeconds(writes, baud),
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            requests = Bus().simulator.Stats().requests - before;
            resident.Iterated();
        }
    }
    Bus().simulator.SetEcho(false);
    state.SetLabel(std::string(echo ? "behind an echo" : "without an echo") + " at " + std::to_string(baud));
    state.counters["requests_per_write"] = static_cast<double>(requests) / writes;
    times.Report(state, "wire", "measured", "ratio_to_wire");
}

void BM_SingleWrites(benchmark::State& state) {
    WORD round = 0;
    Measure(state, kWrites, [&round] {
        ++round;
        for (int i = 0; i < kWrites; ++i)
            if (CCommunicationFacade::WriteRegister(static_cast<WORD>(kFirst + i), static_cast<WORD>(round + i)) != 0)
                return false;
        return true;
    });
}
BENCHMARK(BM_SingleWrites)
    ->ArgsProduct({{0, 1}, {9600, 115200}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_DownloadOfIsolatedRegisters(benchmark::State& state) {
    std::vector<WORD> registers(kIsolated), values(kIsolated), statuses(kIsolated);
    for (int i = 0; i < kIsolated; ++i) registers[i] = static_cast<WORD>(kFirst + 2 * i);
    WORD round = 0;
    Measure(state, kIsolated, [&] {
        ++round;
        for (int i = 0; i < kIsolated; ++i) values[i] = static_cast<WORD>(round + i);
        return CCommunicationFacade::WriteRegisters(registers, values, statuses, kIsolated) == 0;
    });
}
BENCHMARK(BM_DownloadOfIsolatedRegisters)
    ->ArgsProduct({{0, 1}, {9600, 115200}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The same twenty writes by libmodbus's own client, without an echo.
void BM_SingleWritesLibmodbus(benchmark::State& state) {
    const auto baud = static_cast<unsigned long>(state.range(0));
    if (!Prepare(false, baud)) return state.SkipWithError("no simulated bus");
    CCommunicationFacade::DeInit();   // the port is libmodbus's alone
    const std::string device = Bus().ports.Path() + "/COM" + std::to_string(kPort);
    std::unique_ptr<modbus_t, void (*)(modbus_t*)> client(
        modbus_new_rtu(device.c_str(), static_cast<int>(baud), 'N', 8, 1), [](modbus_t* c) {
            modbus_close(c);
            modbus_free(c);
        });
    if (!client || modbus_connect(client.get()) == -1) return state.SkipWithError("libmodbus cannot open the line");
    modbus_set_slave(client.get(), kNode);
    modbus_set_response_timeout(client.get(), 0, 750000);
    bench::PairedTimes times;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrites; ++i)
            if (modbus_write_register(client.get(), kFirst + i, round + i) != 1)
                return state.SkipWithError("libmodbus write failed");
        times.Add(WireSeconds(kWrites, baud),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel("without an echo at " + std::to_string(baud));
    times.Report(state, "wire", "measured", "ratio_to_wire");
}
BENCHMARK(BM_SingleWritesLibmodbus)
    ->Arg(9600)
    ->Arg(115200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
}   // namespace

BENCHMARK_MAIN();
