#pragma once
// A hash index over names kept elsewhere in creation order: it maps a name to its
// position with exact, case-sensitive comparison. The index keeps only positions
// and hashes; the caller says where the name at a position is, so a lookup costs
// one hash and, on average, one comparison.
#include <cstdint>
#include <string_view>
#include <vector>

class CNameIndex {
public:
    static std::size_t Hash(std::wstring_view name) { return std::hash<std::wstring_view>{}(name); }

    // Position of the name, or -1; nameAt(position) gives the name at a position.
    template <typename NameAt>
    int Find(std::wstring_view name, std::size_t hash, NameAt nameAt) const {
        if (m_slots.empty()) return -1;
        const std::uint32_t h = Short(hash);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.position < 0) return -1;
            if (slot.hash == h && nameAt(slot.position) == name) return slot.position;
        }
    }
    // Records that the name at position (not yet indexed) has that hash.
    void Add(int position, std::size_t hash);
    // Indexes positions 0 to count - 1 again, after names were removed or moved.
    template <typename NameAt>
    void Rebuild(int count, NameAt nameAt) {
        Clear();
        for (int i = 0; i < count; ++i) Add(i, Hash(nameAt(i)));
    }
    void Clear();

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t position = -1;   // -1: free
    };
    static std::uint32_t Short(std::size_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }
    void Grow();
    void Place(std::uint32_t hash, int position);

    std::vector<Slot> m_slots;   // size is zero or a power of two
    std::size_t m_count = 0;
};
