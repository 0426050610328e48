#include "CStopwatch.h"

#include "SteadyClock.h"

CStopwatch::CStopwatch() : m_frequency(pvn::PerformanceFrequency()), m_stop(pvn::PerformanceCounter()), m_start(m_stop) {}

void CStopwatch::Start() { m_start = pvn::PerformanceCounter(); }

void CStopwatch::Stop() { m_stop = pvn::PerformanceCounter(); }

std::int64_t CStopwatch::GetElapsedTicks() {
    Stop();
    return m_stop - m_start;
}

// In double precision: a single-precision product would blur sample times to
// about one part in 16 million of the elapsed time.
double CStopwatch::TicksToMilliseconds(std::int64_t ticks) const {
    return m_frequency > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(m_frequency) : 0.0;
}
