/*
 * Models a drive by itself, with no registers or bus frames: Transact tells whether a request got
 * through, and Hear carries out a command that was heard. Both, like SwitchAtDrive, first call
 * Advance, which ramps the speed and lapses the PC's control up to that moment. Transact alone
 * renews m_lastHeard, so a Hear without it does not hold off the watchdog.
 */
#include "CFieldDrive.h"

#include <algorithm>

namespace drivesim {

const char* NameOf(DriveKind kind) {
    switch (kind) {
    case DriveKind::kRegisterAC: return "register AC";
    case DriveKind::kRegisterDC: return "register DC";
    case DriveKind::kPanelLink: return "panel-link";
    case DriveKind::kSap: return "SAP";
    }
    return "";
}

DriveTraits DriveTraits::Of(DriveKind kind) {
    DriveTraits traits;
    switch (kind) {
    case DriveKind::kRegisterAC: traits.directionShownStanding = true; break;
    case DriveKind::kRegisterDC: traits.hasDirection = false; break;
    case DriveKind::kPanelLink:
        traits.textReference = true;
        traits.directionShownStanding = true;
        traits.resolution = 1;
        break;
    case DriveKind::kSap:
        traits.textReference = true;
        traits.resolution = 1;
        break;
    }
    return traits;
}

CFieldDrive::CFieldDrive(DriveKind kind, LineFaults faults, unsigned seed)
    : m_kind(kind), m_traits(DriveTraits::Of(kind)), m_faults(std::move(faults)), m_random(seed) {}

bool CFieldDrive::Roll(double chance) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance; }

bool CFieldDrive::Gone(Clock::time_point now) const {
    return std::any_of(m_faults.outages.begin(), m_faults.outages.end(),
                       [now](const LineFaults::Outage& outage) { return now >= outage.from && now < outage.until; });
}

// A moment not after m_now changes nothing, so repeated calls within one exchange are harmless.
// With a reference of 50 a started drive reaches 25 after one second and 50 after two; min and max
// stop it at the target. A lapse of control leaves m_runCommanded as it is, so the drive runs on.
void CFieldDrive::Advance(Clock::time_point now) {
    if (now <= m_now) return;
    const double seconds = std::chrono::duration<double>(now - m_now).count();
    m_now = now;
    const double target = m_runCommanded ? m_reference : 0.0;
    const double step = kRampPerSecond * seconds;
    if (m_speed < target) m_speed = std::min(target, m_speed + step);
    else m_speed = std::max(target, m_speed - step);
    // Its own watchdog: the PC's control lapses when nothing of the PC came for a while.
    if (m_pcControl && now - m_lastHeard > kOwnWatchdog) m_pcControl = false;
}

CFieldDrive::Exchange CFieldDrive::Transact(Clock::time_point now) {
    Advance(now);
    Exchange exchange;
    if (Gone(now) || Roll(m_faults.requestLost)) return exchange;
    exchange.heard = true;
    // Renewed only after Advance has judged the silence: a request arriving 5 s after the last one
    // finds the PC's control already lapsed.
    m_lastHeard = now;
    exchange.answered = !Roll(m_faults.answerLost);
    return exchange;
}

void CFieldDrive::SwitchAtDrive(bool atDrive, Clock::time_point now) {
    Advance(now);
    m_atDrive = atDrive;
    // Switching back does not restore control; the PC has to take it again.
    if (atDrive) m_pcControl = false;
}

bool CFieldDrive::Hear(Command command, double value, Clock::time_point now) {
    Advance(now);
    // A stop is never refused; other commands now and then.
    if (command != Command::kStop && Roll(m_faults.refused)) {
        m_carried.push_back({command, value, now, false});
        return false;
    }
    bool taken = true;
    switch (command) {
    case Command::kTakeControl: taken = m_pcControl = !m_atDrive; break;
    case Command::kRelease: m_pcControl = false; break;
    case Command::kReference: m_reference = value; break;
    default:
        // Under its own control the drive answers the PC's commands and ignores them.
        if (!m_pcControl) {
            taken = false;
            break;
        }
        switch (command) {
        // The assignments inside these conditions happen only when the left side holds: a faulted
        // drive is not started, and one without direction keeps m_reverse. !(m_reverse = false) is
        // true, so kForward counts as taken.
        case Command::kStart: taken = !m_fault && (m_runCommanded = true); break;
        case Command::kStop: m_runCommanded = false; break;
        case Command::kForward: taken = m_traits.hasDirection && !(m_reverse = false); break;
        case Command::kReverse: taken = m_traits.hasDirection && (m_reverse = true); break;
        case Command::kReset: m_fault = false; break;
        default: break;
        }
    }
    m_carried.push_back({command, value, now, taken});
    return taken;
}

}   // namespace drivesim
