#include "CNameIndex.h"

namespace {
std::uint32_t Short(std::size_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }
} // namespace

int CNameIndex::Find(const CStringArray& names, std::wstring_view name, std::size_t hash) const {
    if (m_slots.empty()) return -1;
    const std::uint32_t h = Short(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.position < 0) return -1;
        if (slot.hash == h && names[static_cast<std::size_t>(slot.position)].str() == name) return slot.position;
    }
}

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
    m_slots.assign(old.empty() ? 8 : old.size() * 2, Slot{});
    m_count = 0;
    for (const Slot& slot : old) {
        if (slot.position >= 0) Place(slot.hash, slot.position);
    }
}

void CNameIndex::Add(int position, std::size_t hash) {
    Grow();
    Place(Short(hash), position);
}

void CNameIndex::Rebuild(const CStringArray& names) {
    Clear();
    for (std::size_t i = 0; i < names.size(); ++i) Add(static_cast<int>(i), Hash(names[i].str()));
}

void CNameIndex::Clear() {
    m_slots.clear();
    m_count = 0;
}
