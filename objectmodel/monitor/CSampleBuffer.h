#pragma once
// A ring of the samples of one kind (values or times) of a monitored signal: it
// keeps the newest `capacity` samples and is walked from the oldest on. It takes
// no lock of its own: its owner guards the value ring and the time ring together
// under one lock, so that a sample's value and time always go in and out as a pair.
#include <cstdint>
#include <memory>

#include "WinTypes.h"

class CSampleBuffer {
public:
    explicit CSampleBuffer(DWORD capacity);  // throws std::bad_alloc when the storage cannot be had

    // Appends; a full ring overwrites its oldest sample; a capacity of 0 keeps nothing.
    void Add(double x);
    // The oldest sample, or null when empty; the walk then goes on with GetNext.
    const double* GetOldest();
    // The next sample of the walk, or null at its end or before any GetOldest.
    // Samples overwritten under a walk are skipped, never returned out of order.
    const double* GetNext();
    const double* GetNewest() const;
    // Empties the ring; a walk starts again with GetOldest.
    void Reset();
    // A copy with another capacity holding at most that many of the samples, the
    // oldest ones first, with the walk at the same sample. Throws std::bad_alloc
    // and leaves this ring alone when the storage cannot be had.
    CSampleBuffer WithCapacity(DWORD capacity) const;
    DWORD GetCapacity() const;

    // Samples are numbered from 0 since the last reset or capacity change; the ring
    // holds the numbers from FirstHeld up to, not including, EndNumber.
    std::uint64_t FirstHeld() const;
    std::uint64_t EndNumber() const { return m_added; }
    // The sample with that number; only for a number the ring holds.
    double At(std::uint64_t number) const { return *Slot(number); }
    // The storage, for readers that walk many held samples: number n lives at
    // index n modulo the capacity.
    const double* Storage() const { return m_storage.get(); }

private:
    std::uint64_t Held() const;
    double* Slot(std::uint64_t number) const;

    // Samples are numbered from 0 since the last reset; number n lives in slot
    // n modulo the capacity.
    std::unique_ptr<double[]> m_storage;
    DWORD m_capacity = 0;
    std::uint64_t m_added = 0;   // the number the next sample gets
    std::uint64_t m_cursor = 0;  // the number GetNext returns
    bool m_walking = false;      // GetOldest has started a walk
};
