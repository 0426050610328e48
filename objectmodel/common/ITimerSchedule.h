#pragma once
// Where the process's timers tick in place of a thread of their own each:
// a schedule set (CTimerThread::SetSchedule) hears of every timer that starts
// and stops, and ticks each when its clock says so (CTimerThread::Tick), on
// the thread that keeps that clock. The clock is the schedule's own: a time
// kept apart from the wall's runs the timers with the bus line it keeps.
class CTimerThread;

class ITimerSchedule {
public:
    // The timer started (or was started again): its first tick is due at once
    // where it measures from its start, else one interval on.
    virtual void TimerStarted(CTimerThread& timer) = 0;
    // The timer stopped, or is going: it is ticked no more.
    virtual void TimerStopped(CTimerThread& timer) = 0;

protected:
    ~ITimerSchedule() = default;
};
