/*
 * Inserts into the hash index by linear probing: Add makes room before it places, so a free slot
 * always ends the probe.
 */
#include "CNameIndex.h"

void CNameIndex::Place(std::uint32_t hash, int position) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].position >= 0) i = (i + 1) & mask;
    m_slots[i] = Slot{hash, position};
    ++m_count;
}

void CNameIndex::Grow() {
    // Keep at most half of the slots in use, so probe runs stay short.
    if ((m_count + 1) * 2 <= m_slots.size()) return;
    std::vector<Slot> old;
    old.swap(m_slots);
    // With 8 slots, the fifth entry doubles the table, as (4 + 1) * 2 exceeds 8.
    m_slots.assign(old.empty() ? 8 : old.size() * 2, Slot{});
    // Place counts each moved entry again.
    m_count = 0;
    for (const Slot& slot : old)
        if (slot.position >= 0) Place(slot.hash, slot.position);
}

void CNameIndex::Add(int position, std::size_t hash) {
    Grow();
    Place(Short(hash), position);
}

void CNameIndex::Clear() {
    // With no slots, Find returns -1 at once.
    m_slots.clear();
    m_count = 0;
}
