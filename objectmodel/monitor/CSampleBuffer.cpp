/*
 * Maps a running sample number onto a fixed array by modulo, so adding never moves stored samples.
 * The held range and the walk position both derive from that number, which is why overwriting
 * needs no extra bookkeeping.
 */
#include "CSampleBuffer.h"

#include <algorithm>

CSampleBuffer::CSampleBuffer(DWORD capacity)
    // Slots are left uninitialised: memory is only touched as samples arrive.
    : m_storage(capacity ? new double[capacity] : nullptr), m_capacity(capacity) {}

std::uint64_t CSampleBuffer::Held() const { return std::min<std::uint64_t>(m_added, m_capacity); }

std::uint64_t CSampleBuffer::FirstHeld() const { return m_added - Held(); }

double* CSampleBuffer::Slot(std::uint64_t number) const { return &m_storage[number % m_capacity]; }

void CSampleBuffer::Add(double x) {
    if (m_capacity == 0) return;
    *Slot(m_added) = x;
    ++m_added;
}

const double* CSampleBuffer::GetOldest() {
    if (Held() == 0) return nullptr;
    m_walking = true;
    m_cursor = FirstHeld() + 1;
    return Slot(FirstHeld());
}

const double* CSampleBuffer::GetNext() {
    if (!m_walking) return nullptr;
    // Jumps ahead when Add has overwritten the walk's position: with capacity 4 and 10 samples
    // added, a cursor at 3 moves to 6, the oldest still held.
    m_cursor = std::max(m_cursor, FirstHeld());
    if (m_cursor >= m_added) return nullptr;
    return Slot(m_cursor++);
}

const double* CSampleBuffer::GetNewest() const { return Held() == 0 ? nullptr : Slot(m_added - 1); }

void CSampleBuffer::Reset() {
    m_added = 0;
    m_cursor = 0;
    m_walking = false;
}

CSampleBuffer CSampleBuffer::WithCapacity(DWORD capacity) const {
    CSampleBuffer resized(capacity);
    const std::uint64_t first = FirstHeld();
    const std::uint64_t kept = std::min<std::uint64_t>(Held(), capacity);
    for (std::uint64_t i = 0; i < kept; ++i) resized.m_storage[i] = *Slot(first + i);
    resized.m_added = kept;
    resized.m_walking = m_walking;
    // Renumbers the cursor from 0: with first 5, cursor 8 becomes 3. The inner min stops the
    // unsigned subtraction from wrapping when the cursor lies before first.
    resized.m_cursor = std::min(m_cursor - std::min(m_cursor, first), kept);
    return resized;
}

DWORD CSampleBuffer::GetCapacity() const { return m_capacity; }
