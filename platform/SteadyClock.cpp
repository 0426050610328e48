/*
 * Reads the steady clock, which setting the system time doesn't move, as milliseconds since static
 * initialisation and as nanoseconds.
 */
#include "SteadyClock.h"

namespace pvn {
namespace {
const auto kStart = std::chrono::steady_clock::now();
}

std::uint32_t TickCountMs() {
    const auto elapsed = std::chrono::steady_clock::now() - kStart;
    // The cast wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::int64_t PerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t PerformanceFrequency() { return 1'000'000'000; }

} // namespace pvn
