#pragma once
// The DC drive as the wizard pages see it: the owner of the parameter cache, and
// the means to switch the motor on and off and give it a speed reference, through
// the status word (register 80), the control word (81) and the speed reference
// (82). The start sequence closes the main contactor (ON), enables running and
// starts, waiting after each command for the drive to report it.
//
// A wait reads the status word again and again with a pause between reads, for
// a bounded time (the timing), so it lasts the same on a fast and a slow bus.
#include <chrono>
#include <optional>

#include "CParCache.h"
#include "WinTypes.h"

class IRegisterAccess;

// How the drive is waited for after a command.
struct CDcDriveTiming {
    std::chrono::milliseconds pollPause{20};     // between two reads of the status word
    std::chrono::milliseconds pollLimit{3000};   // how long a wait lasts at most
};

class CDcDrive {
public:
    static constexpr WORD kStatusRegister = 80;
    static constexpr WORD kControlRegister = 81;
    static constexpr WORD kReferenceRegister = 82;

    // Status word bits.
    static constexpr WORD kStatusOn = 0x4000;
    static constexpr WORD kStatusReady = 0x0002;
    static constexpr WORD kStatusRunning = 0x0004;
    // Control word commands.
    static constexpr WORD kCommandOn = 0x0800;
    static constexpr WORD kCommandEnableRun = 0x2000;
    static constexpr WORD kCommandStart = 0x8000;
    static constexpr WORD kCommandStop = 0x0400;

    using Timing = CDcDriveTiming;

    explicit CDcDrive(IRegisterAccess& access, Timing timing = {});
    // A running drive is stopped; a drive that is ON gets the ON command once
    // more; the reference register gets back what it held before the run's
    // first reference, the user's own.
    virtual ~CDcDrive();
    CDcDrive(const CDcDrive&) = delete;
    CDcDrive& operator=(const CDcDrive&) = delete;

    virtual BOOL Start();
    // The stop command (sent whatever is known of the drive); TRUE once the
    // status word shows the drive standing, FALSE when it could not be read or
    // still shows it running at the end of the wait.
    virtual BOOL Stop();
    // The reference truncated toward zero, its low 16 bits to register 82; the
    // first of the run reads what the register held before (kept for the end).
    virtual BOOL SetReference(float reference);
    // The status word's running bit (4, not 1, while running). When the status
    // word cannot be read: 1 from a start command sent (answered or not) until
    // the status last read or a stop showed the drive standing.
    virtual int IsRunning();

    CParCache& Cache() { return m_cache; }
    // The last Start went as far as the start command (the drive got ready).
    bool StartSent() const { return m_startSent; }

private:
    enum class Poll { kHolds, kTimedOut, kReadFailed };

    // Reads the status word until the bit is set (or clear) or the time is up.
    Poll WaitFor(WORD bit, bool set);
    bool ReadStatus(WORD& status);
    bool Command(WORD command);
    // Before the run's first reference: the user's reference, as the drive holds it.
    void KeepUsersReference();

    CParCache m_cache;
    const Timing m_timing;
    int m_running = 0;
    bool m_startSent = false;
    bool m_referenceGiven = false;
    std::optional<WORD> m_usersReference;   // none where it could not be read
};
