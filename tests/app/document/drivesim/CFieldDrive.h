#pragma once
// A drive in the field and the line to it, in virtual time, for the seeded
// simulation of drive and user. The drive carries out what it hears: it takes
// and releases the PC's control, starts, stops (ramping down), takes a
// direction (shown while it stands where its kind shows it), a reference and
// a fault reset; it refuses a command now and then, and while it is not under
// the PC's control it answers commands and ignores them. Its control place can
// be switched at the drive (it then refuses the PC's control too), and its own
// bus watchdog takes it from the PC's control when nothing of the PC reached
// it for a while. The line loses requests, loses answers (garbled, late: the
// drive carried the request out all the same), and the drive goes and comes
// back. Every command the drive hears is recorded with its moment and
// whether it carried it out.
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace drivesim {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

enum class DriveKind { kRegisterAC, kRegisterDC, kPanelLink, kSap };

const char* NameOf(DriveKind kind);

// What sets the kinds apart.
struct DriveTraits {
    bool hasDirection = true;
    bool directionShownStanding = false;
    bool textReference = false;   // the reference goes as text (panel-link, SAP)
    double minimum = 0.0;
    double maximum = 50.0;
    int resolution = 10;   // raw counts per unit (register drives)
    static DriveTraits Of(DriveKind kind);
};

// The line's faults of one seed.
struct LineFaults {
    double requestLost = 0.0;
    double answerLost = 0.0;
    double refused = 0.0;   // the drive answers a command with a refusal
    struct Outage {
        Clock::time_point from;
        Clock::time_point until;
    };
    std::vector<Outage> outages;   // the drive gone: hears and answers nothing
};

class CFieldDrive {
public:
    // What one exchange on the line came to.
    struct Exchange {
        bool heard = false;      // the drive received the request
        bool answered = false;   // its answer reached the PC
    };
    // A command the drive carried out.
    enum class Command { kTakeControl, kRelease, kStart, kStop, kForward, kReverse, kReset, kReference };
    struct Carried {
        Command command;
        double value = 0.0;   // the reference
        Clock::time_point at;
        bool taken = false;   // carried out; false: refused or ignored
    };

    static constexpr milliseconds kOwnWatchdog{4000};
    static constexpr double kRampPerSecond = 25.0;

    CFieldDrive(DriveKind kind, LineFaults faults, unsigned seed);

    DriveKind Kind() const { return m_kind; }
    const DriveTraits& Traits() const { return m_traits; }

    // Moves the drive on to the moment: its speed ramps, its own watchdog lapses.
    void Advance(Clock::time_point now);
    // One request of the PC: whether the drive heard it and its answer came.
    Exchange Transact(Clock::time_point now);
    bool Gone(Clock::time_point now) const;

    // The drive carries out a command it heard.
    // Returns whether it took it (false: refused or ignored).
    bool Hear(Command command, double value, Clock::time_point now);

    // Switched at the drive: its own control place, and the PC's control refused.
    void SwitchAtDrive(bool atDrive, Clock::time_point now);
    void Fault() { m_fault = true; }
    // The drive goes for a while, from a moment on.
    void Goes(Clock::time_point from, Clock::time_point until) { m_faults.outages.push_back({from, until}); }

    // What its status shows.
    bool PcControl() const { return m_pcControl; }
    bool Running() const { return m_runCommanded || m_speed > 0.0; }
    bool Reverse() const { return m_reverse; }
    bool FaultShown() const { return m_fault; }
    double Reference() const { return m_reference; }
    double Speed() const { return m_speed; }

    const std::vector<Carried>& Heard() const { return m_carried; }
    std::mt19937& Random() { return m_random; }

private:
    bool Roll(double chance);

    DriveKind m_kind;
    DriveTraits m_traits;
    LineFaults m_faults;
    std::mt19937 m_random;
    Clock::time_point m_now{};
    Clock::time_point m_lastHeard{};
    bool m_pcControl = false;
    bool m_atDrive = false;
    bool m_runCommanded = false;
    bool m_reverse = false;
    bool m_fault = false;
    double m_reference = 0.0;
    double m_speed = 0.0;
    std::vector<Carried> m_carried;
};

}   // namespace drivesim
