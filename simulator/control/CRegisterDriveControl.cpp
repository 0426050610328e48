/*
 * Turns register writes into a run state and shows that state in the drive's status and operating
 * registers. DefineRegisters prepares the registers; after that BeforeRequest lets the watchdog
 * lapse and refreshes the registers ahead of an answer, and AfterWrite acts on what a request
 * wrote. The fixed drive type chooses the path: AC commands count only under bus control, while DC
 * control words lead through contactor, ready and running. Requests and tests change the same
 * members under m_lock, which Publish, StatusWord and the Apply methods expect to be held already.
 */
#include "CRegisterDriveControl.h"

#include <iterator>

#include "CSimulatedDrive.h"

namespace {
constexpr std::uint16_t kTypeDc = 2;
// AC command and status bits.
constexpr std::uint16_t kStart = 0x0008;
constexpr std::uint16_t kStop = 0x0010;
constexpr std::uint16_t kForward = 0x0020;
// Also the reset bit of the DC control word.
constexpr std::uint16_t kReset = 0x0080;
constexpr std::uint16_t kReverse = 0x0800;
// StatusWord uses this bit and the next three for both drive types; the reverse bit is for AC
// drives only.
constexpr std::uint16_t kRunningStatus = 0x0004;
constexpr std::uint16_t kFaultStatus = 0x0008;
constexpr std::uint16_t kAlarmStatus = 0x0080;
constexpr std::uint16_t kControlStatus = 0x0200;
constexpr std::uint16_t kReverseStatus = 0x0400;
// DC control and status bits.
constexpr std::uint16_t kDcOff = 0x0100;
constexpr std::uint16_t kDcToggleControl = 0x0200;
constexpr std::uint16_t kDcStop = 0x0400;
constexpr std::uint16_t kDcOn = 0x0800;
constexpr std::uint16_t kDcEnableRun = 0x2000;
constexpr std::uint16_t kDcStart = 0x8000;
constexpr std::uint16_t kDcReadyStatus = 0x0002;
constexpr std::uint16_t kDcContactorClosed = 0x1000;
constexpr std::uint16_t kDcContactorOpen = 0x2000;
constexpr std::uint16_t kDcOnStatus = 0x4000;
// Operating values of a running drive.
constexpr std::uint16_t kRunningCurrent = 52;
constexpr std::uint16_t kRunningPower = 37;
constexpr std::uint16_t kDcArmatureVoltage = 400;
constexpr std::uint16_t kAcDcBusVoltage = 107;
// How far the live operating values move around their level, in counts: the
// current by 0.2 A, the speed by a few rpm, the power by 0.1 kW, the voltages
// by a few volts. The output frequency follows the reference exactly.
constexpr std::uint16_t kCurrentRipple = 2;
constexpr std::uint16_t kSpeedRipple = 6;
constexpr std::uint16_t kPowerRipple = 1;
constexpr std::uint16_t kVoltageRipple = 4;

template <std::size_t N>
void PushFault(CSimulatedDrive& drive, const std::uint16_t (&logger)[N], std::uint16_t code) {
    // Goes from the oldest entry to the newest so that each value is read before it is
    // overwritten. With 401, 412, 413, register 413 takes the value of 412, 412 that of 401, and
    // 401 then gets the new code. The oldest code drops out.
    for (std::size_t i = N - 1; i > 0; --i) drive.SetValue(logger[i], drive.Value(logger[i - 1]).value_or(0));
    drive.SetValue(logger[0], code);
}
} // namespace

// Type 2 is DC; any other number is handled as AC.
CRegisterDriveControl::CRegisterDriveControl(std::uint16_t driveType) : m_driveType(driveType) {}

void CRegisterDriveControl::DefineRegisters(CSimulatedDrive& drive) {
    const auto define = [&drive](std::uint16_t reg, int minimum = 0, int maximum = 0xFFFF, std::uint16_t value = 0) {
        // A register the drive already has keeps its own limits and value.
        if (!drive.Value(reg)) drive.Define(reg, {value, minimum, maximum, true});
    };
    if (m_driveType == kTypeDc) {
        for (std::uint16_t reg : {kDcStatus, kDcControl, kDcAdvancedStatus, std::uint16_t{706}, kDcVoltage, kDcCurrent,
                                  kDcPower, kDcFaultLogger[0], kDcFaultLogger[1]})
            define(reg);
        define(kDcReference, -6500, 6500);
        define(kDcSpeed, -6500, 6500);
    } else {
        for (std::uint16_t reg : {kServiceRegister, kWatchdogRegister, kAcCommand, kAcAdvancedCommand, kAcStatus,
                                  kAcAdvancedStatus, kAcAdvancedStatus2, kAcSpeed, kAcFrequency, kAcCurrent, kAcPower,
                                  std::uint16_t{3301}})
            define(reg);
        for (std::uint16_t reg : kAcFaultLogger) define(reg);
        define(kServiceDataRegister, 0, 0xFFFF, 0x1234);
        define(kAcReference, 0, 5000);
    }
    // A running drive's operating values change every few milliseconds.
    if (m_driveType == kTypeDc) {
        drive.SetLive(kDcSpeed, kSpeedRipple);
        drive.SetLive(kDcVoltage, kVoltageRipple);
        drive.SetLive(kDcCurrent, kCurrentRipple);
        drive.SetLive(kDcPower, kPowerRipple);
    } else {
        drive.SetLive(kAcSpeed, kSpeedRipple);
        drive.SetLive(kAcCurrent, kCurrentRipple);
        drive.SetLive(kAcPower, kPowerRipple);
        // This register is not defined here, so it is made live only on drives that have it.
        if (drive.Value(kAcDcBusVoltage)) drive.SetLive(kAcDcBusVoltage, kVoltageRipple);
    }
    std::lock_guard lock(m_lock);
    Publish(drive);
}

// Takes effect with the next write to the service register; bus control already held stays.
void CRegisterDriveControl::SetServiceCodes(const ServiceCodes& codes) {
    std::lock_guard lock(m_lock);
    m_codes = codes;
}

// The new time counts from the last watchdog write, so a shorter one can end bus control at the
// very next request.
void CRegisterDriveControl::SetWatchdogTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_lock);
    m_watchdogTimeout = timeout;
}

// Leaves bus control that is already held in place, unlike SwitchControlPlace.
void CRegisterDriveControl::SetControlRefused(bool refused) {
    std::lock_guard lock(m_lock);
    m_controlRefused = refused;
}

void CRegisterDriveControl::SetDirectionIgnoredStanding(bool ignored) {
    std::lock_guard lock(m_lock);
    m_directionIgnoredStanding = ignored;
}

void CRegisterDriveControl::SwitchControlPlace(bool atDrive) {
    std::lock_guard lock(m_lock);
    m_controlRefused = atDrive;
    if (atDrive) m_busControl = false;
}

// DC drives have no watchdog here. A later watchdog write does not bring bus control back; only
// the bus-control-on code does.
void CRegisterDriveControl::LapseWatchdog() {
    std::lock_guard lock(m_lock);
    if (m_driveType != kTypeDc) m_busControl = false;
}

void CRegisterDriveControl::BeforeRequest(CSimulatedDrive& drive) {
    std::lock_guard lock(m_lock);
    // The lapse is noticed only when a request comes in. With the default 30 s, a request 31 s
    // after the last watchdog write finds bus control gone, even if it is itself a watchdog write.
    // The run state is left alone.
    if (m_driveType != kTypeDc && m_busControl && Clock::now() - m_lastWatchdog > m_watchdogTimeout)
        m_busControl = false;
    Publish(drive);
}

void CRegisterDriveControl::AfterWrite(CSimulatedDrive& drive, std::uint16_t first, std::uint16_t count) {
    std::lock_guard lock(m_lock);
    // The counter is wider than a register number: a 16-bit one would wrap from 65535 to 0 and
    // never reach the end of a block that ends there.
    for (unsigned reg = first; reg < static_cast<unsigned>(first) + count; ++reg) {
        const std::uint16_t value = drive.Value(static_cast<std::uint16_t>(reg)).value_or(0);
        if (m_driveType == kTypeDc) {
            // Acts on each write, also of an unchanged value. A new reference needs no case of its
            // own, because Publish reads it below.
            if (reg == kDcControl) ApplyDcControl(value);
            continue;
        }
        if (reg == kServiceRegister) {
            // Counts refused and unknown codes too.
            ++m_serviceWrites;
            if (value == m_codes.busControlOn && !m_controlRefused) {
                m_busControl = true;
                // Taking bus control starts the watchdog time; otherwise an old time stamp would
                // end it again at the next request.
                m_lastWatchdog = Clock::now();
            } else if (value == m_codes.busControlOff) {
                m_busControl = false;
            }
        } else if (reg == kWatchdogRegister) {
            ++m_watchdogWrites;
            m_lastWatchdog = Clock::now();
        } else if (reg == kAcCommand) {
            ApplyAcCommand(value);
        }
    }
    Publish(drive);
}

void CRegisterDriveControl::ApplyAcCommand(std::uint16_t command) {
    if (!m_busControl) return;
    // The reset comes before the start, so 0x0088 clears a fault and starts the drive in one word.
    if (command & kReset) m_fault = false;
    if (command & kStop) m_running = false;
    else if ((command & kStart) && !m_fault) m_running = true;
    // Judged after start and stop, so 0x0808 starts a standing drive and turns it to reverse,
    // while 0x0800 alone does nothing. A stop in the same word also keeps the direction.
    if (m_directionIgnoredStanding && !m_running) return;
    if (command & kReverse) m_reverse = true;
    else if (command & kForward) m_reverse = false;
}

// Keeps the rule that a running drive is ready and a ready drive is on. From off, 0xA800 closes
// the contactor, enables and starts in one word, while 0x8000 alone does nothing. None of these
// steps depends on m_busControl.
void CRegisterDriveControl::ApplyDcControl(std::uint16_t control) {
    // The bits of one word act in the order ON, enable run, start.
    if (control & kDcToggleControl) m_busControl = !m_busControl;
    if (control & kReset) m_fault = false;
    // Off comes before on: a word with both stops the drive and leaves it on but not ready.
    if (control & kDcOff) m_on = m_ready = m_running = false;
    if (control & kDcOn) m_on = true;
    if (control & kDcEnableRun) m_ready = m_on;
    if ((control & kDcStart) && m_ready && !m_fault) m_running = true;
    // Stop comes last and wins over start. The drive stays on and ready, so a start bit alone runs
    // it again.
    if (control & kDcStop) m_running = false;
}

std::uint16_t CRegisterDriveControl::StatusWord() const {
    std::uint16_t status = 0;
    if (m_running) status |= kRunningStatus;
    if (m_fault) status |= kFaultStatus;
    if (m_alarm) status |= kAlarmStatus;
    if (m_busControl) status |= kControlStatus;
    if (m_driveType == kTypeDc) {
        if (m_ready) status |= kDcReadyStatus;
        // One of the two contactor bits is set at any time. A running DC drive under tool control
        // shows 0x5206, one that is off and without control or fault 0x2000.
        status |= m_on ? (kDcContactorClosed | kDcOnStatus) : kDcContactorOpen;
    } else if (m_reverse) {
        status |= kReverseStatus;
    }
    return status;
}

void CRegisterDriveControl::Publish(CSimulatedDrive& drive) {
    const std::uint16_t status = StatusWord();
    if (m_driveType == kTypeDc) {
        const std::uint16_t reference = drive.Value(kDcReference).value_or(0);
        drive.SetValue(kDcStatus, status);
        drive.SetValue(kDcAdvancedStatus, status);
        // The reference is copied as its 16-bit word, so a negative one keeps its bits.
        drive.SetValue(kDcSpeed, m_running ? reference : 0);
        drive.SetValue(kDcVoltage, m_running ? kDcArmatureVoltage : 0);
        drive.SetValue(kDcCurrent, m_running ? kRunningCurrent : 0);
        drive.SetValue(kDcPower, m_running ? kRunningPower : 0);
        return;
    }
    const std::uint16_t reference = drive.Value(kAcReference).value_or(0);
    drive.SetValue(kAcStatus, status);
    drive.SetValue(kAcAdvancedStatus, status);
    drive.SetValue(kAcFrequency, m_running ? reference : 0);
    // A reference of 500 gives frequency 500 and speed 1500. The upper limit of 5000 defined above
    // gives 15000, which still fits 16 bits.
    drive.SetValue(kAcSpeed, m_running ? static_cast<std::uint16_t>(reference * 3) : 0);
    drive.SetValue(kAcCurrent, m_running ? kRunningCurrent : 0);
    drive.SetValue(kAcPower, m_running ? kRunningPower : 0);
}

// Stops the drive but leaves a DC drive on and ready, so a reset and a start are enough to run it
// again. An AC drive takes the reset only under bus control.
void CRegisterDriveControl::RaiseFault(CSimulatedDrive& drive, std::uint16_t code) {
    std::lock_guard lock(m_lock);
    m_fault = true;
    m_running = false;
    if (m_driveType == kTypeDc) PushFault(drive, kDcFaultLogger, code);
    else PushFault(drive, kAcFaultLogger, code);
    Publish(drive);
}

// Changes only the status word; the drive runs on.
void CRegisterDriveControl::RaiseAlarm(CSimulatedDrive& drive, bool alarm) {
    std::lock_guard lock(m_lock);
    m_alarm = alarm;
    Publish(drive);
}

bool CRegisterDriveControl::IsRunning() const {
    std::lock_guard lock(m_lock);
    return m_running;
}

// Stays false on a DC drive, whose control word has no direction bit here.
bool CRegisterDriveControl::IsReverse() const {
    std::lock_guard lock(m_lock);
    return m_reverse;
}

bool CRegisterDriveControl::IsUnderBusControl() const {
    std::lock_guard lock(m_lock);
    return m_busControl;
}

bool CRegisterDriveControl::IsFaulted() const {
    std::lock_guard lock(m_lock);
    return m_fault;
}

// Stays false on an AC drive, since only the DC control word sets m_on.
bool CRegisterDriveControl::IsContactorClosed() const {
    std::lock_guard lock(m_lock);
    return m_on;
}

int CRegisterDriveControl::ServiceWrites() const {
    std::lock_guard lock(m_lock);
    return m_serviceWrites;
}

int CRegisterDriveControl::WatchdogWrites() const {
    std::lock_guard lock(m_lock);
    return m_watchdogWrites;
}
