#include "CSessionScript.h"

#include <cstdio>

namespace {

std::uint64_t Mixed(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}   // namespace

// Neighbouring seeds start far apart, so that their draws are not the same
// numbers shifted by one.
CSessionScript::CSessionScript(std::uint64_t seed) : m_seed(seed), m_state(Mixed(seed ^ 0x5DEECE66Dull)) {}

// A small generator of our own, so that a seed draws the same world with
// every standard library.
std::uint64_t CSessionScript::Next() { return Mixed(m_state += 0x9E3779B97F4A7C15ull); }

int CSessionScript::Draw(int count) {
    return count <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

int CSessionScript::Between(int low, int high) { return low + Draw(high - low + 1); }

bool CSessionScript::Chance(int percent) { return Draw(100) < percent; }

void CSessionScript::Note(const std::string& event) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%6lld ms  ", static_cast<long long>(since));
    std::lock_guard lock(m_lock);
    m_events.push_back(time + event);
}

std::string CSessionScript::Events() const {
    std::lock_guard lock(m_lock);
    std::string text;
    for (const std::string& event : m_events) text += "  " + event + "\n";
    return text;
}
