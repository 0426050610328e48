/*
 * Keeps values and their times in two rings that always advance together, so one sample number
 * finds both halves, and feeds each value into block summaries under the same number. Writers
 * append under the lock; readers either walk sample by sample through private copies or address
 * samples by number. Range queries first turn times into sample numbers by searching the time
 * ring, then fold values and summaries over those numbers. The lock is not recursive, so public
 * methods take it once and the private search, fold and rebuild helpers rely on it being held.
 */
#include "CMonitorData.h"

#include <algorithm>
#include <new>
#include <utility>

CMonitorData::CMonitorData() : m_values(1), m_times(1), m_summary(1) {}

CMonitorData::~CMonitorData() = default;

void CMonitorData::AddSample(double value, double time) {
    std::lock_guard lock(m_lock);
    // The summary comes first because EndNumber() is still the number this sample is about to get;
    // after m_values.Add it would be one too high.
    m_summary.Add(m_values.EndNumber(), value);
    m_values.Add(value);
    m_times.Add(time);
}

bool CMonitorData::SetSampleCount(DWORD count) {
    std::lock_guard lock(m_lock);
    // An unchanged capacity leaves the samples, and the numbers readers hold for them, as they
    // are.
    if (count == m_values.GetCapacity()) return true;
    try {
        // Everything is made before anything is replaced, so the rings never differ.
        CSampleBuffer values = m_values.WithCapacity(count);
        CSampleBuffer times = m_times.WithCapacity(count);
        CSampleSummary summary(count);
        m_values = std::move(values);
        m_times = std::move(times);
        m_summary = std::move(summary);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The new summary starts empty, so without this step range queries would read blocks that lack
    // the kept samples.
    RebuildSummary();
    return true;
}

// The kept samples were numbered anew from 0: their blocks are summed up again.
void CMonitorData::RebuildSummary() {
    for (std::uint64_t n = m_values.FirstHeld(); n < m_values.EndNumber(); ++n) m_summary.Add(n, m_values.At(n));
}

void CMonitorData::Reset() {
    std::lock_guard lock(m_lock);
    m_values.Reset();
    m_times.Reset();
    // Dropping both copies keeps a getter called after the reset from completing a pair with a
    // sample from before it.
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
    // GetOldestValue followed by GetOldestTime uses one copy, since the time half is still
    // untaken. GetOldestValue twice, or GetOldestValue then GetNextTime, loads afresh.
    const bool secondOfPair = pair.held && !taken && pair.read == read;
    if (!secondOfPair && !Load(pair, read)) return nullptr;
    // Set only after Load, which replaces the whole pair and clears both flags; `taken` refers
    // into that pair.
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
    // Cleared before the null check, so a failed read cannot leave the previous sample's other
    // half to be handed out.
    pair = PairedSample{};
    if (!value || !time) return false;
    pair = PairedSample{*value, *time, read, true, false, false};
    return true;
}

void CMonitorData::AddSamples(const double* values, const double* times, std::size_t count) {
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < count; ++i) {
        m_summary.Add(m_values.EndNumber(), values[i]);
        m_values.Add(values[i]);
        m_times.Add(times[i]);
    }
}

std::size_t CMonitorData::CopySamples(std::uint64_t& next, double* values, double* times, std::size_t max) const {
    std::lock_guard lock(m_lock);
    // A reader that fell behind the ring skips to the oldest held sample; the returned count does
    // not show the gap, only the jump in `next` does.
    if (next < m_values.FirstHeld()) next = m_values.FirstHeld();
    std::size_t copied = 0;
    for (; copied < max && next < m_values.EndNumber(); ++copied, ++next) {
        values[copied] = m_values.At(next);
        times[copied] = m_times.At(next);
    }
    return copied;
}

void CMonitorData::GetHeldRange(std::uint64_t& first, std::uint64_t& end) const {
    std::lock_guard lock(m_lock);
    first = m_values.FirstHeld();
    end = m_values.EndNumber();
}

bool CMonitorData::GetSample(std::uint64_t number, double& value, double& time) const {
    std::lock_guard lock(m_lock);
    // A number from an earlier GetHeldRange may have been overwritten since, as the lock is
    // released between the calls.
    if (number < m_values.FirstHeld() || number >= m_values.EndNumber()) return false;
    value = m_values.At(number);
    time = m_times.At(number);
    return true;
}

std::uint64_t CMonitorData::FindFirstAtOrAfter(double time) const {
    std::lock_guard lock(m_lock);
    return FindFirst(time, false);
}

std::uint64_t CMonitorData::FindFirstAfter(double time) const {
    std::lock_guard lock(m_lock);
    return FindFirst(time, true);
}

std::uint64_t CMonitorData::FindFirst(double time, bool after) const {
    return FindFirstFrom(time, after, m_times.FirstHeld());
}

// The answer lies at or after `from`: galloping from there first keeps a search
// for the next span's end as short as the span.
std::uint64_t CMonitorData::FindFirstFrom(double time, bool after, std::uint64_t from) const {
    const auto before = [&](std::uint64_t n) {
        const double t = m_times.At(n);
        return after ? t <= time : t < time;
    };
    std::uint64_t low = std::max(from, m_times.FirstHeld());
    const std::uint64_t end = m_times.EndNumber();
    std::uint64_t step = 1;
    // Steps double while the probed sample still lies before the time, so the answer ends up
    // between low and low + step. With from = 0 and the answer at 10, low moves 0, 1, 3, 7, the
    // probe at 15 stops it, and the halving below searches only 7 to 15.
    while (low + step < end && before(low + step)) {
        low += step;
        step *= 2;
    }
    std::uint64_t high = std::min(end, low + step);
    // high is never probed itself: it is the answer when everything below it lies before the time,
    // which gives the end number if no sample qualifies.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CMonitorData::GetSpanExtremes(double from, double to, std::size_t spans, bool signedReading,
                                   SpanExtremes* out) const {
    if (spans == 0) return;
    std::lock_guard lock(m_lock);
    std::uint64_t first = FindFirst(from, false);
    for (std::size_t i = 0; i < spans; ++i) {
        const bool last = i + 1 == spans;
        // Each span's end is the next one's first, so no sample counts twice. For 0 to 10 in 4
        // spans the cuts are 2.5, 5 and 7.5: a sample at 5 belongs to the third span, and one at
        // 10 to the last, whose search passes samples equal to `to`.
        const std::uint64_t end =
            last ? FindFirstFrom(to, true, first) : FindFirstFrom(from + (to - from) * (i + 1) / spans, false, first);
        out[i] = SpanExtremes{};
        if (end > first) FoldExtremes(first, end, signedReading, out[i]);
        first = std::max(first, end);
    }
}

// The extremes of the held samples first .. end - 1: each step takes the largest
// summary block that starts at the next sample and ends inside the range, or the
// sample alone, so a range costs a few dozen steps however long it is. The
// extremes are followed by sample number; their times are read once at the end.
void CMonitorData::FoldExtremes(std::uint64_t first, std::uint64_t end, bool signedReading, SpanExtremes& span) const {
    const double* values = m_values.Storage();
    const std::uint64_t capacity = m_values.GetCapacity();
    // Sample n sits in slot n % capacity of the raw storage; slot must move along with n in both
    // branches below.
    std::uint64_t slot = first % capacity;
    double low = 0.0, high = 0.0;
    std::uint64_t lowAt = first, highAt = first;
    bool used = false;
    const auto fold = [&](double minimum, std::uint64_t minAt, double maximum, std::uint64_t maxAt) {
        if (!used) {
            low = minimum, lowAt = minAt, high = maximum, highAt = maxAt, used = true;
            return;
        }
        // Strict comparisons keep the earlier sample on equal values, because the range is folded
        // in ascending order.
        if (minimum < low) low = minimum, lowAt = minAt;
        if (maximum > high) high = maximum, highAt = maxAt;
    };
    std::uint64_t n = first;
    while (n < end) {
        int level = CSampleSummary::kLevels - 1;
        for (; level >= 0; --level) {
            const std::uint64_t size = CSampleSummary::BlockSize(level);
            // A block can stand in only if it starts exactly at n and does not reach past the
            // range, or it would bring in samples outside the span.
            if (n % size == 0 && n + size <= end) break;
        }
        if (level < 0) {
            // Converted before comparing, since the signed reading changes the order: 65535 counts
            // as -1 and may be the minimum.
            const double value = signedReading ? CSampleSummary::AsSigned16(values[slot]) : values[slot];
            fold(value, n, value, n);
            ++n;
            if (++slot == capacity) slot = 0;
            continue;
        }
        const std::uint64_t size = CSampleSummary::BlockSize(level);
        const CSampleSummary::Block& b = m_summary.At(level, n / size);
        // Blocks store positions relative to their start, so adding n turns them into sample
        // numbers.
        if (signedReading)
            fold(b.signedMin, n + b.signedMinAt, b.signedMax, n + b.signedMaxAt);
        else
            fold(b.min, n + b.minAt, b.max, n + b.maxAt);
        n += size;
        slot = (slot + size) % capacity;
    }
    if (used) span = SpanExtremes{true, {low, m_times.At(lowAt)}, {high, m_times.At(highAt)}};
}
