#include "CMonitorData.h"

#include <new>
#include <utility>

CMonitorData::CMonitorData() : m_values(1), m_times(1) {}

CMonitorData::~CMonitorData() = default;

void CMonitorData::AddSample(double value, double time) {
    std::lock_guard lock(m_lock);
    m_values.Add(value);
    m_times.Add(time);
}

bool CMonitorData::SetSampleCount(DWORD count) {
    std::lock_guard lock(m_lock);
    if (count == m_values.GetCapacity()) return true;
    try {
        // Both rings are resized before either is replaced, so they never differ.
        CSampleBuffer values = m_values.WithCapacity(count);
        CSampleBuffer times = m_times.WithCapacity(count);
        m_values = std::move(values);
        m_times = std::move(times);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CMonitorData::Reset() {
    std::lock_guard lock(m_lock);
    m_values.Reset();
    m_times.Reset();
    m_walk.held = false;
    m_newest.held = false;
}

DWORD CMonitorData::GetSize() const {
    std::lock_guard lock(m_lock);
    return m_values.GetCapacity();
}

const double* CMonitorData::GetOldestValue() { return Take(m_walk, Half::Value, Read::Oldest); }
const double* CMonitorData::GetOldestTime() { return Take(m_walk, Half::Time, Read::Oldest); }
const double* CMonitorData::GetNextValue() { return Take(m_walk, Half::Value, Read::Next); }
const double* CMonitorData::GetNextTime() { return Take(m_walk, Half::Time, Read::Next); }
const double* CMonitorData::GetNewestValue() { return Take(m_newest, Half::Value, Read::Newest); }
const double* CMonitorData::GetNewestTime() { return Take(m_newest, Half::Time, Read::Newest); }

// The second call of a pair gives the other half of the sample the first one
// copied; any other call copies the next sample for its kind of read.
const double* CMonitorData::Take(PairedSample& pair, Half half, Read read) {
    std::lock_guard lock(m_lock);
    bool& taken = half == Half::Value ? pair.valueTaken : pair.timeTaken;
    const bool secondOfPair = pair.held && !taken && pair.read == read;
    if (!secondOfPair && !Load(pair, read)) return nullptr;
    taken = true;
    return half == Half::Value ? &pair.value : &pair.time;
}

bool CMonitorData::Load(PairedSample& pair, Read read) {
    const double* value = nullptr;
    const double* time = nullptr;
    switch (read) {
    case Read::Oldest:
        value = m_values.GetOldest();
        time = m_times.GetOldest();
        break;
    case Read::Next:
        value = m_values.GetNext();
        time = m_times.GetNext();
        break;
    case Read::Newest:
        value = m_values.GetNewest();
        time = m_times.GetNewest();
        break;
    }
    pair = PairedSample{};
    if (!value || !time) return false;
    pair = PairedSample{*value, *time, read, true, false, false};
    return true;
}

void CMonitorData::AddSamples(const double* values, const double* times, std::size_t count) {
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < count; ++i) {
        m_values.Add(values[i]);
        m_times.Add(times[i]);
    }
}

std::size_t CMonitorData::CopySamples(std::uint64_t& next, double* values, double* times, std::size_t max) {
    std::lock_guard lock(m_lock);
    if (next < m_values.FirstHeld()) next = m_values.FirstHeld();
    std::size_t copied = 0;
    for (; copied < max && next < m_values.EndNumber(); ++copied, ++next) {
        values[copied] = m_values.At(next);
        times[copied] = m_times.At(next);
    }
    return copied;
}
