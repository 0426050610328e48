#pragma once
// Monotonic time in place of the system tick counters.
#include <chrono>
#include <cstdint>

namespace pvn {

// Milliseconds since the first call in this process; wraps like a 32-bit tick count.
std::uint32_t TickCountMs();
// High-resolution counter and its frequency in counts per second.
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();

} // namespace pvn
