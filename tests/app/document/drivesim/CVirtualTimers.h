#pragma once
// The process's timers (the panels' watchdogs, the reference step, a status
// thread) ticking in the world's virtual time instead of on threads: each
// started timer is due one interval on (at once where it measures from its
// start), and the world ticks those due as its clock reaches them, on its own
// thread. Set as the timers' schedule while it lives.
#include <chrono>
#include <functional>
#include <map>

#include "ITimerSchedule.h"

namespace drivesim {

class CVirtualTimers : public ITimerSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // now: the world's clock.
    explicit CVirtualTimers(std::function<Clock::time_point()> now);
    ~CVirtualTimers();
    CVirtualTimers(const CVirtualTimers&) = delete;
    CVirtualTimers& operator=(const CVirtualTimers&) = delete;

    void TimerStarted(CTimerThread& timer) override;
    void TimerStopped(CTimerThread& timer) override;

    // Ticks every timer due by the world's clock, earliest first; a timer that
    // goes on is due one interval after its tick returned.
    void TickDue();
    // Whether a timer is due by the moment, and the earliest such.
    bool AnyDueBy(Clock::time_point moment) const;

private:
    std::function<Clock::time_point()> m_now;
    std::map<CTimerThread*, Clock::time_point> m_due;
};

}   // namespace drivesim
