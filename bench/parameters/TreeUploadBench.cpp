// A whole-tree upload of 1,000 register parameters from the simulated drive,
// whose answers are paced at the wire time of the baud rate: the transactions it
// takes and its time against the bus's physical limit, the wire time of its
// frames and of the two frame gaps of each transaction (as the transport waits
// them). The floor includes no fsync: nothing is written.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "PacedBus.h"
#include "PairedTimes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 10;
constexpr int kPerGroup = 100;
constexpr WORD kFirstRegister = 1000;
constexpr WORD kNode = 1;
constexpr int kPort = 9;

class BenchTarget : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
};

void BM_WholeTreeUpload(benchmark::State& state) {
    const auto baud = static_cast<unsigned long>(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "pvnbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("PVN2_PORTS", folder.c_str(), 1);

    CRegisterMap registers;
    for (int i = 0; i < kGroups * kPerGroup; ++i)
        registers.Define(static_cast<WORD>(kFirstRegister + i), {static_cast<WORD>(i), 0, 0xFFFF, true});
    CDriveSimulator simulator;
    if (!bench::StartPacedDrive(state, simulator, kNode, std::move(registers), baud, kPort, folder)) return;

    BenchTarget target;
    CParameterGroup root(&target);
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<CParameterGroup>(&root, L"Group", CString::FormatC(L"%d", g + 1), 0, 0, false);
        for (int i = 0; i < kPerGroup; ++i) {
            group->AddChild(std::make_unique<CParameter>(group.get(), CString::FormatC(L"%02d", i), L"P",
                                                         static_cast<WORD>(kFirstRegister + g * kPerGroup + i), 1, 0.0,
                                                         0.0, 1, L"", 8, nullptr, 0));
        }
        root.AddChild(std::move(group));
    }

    const double wire = kGroups * bench::WireSeconds(kPerGroup, baud);
    bench::PairedTimes uploads;
    const std::uint64_t before = simulator.Stats().requests;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!root.DoUpload()) state.SkipWithError("upload failed");
        uploads.Add(wire, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double transactions =
        static_cast<double>(simulator.Stats().requests - before) / static_cast<double>(state.iterations());
    state.counters["transactions"] = transactions;
    uploads.Report(state, "wire", "upload", "ratio_to_wire");

    CCommunicationFacade::DeInit();
    simulator.Stop();
    std::filesystem::remove_all(folder);
    unsetenv("PVN2_PORTS");
}
BENCHMARK(BM_WholeTreeUpload)->Arg(19200)->Arg(115200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
