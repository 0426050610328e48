#pragma once
// A drive in the field of each kind, as the simulator models it, behind a
// line in virtual time (CSimulatorLine) that the program's bus runs over: a
// register AC or DC drive with its control registers, a panel-link drive with
// its control and status words, a SAP drive with its reference message. The
// models keep what real drives keep (a panel-link drive's command word
// written while it refuses the tool, a SAP drive's reference and command
// word). The line loses requests, loses answers (the drive carried the
// request out all the same), the drive refuses a write now and then (busy),
// and goes and comes back. The control place of an AC or panel-link drive
// can be switched at the drive, and the drive's own bus watchdog takes it
// from the PC's control when the PC's keep-alive stops (a SAP drive's own
// control, when nothing of the PC came for a while). Every change of the drive's state that a request made is
// recorded, with its moment, as the command the drive carried out.
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CControlDriveSet.h"
#include "CDriveSimulator.h"
#include "CServiceDriveSet.h"
#include "CSimulatorLine.h"

class CDriveInfo;

namespace drivesim {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

enum class DriveKind { kRegisterAC, kRegisterDC, kPanelLink, kSap };

const char* NameOf(DriveKind kind);

// The line's faults of one seed.
struct LineFaults {
    double requestLost = 0.0;
    double answerLost = 0.0;
    double refused = 0.0;   // the drive answers a write busy, and leaves it
    struct Outage {
        Clock::time_point from;
        Clock::time_point until;
    };
    std::vector<Outage> outages;   // the drive gone: hears and answers nothing
};

class CBusDrive {
public:
    static constexpr WORD kNode = 1;
    static constexpr unsigned long kBaudRate = 19200;
    // The drives' own watchdogs: a register AC drive's (its panel keeps it
    // alive every 10.3 s) and a panel-link drive's (every 2.7 s).
    static constexpr milliseconds kAcOwnWatchdog{25'000};
    static constexpr milliseconds kPanelLinkOwnWatchdog{5000};
    // A SAP drive's own control takes over when nothing of the PC came for
    // this long: longer than a box pauses the status reads.
    static constexpr milliseconds kSapOwnWatchdog{10'000};

    // What the drive carried out, read from its state before and after a request.
    enum class Command { kTakeControl, kRelease, kStart, kStop, kForward, kReverse, kReset, kReference };
    struct Carried {
        Command command;
        double value = 0.0;   // the reference, in the drive's units
        Clock::time_point at;
        std::size_t request = 0;   // the request that carried it, counted from 1 (0: none)
    };

    CBusDrive(DriveKind kind, LineFaults faults, unsigned seed);
    CBusDrive(const CBusDrive&) = delete;
    CBusDrive& operator=(const CBusDrive&) = delete;

    DriveKind Kind() const { return m_kind; }
    CSimulatorLine& Line() { return m_line; }
    Clock::time_point Now() const { return m_line.Now(); }
    // The program's build of the drive: its definition file and identification.
    const char* DefinitionFile() const;
    std::unique_ptr<CDriveInfo> Identification() const;

    // The world's clock moves on: the drive's own watchdog may lapse. The
    // drive's own clocks (its watchdogs) move only so, between the world's
    // steps: nothing of the drive changes by itself while a status read or a
    // command is on the line.
    void MoveTo(Clock::time_point moment);
    bool Gone(Clock::time_point now) const;
    // Switched at the drive: its own control place, and the PC's control refused.
    void SwitchAtDrive(bool atDrive);
    // The drive goes for a while, from a moment on.
    void Goes(Clock::time_point from, Clock::time_point until) { m_faults.outages.push_back({from, until}); }

    // What the drive is.
    bool PcControl() const;
    bool Running() const;
    bool Reverse() const;
    bool FaultShown() const;
    double Reference() const;

    // The drive's state as the first request heard from now on found it (a
    // status read's: what its status word shows); a SAP drive's, as the last
    // request heard left it.
    struct Shown {
        bool pcControl, running, reverse, fault;
    };
    void WatchFirstRequest() {
        m_firstShown.reset();
        m_watching = true;
    }
    std::optional<Shown> FirstRequestFound() const { return m_firstShown; }

    const std::vector<Carried>& Heard() const { return m_carried; }
    // Requests the drive heard, and those the line lost on their way to it.
    std::size_t RequestsHeard() const { return m_requestsHeard; }
    std::size_t RequestsLost() const { return m_requestsLost; }

private:
    struct State {
        bool pcControl, running, reverse, fault;
        double reference;
    };
    std::optional<CSimulatorLine::Frame> Answer(const CSimulatorLine::Frame& request, Clock::time_point at);
    bool Roll(double chance);
    State Now_() const { return {PcControl(), Running(), Reverse(), FaultShown(), Reference()}; }
    void Record(const State& before, const State& after, Clock::time_point at, std::size_t request);
    void KeepAlive(Clock::time_point at);
    // The panel-link or SAP drive's last command word (0 for register drives).
    DWORD ControlWord() const;
    // Whether the request carried a stop word to the drive.
    bool StopWordIn(const CFunctionTable::Bytes& pdu, DWORD wordBefore) const;
    std::uint64_t Milliseconds() const;

    DriveKind m_kind;
    LineFaults m_faults;
    std::mt19937 m_random;
    CSimulatorLine m_line;
    mutable CDriveSimulator m_simulator;
    CServiceDriveSet m_services{m_simulator};
    std::optional<CControlDriveSet> m_controls;   // wraps the services' functions, so made after them
    CRegisterDriveControl* m_register = nullptr;
    CPanelLinkDriveModel* m_panelLink = nullptr;
    CPanelLinkDriveControl* m_panelLinkControl = nullptr;
    CSAPDriveModel* m_sap = nullptr;
    int m_watchdogWrites = 0;
    Clock::time_point m_keptAliveAt{};
    Clock::time_point m_lastHeard{};
    Clock::time_point m_worldNow{};
    std::vector<Carried> m_carried;
    std::size_t m_requestsHeard = 0;
    std::size_t m_requestsLost = 0;
    bool m_watching = false;
    std::optional<Shown> m_firstShown;
};

}   // namespace drivesim
