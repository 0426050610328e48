#pragma once
// The bus's frame trace written to the Qt logging category pvn.bus.frames,
// one line a frame: the milliseconds since the first frame logged, what the
// master made of it (sent, taken, echo, copy, late, not ours, garbled, noise)
// and its bytes in hexadecimal. Off by default; QT_LOGGING_RULES=
// "pvn.bus.frames.debug=true" switches it on for a run of the program, whose
// error output then holds every frame (README, "A real drive"). The bus calls
// it on the thread of each operation.
#include <QLoggingCategory>
#include <atomic>

#include "IFrameTrace.h"

Q_DECLARE_LOGGING_CATEGORY(lcBusFrames)

class CBusFrameLog : public IFrameTrace {
public:
    // Sets a log as the bus's trace where the category is switched on; ends
    // the trace at exit.
    static void InstallWhereSwitchedOn();
    static void Uninstall();

    void Traced(const Record& record) override;
    // One record as a line of the log.
    static QString Line(const Record& record, Clock::time_point first);

private:
    std::atomic<Clock::rep> m_first{0};   // the first record's moment, 0 before it
};
