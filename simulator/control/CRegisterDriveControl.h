#pragma once
// The control behaviour of a simulated register drive: the command word runs,
// stops and turns the drive, the status word tells its state, the operating
// values follow the reference and, read over the bus, move a little every few
// milliseconds as on a real drive (live registers), faults go to the fault
// logger. AC drives (type 1) take bus control through the service register 12
// and keep it while the watchdog register 6308 is written; DC drives (type 2)
// toggle tool control with a bit of their control word and have a main contactor. Register layout and
// bits as drives/README.md tells them.
//
// It works on the drive's registers after each request; the set that owns it
// calls it on the bus thread, tests on theirs: every operation locks.
#include <chrono>
#include <cstdint>
#include <mutex>

class CSimulatedDrive;

class CRegisterDriveControl {
public:
    using Clock = std::chrono::steady_clock;

    // The service register codes that switch bus control (the program's settings).
    struct ServiceCodes {
        std::uint16_t busControlOn = 0x4D31;
        std::uint16_t busControlOff = 0x4D30;
    };

    // AC drives.
    static constexpr std::uint16_t kServiceRegister = 12;
    static constexpr std::uint16_t kServiceDataRegister = 13;
    static constexpr std::uint16_t kWatchdogRegister = 6308;
    static constexpr std::uint16_t kAcCommand = 301;
    static constexpr std::uint16_t kAcAdvancedCommand = 302;
    static constexpr std::uint16_t kAcStatus = 303;
    static constexpr std::uint16_t kAcAdvancedStatus = 304;
    static constexpr std::uint16_t kAcAdvancedStatus2 = 305;
    static constexpr std::uint16_t kAcReference = 310;
    static constexpr std::uint16_t kAcSpeed = 102;
    static constexpr std::uint16_t kAcFrequency = 103;
    static constexpr std::uint16_t kAcCurrent = 104;
    static constexpr std::uint16_t kAcPower = 106;
    static constexpr std::uint16_t kAcFaultLogger[3] = {401, 412, 413};
    // DC drives.
    static constexpr std::uint16_t kDcStatus = 80;
    static constexpr std::uint16_t kDcControl = 81;
    static constexpr std::uint16_t kDcReference = 82;
    static constexpr std::uint16_t kDcAdvancedStatus = 708;
    static constexpr std::uint16_t kDcSpeed = 505;
    static constexpr std::uint16_t kDcVoltage = 303;
    static constexpr std::uint16_t kDcCurrent = 301;
    static constexpr std::uint16_t kDcPower = 319;
    static constexpr std::uint16_t kDcFaultLogger[2] = {713, 714};

    explicit CRegisterDriveControl(std::uint16_t driveType);

    // Defines the registers the control uses that the drive lacks (with a stopped drive).
    void DefineRegisters(CSimulatedDrive& drive);
    // After a request wrote registers first..first+count-1 / before any request.
    void AfterWrite(CSimulatedDrive& drive, std::uint16_t first, std::uint16_t count);
    void BeforeRequest(CSimulatedDrive& drive);

    void SetServiceCodes(const ServiceCodes& codes);
    void SetWatchdogTimeout(std::chrono::milliseconds timeout);
    // An AC drive that refuses bus control (its control place is elsewhere):
    // the bus-control-on code is answered and changes nothing.
    void SetControlRefused(bool refused);
    // An AC drive that takes no change of direction while it stands (the
    // command's direction bits are answered and do nothing then).
    void SetDirectionIgnoredStanding(bool ignored);
    // The control place switched at the AC drive itself: at the drive, it
    // leaves bus control and refuses it (as SetControlRefused) until switched
    // back to the bus, which takes bus control only when a master asks again.
    void SwitchControlPlace(bool atDrive);
    // The AC drive's own bus watchdog lapses now: it leaves bus control, as
    // after its watchdog time without a watchdog write, and runs on as it ran.
    void LapseWatchdog();
    // A fault with its code enters the fault logger as the newest entry.
    void RaiseFault(CSimulatedDrive& drive, std::uint16_t code);
    void RaiseAlarm(CSimulatedDrive& drive, bool alarm);

    bool IsRunning() const;
    bool IsReverse() const;
    bool IsUnderBusControl() const;
    bool IsFaulted() const;
    bool IsContactorClosed() const;
    int ServiceWrites() const;        // writes to the service register
    int WatchdogWrites() const;

private:
    void ApplyAcCommand(std::uint16_t command);
    void ApplyDcControl(std::uint16_t control);
    void Publish(CSimulatedDrive& drive);
    std::uint16_t StatusWord() const;

    mutable std::mutex m_lock;
    const std::uint16_t m_driveType;
    ServiceCodes m_codes;
    std::chrono::milliseconds m_watchdogTimeout{30000};
    Clock::time_point m_lastWatchdog{};
    bool m_busControl = false;
    bool m_controlRefused = false;
    bool m_directionIgnoredStanding = false;
    bool m_running = false;
    bool m_reverse = false;
    bool m_fault = false;
    bool m_alarm = false;
    bool m_on = false;
    bool m_ready = false;
    int m_serviceWrites = 0;
    int m_watchdogWrites = 0;
};
