#pragma once
// A simulated register drive whose answers are paced at the wire time of the
// baud rate, on a pseudo-terminal in the folder, with the library's bus
// pointed at it: what the benchmarks measure transfers against.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"

namespace bench {

// Starts the simulator with the registers at the node and sets the bus; false
// (the benchmark skipped with the error) when the simulator cannot start.
inline bool StartPacedDrive(benchmark::State& state, CDriveSimulator& simulator, WORD node, CRegisterMap registers,
                            unsigned long baud, int port, const std::string& folder) {
    simulator.AddDrive(node, 1, std::move(registers));
    simulator.SetPacing(baud);
    std::string error;
    if (!simulator.Start(port, folder, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    CBusSettings settings;
    settings.SetCommPort(port);
    settings.SetBaudRate(baud);
    settings.SetTimeOut(1000);
    settings.SetSlaveAddress(node);
    CCommunicationFacade::SetBusSettings(settings);
    return true;
}

} // namespace bench
