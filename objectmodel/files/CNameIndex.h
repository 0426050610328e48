#pragma once
// A hash index over an array of names that stays in creation order: it maps a name
// to its position in that array with exact, case-sensitive comparison. The names
// themselves live only in the array; the index keeps positions and hashes, so a
// lookup costs one hash and, on average, one comparison.
#include <cstdint>
#include <string_view>
#include <vector>

#include "CString.h"

class CNameIndex {
public:
    static std::size_t Hash(std::wstring_view name) { return std::hash<std::wstring_view>{}(name); }

    // Position of the name in names, or -1.
    int Find(const CStringArray& names, std::wstring_view name, std::size_t hash) const;
    int Find(const CStringArray& names, std::wstring_view name) const { return Find(names, name, Hash(name)); }
    // Records that names[position] (not yet indexed) holds a name with that hash.
    void Add(int position, std::size_t hash);
    // Indexes the whole array again, after entries were removed or moved.
    void Rebuild(const CStringArray& names);
    void Clear();

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t position = -1;   // -1: free
    };
    void Grow();
    void Place(std::uint32_t hash, int position);

    std::vector<Slot> m_slots;   // size is zero or a power of two
    std::size_t m_count = 0;
};
