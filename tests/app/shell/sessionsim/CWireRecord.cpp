/*
 * Stamps the frames the simulator's observer delivers and answers questions about them by scanning
 * the list under one lock. Stamping happens inside that lock, so entries stand in time order,
 * which First and Last rely on.
 */
#include "CWireRecord.h"

#include "CDriveSimulator.h"

CWireRecord::CWireRecord(CDriveSimulator& simulator) : m_simulator(simulator) {
    m_simulator.SetRequestObserver([this](const Frame& frame) {
        std::lock_guard lock(m_lock);
        m_entries.push_back({Clock::now(), frame});
        // Runs with m_lock held, and std::mutex is not recursive, so the call must not use this
        // record's own methods.
        if (m_call) m_call(frame);
    });
}

// The observer captured this, so it is taken out before the members go.
CWireRecord::~CWireRecord() { m_simulator.SetRequestObserver({}); }

void CWireRecord::OnFrame(std::function<void(const Frame&)> call) {
    std::lock_guard lock(m_lock);
    m_call = std::move(call);
}

int CWireRecord::Count(const Match& match, Clock::time_point from) const {
    std::lock_guard lock(m_lock);
    int count = 0;
    for (const Entry& entry : m_entries) count += entry.at >= from && match(entry.frame);
    return count;
}

std::optional<CWireRecord::Clock::time_point> CWireRecord::First(const Match& match, Clock::time_point from) const {
    std::lock_guard lock(m_lock);
    for (const Entry& entry : m_entries)
        if (entry.at >= from && match(entry.frame)) return entry.at;
    return std::nullopt;
}

std::optional<CWireRecord::Clock::time_point> CWireRecord::Last(const Match& match, Clock::time_point from) const {
    std::lock_guard lock(m_lock);
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        if (entry->at >= from && match(entry->frame)) return entry->at;
    return std::nullopt;
}
