#pragma once
// The tests' wait for a state another thread brings about: the condition is
// polled until it holds or the limit is over, never a fixed sleep.
#include <chrono>
#include <thread>

namespace pvntest {

// Whether the condition held by the end of the limit (asked once more then).
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}   // namespace pvntest
