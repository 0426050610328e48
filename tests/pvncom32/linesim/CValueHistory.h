#pragma once
// The values one parameter of a model drive took, each with the moment it took
// it, so that a value read can be checked against what the parameter held while
// the read was under way.
#include <chrono>
#include <vector>

#include "WinTypes.h"

class CValueHistory {
public:
    using Clock = std::chrono::steady_clock;

    explicit CValueHistory(DWORD initial = 0) : m_changes{{Clock::time_point{}, initial}} {}

    void Set(Clock::time_point at, DWORD value) { m_changes.push_back({at, value}); }
    DWORD ValueAt(Clock::time_point at) const;
    // Whether the parameter held the value at some moment within [from, to].
    bool HeldWithin(DWORD value, Clock::time_point from, Clock::time_point to) const;

private:
    struct Change {
        Clock::time_point at;
        DWORD value;
    };
    std::vector<Change> m_changes;   // by moment: a drive carries out its requests in turn
};
