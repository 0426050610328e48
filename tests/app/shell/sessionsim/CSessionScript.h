#pragma once
// The seeded script of one short world of the session simulation: what the
// seed draws (the drive, the user's actions and their moments, the drive's
// events) and the events as they happened, each with its time since the
// world began, so that a failing seed can be read and replayed.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CSessionScript {
public:
    using Clock = std::chrono::steady_clock;

    explicit CSessionScript(std::uint64_t seed);

    std::uint64_t Seed() const { return m_seed; }
    // A number from 0 to count - 1.
    int Draw(int count);
    // A number from low to high, both included.
    int Between(int low, int high);
    // True in percent of a hundred draws.
    bool Chance(int percent);

    // An event of the world, from any thread.
    void Note(const std::string& event);
    // Every event so far, one a line.
    std::string Events() const;

private:
    std::uint64_t Next();

    const std::uint64_t m_seed;
    std::uint64_t m_state;
    const Clock::time_point m_start = Clock::now();
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
};
