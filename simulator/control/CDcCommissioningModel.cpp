/*
 * Plays the commissioning functions of a DC drive: a number in the command register starts one
 * while the drive runs, the information register shows its phases, and its results end up in the
 * drive's parameters. No timer or thread is involved; the state moves on only in BeforeRequest,
 * which CControlDriveSet calls ahead of register requests. `m_function` carries the state, 0 when
 * idle and otherwise the number of the function under way. Advance, Complete and
 * UpdateActualValues rely on the lock that BeforeRequest holds.
 */
#include "CDcCommissioningModel.h"

#include <algorithm>
#include <cstdlib>

#include "CRegisterDriveControl.h"
#include "CSimulatedDrive.h"

namespace {
constexpr std::uint16_t kStopCommand = 0x0400;
// Keeps even a function of duration 0 visible: the request that starts it and the next one show a
// phase, and the third completes it.
constexpr int kMinimumRequests = 3;
constexpr int kPhases = 3;
constexpr std::uint16_t kHighestCommand = 7;

// Registers of the DC drive's parameter file.
constexpr std::uint16_t kNominalFieldCurrent = 103;
constexpr std::uint16_t kBaseSpeed = 105;
constexpr std::uint16_t kFieldCurrentActual = 402;
constexpr std::uint16_t kTachoSpeed = 506;
constexpr std::uint16_t kTachoAdjust = 528;

// What each function leaves in the drive's parameters (raw values).
struct Result {
    std::uint16_t command;
    std::uint16_t reg;
    std::uint16_t value;
};
// A command may have several rows, and all of them are written. Commands 5 to 7 have none, so they
// run and finish without changing a parameter.
constexpr Result kResults[] = {
    {1, 309, 312}, {1, 310, 142}, {1, 311, 36}, {1, 312, 3150},   // armature resistance, inductance, KP, TI
    {2, 403, 1310}, {2, 404, 120}, {2, 405, 35},                  // field resistance, KP, TI
    {3, 409, 88}, {3, 411, 620},                                  // field weakening start, EMF controller KP
    {4, 507, 6200}, {4, 508, 3100},                               // speed controller KP, TI
};

// Registers hold 16 raw bits: 0xFF9C is -100 here and not 65436.
int Signed(std::uint16_t value) { return static_cast<std::int16_t>(value); }
} // namespace

void CDcCommissioningModel::SetFunctionDuration(std::chrono::milliseconds duration) {
    std::lock_guard lock(m_lock);
    m_duration = duration;
}

void CDcCommissioningModel::SetStuckBits(std::uint16_t clear, std::uint16_t set) {
    std::lock_guard lock(m_lock);
    m_stuckClear = clear;
    m_stuckSet = set;
}

int CDcCommissioningModel::CompletedFunctions() const {
    std::lock_guard lock(m_lock);
    return m_completed;
}

void CDcCommissioningModel::BeforeRequest(CSimulatedDrive& drive, CRegisterDriveControl& control) {
    // The drive's own lock is taken inside this one. Code that runs with the drive locked, such as
    // its write observer, must therefore not call into this model.
    std::lock_guard lock(m_lock);
    Advance(drive, control);
    UpdateActualValues(drive, control);
    // Comes last, so that the forced bits also override what the steps above did to the status. A
    // bit in both masks ends up set: status 0x0007 with clear 0x0002 and set 0x000A gives 0x000F.
    if (m_stuckClear || m_stuckSet) {
        const std::uint16_t status = drive.Value(CRegisterDriveControl::kDcStatus).value_or(0);
        drive.SetValue(CRegisterDriveControl::kDcStatus,
                       static_cast<std::uint16_t>((status & ~m_stuckClear) | m_stuckSet));
    }
}

void CDcCommissioningModel::Advance(CSimulatedDrive& drive, CRegisterDriveControl& control) {
    const bool running = control.IsRunning();
    if (!m_function) {
        const std::uint16_t command = drive.Value(kCommand).value_or(0);
        // A valid command given while the drive stands still stays in its register, and the
        // function starts at the first request that finds the drive running.
        if (!running || command == 0 || command > kHighestCommand) return;
        m_function = command;
        m_started = Clock::now();
        m_requestsSinceStart = 0;
    }
    // Only a function begun at an earlier request can get here, as a new one starts only while the
    // drive runs.
    if (!running) {
        // Stopped before the function was done.
        m_function = 0;
        drive.SetValue(kCommand, 0);
        drive.SetValue(kInformation, kAbortedCode);
        return;
    }
    // The request that started the function counts as the first.
    ++m_requestsSinceStart;
    const auto elapsed = Clock::now() - m_started;
    if (elapsed >= m_duration && m_requestsSinceStart >= kMinimumRequests) {
        Complete(drive, control);
        return;
    }
    // With a duration of 3000 ms a phase lasts 1000 ms, so function 2 shows 2 * 10 + 1 + 1 = 22
    // after 1500 ms.
    const auto phaseLength = m_duration / kPhases;
    // A very short duration divides down to a phase length of 0, which must not be divided by; the
    // last phase is shown then. The std::min below holds the last phase when the time is up but
    // too few requests have come.
    const int phase = phaseLength.count() > 0 ? static_cast<int>(elapsed / phaseLength) : kPhases - 1;
    drive.SetValue(kInformation, static_cast<std::uint16_t>(m_function * 10 + std::min(phase, kPhases - 1) + 1));
}

void CDcCommissioningModel::Complete(CSimulatedDrive& drive, CRegisterDriveControl& control) {
    // The results and the done code both need `m_function`, so it is reset only after them.
    WriteResults(drive, m_function);
    drive.SetValue(kInformation, static_cast<std::uint16_t>(kDoneCode + m_function));
    drive.SetValue(kCommand, 0);
    m_function = 0;
    ++m_completed;
    // The drive switches the motor off when its function is done.
    drive.SetValue(CRegisterDriveControl::kDcControl, kStopCommand);
    // SetValue bypasses the wrapped write functions, so the control is told here what it would be
    // told after a write from the bus; without this call the stop command would only sit in its
    // register.
    control.AfterWrite(drive, CRegisterDriveControl::kDcControl, 1);
}

void CDcCommissioningModel::WriteResults(CSimulatedDrive& drive, std::uint16_t command) {
    for (const Result& result : kResults)
        if (result.command == command) drive.SetValue(result.reg, result.value);
}

void CDcCommissioningModel::UpdateActualValues(CSimulatedDrive& drive, CRegisterDriveControl& control) {
    const int speed = Signed(drive.Value(CRegisterDriveControl::kDcSpeed).value_or(0));
    int field = control.IsContactorClosed() ? drive.Value(kNominalFieldCurrent).value_or(0) : 0;
    const int base = drive.Value(kBaseSpeed).value_or(0);
    // Above base speed the field current falls in inverse proportion to speed: 1000 nominal with
    // base speed 1500 gives 500 at 3000. Multiplying first keeps the whole-number division from
    // losing the fraction.
    if (base > 0 && std::abs(speed) > base) field = field * base / std::abs(speed);
    drive.SetValue(kFieldCurrentActual, static_cast<std::uint16_t>(field));
    // The tacho adjustment has resolution 100: 100 is a tacho that reads true.
    const int adjust = drive.Value(kTachoAdjust).value_or(100);
    // An adjustment of 98 makes a speed of 1500 read 1470. A negative speed keeps its sign in the
    // 16 raw bits.
    drive.SetValue(kTachoSpeed, static_cast<std::uint16_t>(speed * adjust / 100));
}
