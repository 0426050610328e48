#pragma once
// The time base of a monitor's samples: a high-resolution counter read at the
// start of a run and at each sample.
#include <cstdint>

class CStopwatch {
public:
    CStopwatch();

    void Start();
    void Stop();
    // Stops, then answers the counts between start and stop.
    std::int64_t GetElapsedTicks();
    double TicksToMilliseconds(std::int64_t ticks) const;

private:
    std::int64_t m_frequency = 0;  // counts per second
    std::int64_t m_stop = 0;
    std::int64_t m_start = 0;
};
