/*
 * Keeps a due time for each started timer and runs the due ones on the caller's thread.
 */
#include "CVirtualTimers.h"

#include <algorithm>

#include "CTimerThread.h"

namespace drivesim {

// The schedule is registered by address, so the destructor has to take it back.
CVirtualTimers::CVirtualTimers(std::function<Clock::time_point()> now) : m_now(std::move(now)) {
    CTimerThread::SetSchedule(this);
}

CVirtualTimers::~CVirtualTimers() { CTimerThread::SetSchedule(nullptr); }

void CVirtualTimers::TimerStarted(CTimerThread& timer) {
    const Clock::time_point now = m_now();
    m_due[&timer] = timer.MeasuresFromStart() ? now : now + std::chrono::milliseconds(timer.GetInterval());
}

void CVirtualTimers::TimerStopped(CTimerThread& timer) { m_due.erase(&timer); }

bool CVirtualTimers::AnyDueBy(Clock::time_point moment) const {
    return std::any_of(m_due.begin(), m_due.end(), [moment](const auto& due) { return due.second <= moment; });
}

// The earliest timer is looked up afresh on each pass, because a tick may change the map and move
// the clock.
void CVirtualTimers::TickDue() {
    for (;;) {
        const Clock::time_point now = m_now();
        auto earliest = std::min_element(m_due.begin(), m_due.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
        if (earliest == m_due.end() || earliest->second > now) return;
        CTimerThread* timer = earliest->first;
        const Clock::time_point wasDue = earliest->second;
        const bool goesOn = timer->Tick();
        // The tick may have stopped, restarted or destroyed its timer meanwhile.
        const auto after = m_due.find(timer);
        if (after == m_due.end()) continue;
        // An unchanged due time means the tick did not restart its timer. With a 500 ms interval,
        // due at 1000 and returning at 1200, it is next due at 1700; missed ticks are not made up.
        if (!goesOn) m_due.erase(after);
        else if (after->second == wasDue)
            after->second = std::max(m_now(), wasDue) + std::chrono::milliseconds(timer->GetInterval());
    }
}

}   // namespace drivesim
