/*
 * Answers from a list of changes in order of time which value held at a moment or during a span.
 */
#include "CValueHistory.h"

#include <algorithm>

DWORD CValueHistory::ValueAt(Clock::time_point at) const {
    const auto after =
        std::upper_bound(m_changes.begin(), m_changes.end(), at,
                         [](Clock::time_point moment, const Change& change) { return moment < change.at; });
    return after == m_changes.begin() ? m_changes.front().value : std::prev(after)->value;
}

bool CValueHistory::HeldWithin(DWORD value, Clock::time_point from, Clock::time_point to) const {
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        const bool last = i + 1 == m_changes.size();
        // A value ends where the next begins, so one replaced exactly at `from` does not count.
        if (!last && m_changes[i + 1].at <= from) continue;
        if (m_changes[i].at > to) break;
        if (m_changes[i].value == value) return true;
    }
    return false;
}
