#include "CDcDrive.h"

#include <cmath>
#include <thread>
#include <utility>

#include "CCommunicationFacade.h"

CDcDrive::CDcDrive(IRegisterAccess& access, Timing timing) : m_cache(access), m_timing(timing) {}

CDcDrive::~CDcDrive() {
    if (IsRunning()) Stop();
    WORD status = 0;
    if (ReadStatus(status) && (status & kStatusOn)) Command(kCommandOn);
    // The test runs' references are the wizard's: the drive's next start from
    // the program runs at the reference the user gave it.
    if (m_usersReference) m_cache.WriteRegister(kReferenceRegister, *m_usersReference);
}

bool CDcDrive::ReadStatus(WORD& status) {
    int value = 0;
    const WORD result = m_cache.ReadRegister(kStatusRegister, &value);
    status = static_cast<WORD>(value);
    return result == 0;
}

bool CDcDrive::Command(WORD command) { return m_cache.WriteRegister(kControlRegister, command) == 0; }

CDcDrive::Poll CDcDrive::WaitFor(WORD bit, bool set) {
    const auto deadline = std::chrono::steady_clock::now() + m_timing.pollLimit;
    for (;;) {
        WORD status = 0;
        if (!ReadStatus(status)) return Poll::kReadFailed;
        if (((status & bit) != 0) == set) return Poll::kHolds;
        if (std::chrono::steady_clock::now() >= deadline) return Poll::kTimedOut;
        std::this_thread::sleep_for(m_timing.pollPause);
    }
}

BOOL CDcDrive::Start() {
    m_startSent = false;
    WORD status = 0;
    if (!ReadStatus(status)) return 0;
    if (!(status & kStatusOn)) {
        if (!Command(kCommandOn) || WaitFor(kStatusOn, true) != Poll::kHolds) return 0;
    }
    if (!Command(kCommandEnableRun) || WaitFor(kStatusReady, true) != Poll::kHolds) return 0;
    // From the start command on the drive may run, whether its answer comes or
    // not: until its status shows it standing it is taken for running.
    m_running = 1;
    m_startSent = true;
    if (!Command(kCommandStart) || WaitFor(kStatusRunning, true) != Poll::kHolds) return 0;
    return 1;
}

BOOL CDcDrive::Stop() {
    {
        // Nothing the bus believes of the drive (a drive it declared lost) keeps the stop off the wire.
        const CCommunicationFacade::StopCommand onTheWire;
        Command(kCommandStop);
    }
    // A stop whose answer was lost may have reached the drive all the same: its status tells.
    if (WaitFor(kStatusRunning, false) != Poll::kHolds) return 0;
    m_running = 0;
    return 1;
}

int CDcDrive::IsRunning() {
    WORD status = 0;
    if (!ReadStatus(status)) return m_running;
    m_running = (status & kStatusRunning) ? 1 : 0;
    return status & kStatusRunning;
}

void CDcDrive::KeepUsersReference() {
    if (std::exchange(m_referenceGiven, true)) return;
    int value = 0;
    if (m_cache.ReadRegister(kReferenceRegister, &value) == 0) m_usersReference = static_cast<WORD>(value);
}

BOOL CDcDrive::SetReference(float reference) {
    KeepUsersReference();
    // A reference beyond any register value (or not a number) is sent as 0.
    const double whole = std::trunc(static_cast<double>(reference));
    const long truncated = std::isfinite(whole) && std::fabs(whole) < 2147483647.0 ? static_cast<long>(whole) : 0;
    return m_cache.WriteRegister(kReferenceRegister, static_cast<WORD>(truncated & 0xFFFF)) == 0 ? 1 : 0;
}
