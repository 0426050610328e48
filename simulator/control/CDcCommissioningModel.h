#pragma once
// The commissioning functions of a simulated DC register drive: a command
// written to 7.02 (1 armature current autotuning, 2 field current autotuning,
// 3 field characteristic, 4 speed controller optimisation, ...) runs once the
// drive runs, for a while; meanwhile the information display 7.03 shows
// 10 x command + phase (1 to 3). When the function is done its results are in
// the drive's parameters, 7.02 returns to 0, 7.03 shows 100 + command and the
// drive stops; a drive stopped before that aborts it (7.03 = 99).
//
// It also keeps the actual values the commissioning pages watch: the field
// current 4.02 (the nominal field current 1.03 while the main contactor is
// closed, weakened above base speed 1.05) and the tacho speed 5.06 (the speed
// 5.05 times the tacho adjustment 5.28).
//
// Tests can hold status bits clear or set whatever the drive does (a drive that
// never gets ready, never runs, never stops).
//
// The control set calls it on the bus thread around each request, tests on
// theirs: every operation locks.
#include <chrono>
#include <cstdint>
#include <mutex>

class CRegisterDriveControl;
class CSimulatedDrive;

class CDcCommissioningModel {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::uint16_t kCommand = 702;
    static constexpr std::uint16_t kInformation = 703;
    static constexpr std::uint16_t kAbortedCode = 99;
    static constexpr std::uint16_t kDoneCode = 100;

    // Before a request is answered, after the control has published its state.
    void BeforeRequest(CSimulatedDrive& drive, CRegisterDriveControl& control);

    // How long a function runs (it also lasts at least a few requests, so that a
    // start sees the drive running first).
    void SetFunctionDuration(std::chrono::milliseconds duration);
    // Status word bits that stay clear, and bits that stay set, whatever the
    // drive does; 0 for none.
    void SetStuckBits(std::uint16_t clear, std::uint16_t set);
    // Functions completed since the model was made.
    int CompletedFunctions() const;

private:
    void Advance(CSimulatedDrive& drive, CRegisterDriveControl& control);
    void Complete(CSimulatedDrive& drive, CRegisterDriveControl& control);
    void UpdateActualValues(CSimulatedDrive& drive, CRegisterDriveControl& control);
    static void WriteResults(CSimulatedDrive& drive, std::uint16_t command);

    mutable std::mutex m_lock;
    std::chrono::milliseconds m_duration{4000};
    std::uint16_t m_stuckClear = 0;
    std::uint16_t m_stuckSet = 0;
    std::uint16_t m_function = 0;
    Clock::time_point m_started{};
    int m_requestsSinceStart = 0;
    int m_completed = 0;
};
