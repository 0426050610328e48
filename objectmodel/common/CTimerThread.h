#pragma once
// A worker thread that waits a fixed interval and then calls one listener, over
// and over, until the listener returns false or the thread is stopped.
//
// Stopping is cooperative: Stop wakes the thread's wait and joins the thread; a
// listener call in progress (a bus transfer, say) is allowed to finish. Stop may
// be called from any thread, any number of times, also at once: from another
// thread it returns when the loop has ended; from the listener itself on its own
// thread it returns at once and the thread ends when that call returns. The
// destructor may be called from the listener too.
//
// The thread is marked as one that never waits for a message box: boxes its
// listener raises that need no answer are handed to the message sink without
// blocking.
//
// Where a schedule is set for the process (ITimerSchedule), no thread starts:
// the schedule hears of each start and stop and ticks the timer itself.
#include <memory>
#include <thread>

#include "WinTypes.h"

class CTimerEvent;
class ITimerListener;
class ITimerSchedule;

class CTimerThread {
public:
    CTimerThread();
    // measureFromStart true: the first tick comes at once and ticks start one
    // interval apart. false: each tick comes one interval after the previous one
    // returned (the first one interval after Start).
    CTimerThread(std::unique_ptr<CTimerEvent> event, ITimerListener* listener, DWORD intervalMs,
                 bool measureFromStart);
    // Stops a thread that still runs before the object goes.
    ~CTimerThread();

    CTimerThread(const CTimerThread&) = delete;
    CTimerThread& operator=(const CTimerThread&) = delete;

    // Starts the thread; a thread still running from an earlier Start is stopped
    // first, so one object never runs two threads.
    void Start();
    void Stop();

    // A running thread uses the new interval at once: a wait under way ends one
    // new interval after it began (at once when that has passed).
    void SetInterval(DWORD intervalMs);
    DWORD GetInterval() const;
    // The listener gets the new event from its next call on. An event that a call
    // in progress still uses is freed when that call returns.
    void SetTimerEvent(std::unique_ptr<CTimerEvent> event);
    bool IsRunning() const;
    bool MeasuresFromStart() const;

    // The timers started from now on tick on the schedule, not on threads of
    // their own; nullptr: on threads again. Set while no timer runs.
    static void SetSchedule(ITimerSchedule* schedule);
    // The schedule's tick: the listener's call on the caller's thread, as the
    // timer's thread makes it. True while the timer runs on (false once its
    // listener ended it, stopped it or destroyed it).
    bool Tick();

private:
    struct State;

    static void Run(State& state);
    bool OnOwnThread() const;  // this thread is the one running the timer's loop

    // Shared with the thread, so that a thread whose object was destroyed from
    // inside its own listener call can still leave its loop safely.
    std::shared_ptr<State> m_state;
    std::jthread m_thread;  // guarded by the state's lock
};
