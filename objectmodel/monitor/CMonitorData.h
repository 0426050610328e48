#pragma once
// The sample store of a monitored signal: time-stamped values in a ring that keeps
// the newest samples, read from the oldest on. The monitor's sampling thread adds
// while the user interface draws and the monitor document is written.
//
// One lock guards values and times together: a sample goes in as one (value, time)
// pair, and the getters copy a whole pair out under the lock. A reader calls the
// value and time getters of one kind in pairs (GetOldestValue and GetOldestTime,
// then GetNextValue and GetNextTime, ...; GetNewestValue and GetNewestTime), in
// either order; the second call of a pair gives the other half of the very sample
// the first call gave, whatever was added in between.
//
// The returned pointers point at that copy, not into the ring: read them at once;
// they stay valid until the next getter call of the same kind (walk or newest).
// One reader walks a store at a time.
//
// Readers of ranges (the chart, the numeric list) address samples by number: the
// store holds the samples numbered first .. end - 1, numbered from 0 since the last
// Reset or SetSampleCount. For wide windows the store keeps the extremes of each
// block of samples (CSampleSummary), so that a reader reads a few summaries
// instead of every sample.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CSampleBuffer.h"
#include "CSampleSummary.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CMonitorData {
public:
    CMonitorData();  // capacity 1
    virtual ~CMonitorData();
    CMonitorData(const CMonitorData&) = delete;
    CMonitorData& operator=(const CMonitorData&) = delete;

    void AddSample(double value, double time);
    // New capacity, keeping the oldest samples that fit. false, with capacity and
    // samples unchanged, when the memory for it cannot be had.
    bool SetSampleCount(DWORD count);
    void Reset();
    // The capacity, not the number of samples held.
    DWORD GetSize() const;

    const double* GetOldestValue();
    const double* GetOldestTime();
    const double* GetNextValue();
    const double* GetNextTime();
    const double* GetNewestValue();
    const double* GetNewestTime();

    // Bulk forms for readers and writers of whole stores (the monitor document),
    // one lock per call instead of one per sample.
    // Adds count samples in order, as that many AddSample calls would.
    void AddSamples(const double* values, const double* times, std::size_t count);
    // Copies up to max samples, oldest first, from the sample numbered `next` on (or
    // from the oldest held, when that one was overwritten) and moves `next` past
    // them; 0 at the end. Start with next = 0. Numbers start again after Reset and
    // SetSampleCount.
    std::size_t CopySamples(std::uint64_t& next, double* values, double* times, std::size_t max) const;

    // The numbers of the samples held: first .. end - 1.
    void GetHeldRange(std::uint64_t& first, std::uint64_t& end) const;
    // One sample by number; false when the store does not hold it (any more).
    bool GetSample(std::uint64_t number, double& value, double& time) const;
    // The first held sample whose time is at or after `time` (FindFirstAtOrAfter)
    // or after it (FindFirstAfter); the end number when there is none. A binary
    // search: times only grow within a store.
    std::uint64_t FindFirstAtOrAfter(double time) const;
    std::uint64_t FindFirstAfter(double time) const;

    // One extreme: its value and its sample's time.
    struct Extreme {
        double value;
        double time;
    };
    // The extremes of the samples of one span of time.
    struct SpanExtremes {
        bool used;   // the span holds samples
        Extreme min, max;
    };
    // The samples with from <= time <= to, cut into `spans` spans of equal time
    // (span i from from + (to - from) * i / spans on; the last one also holds `to`):
    // each span's smallest and largest value, the earliest sample where several are
    // equal; with signedReading, of the values read as signed 16-bit register
    // values (CSampleSummary::AsSigned16). Read under one lock, from the block
    // summaries wherever whole blocks lie in a span, so the cost grows with the
    // spans, not with the samples.
    void GetSpanExtremes(double from, double to, std::size_t spans, bool signedReading, SpanExtremes* out) const;

private:
    enum class Half { Value, Time };
    enum class Read { Oldest, Next, Newest };

    // A sample copied out for a reader, and which of its halves the reader has had.
    struct PairedSample {
        double value = 0.0;
        double time = 0.0;
        Read read = Read::Oldest;
        bool held = false;
        bool valueTaken = false;
        bool timeTaken = false;
    };

    const double* Take(PairedSample& pair, Half half, Read read);
    bool Load(PairedSample& pair, Read read);
    std::uint64_t FindFirst(double time, bool after) const;   // caller holds the lock
    std::uint64_t FindFirstFrom(double time, bool after, std::uint64_t from) const;
    // Caller holds the lock.
    void FoldExtremes(std::uint64_t first, std::uint64_t end, bool signedReading, SpanExtremes& span) const;
    void RebuildSummary();                                      // caller holds the lock

    mutable std::mutex m_lock;
    CSampleBuffer m_values;
    CSampleBuffer m_times;
    CSampleSummary m_summary;
    PairedSample m_walk;
    PairedSample m_newest;
};
