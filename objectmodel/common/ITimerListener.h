#pragma once
// A periodic job run by a CTimerThread: the thread calls TimerExpired once per tick.
class CTimerEvent;

class ITimerListener {
public:
    // Called on the timer thread. event is the thread's event and may be null.
    // true keeps the thread running, false ends it.
    virtual bool TimerExpired(CTimerEvent* event) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~ITimerListener() = default;
};
