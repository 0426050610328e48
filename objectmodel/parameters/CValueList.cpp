/*
 * Builds, copies and reads lists packed into one pool block. MakeBlock writes the count and the
 * end place; the constructor from an array and Split must then fill in the start places and
 * characters. Reading an entry takes the distance between two neighbouring places, so no
 * terminators are stored.
 */
#include "CValueList.h"

#include <algorithm>

#include "CNodePool.h"

wchar_t* CValueList::MakeBlock(std::size_t count, std::size_t characters) {
    if (count == 0) return nullptr;
    // The 2 covers the count and the end place. For "ab" and "c" the length is 2 + 2 + 3 = 7:
    // count 2, starts 4 and 6, end 7, then three characters.
    const std::size_t length = 2 + count + characters;
    auto* block = static_cast<wchar_t*>(CNodePool::Allocate(length * sizeof(wchar_t)));
    block[0] = static_cast<wchar_t>(count);
    block[1 + count] = static_cast<wchar_t>(length);
    return block;
}

CValueList::CValueList(const CStringArray& entries) {
    std::size_t characters = 0;
    for (const CString& entry : entries) characters += entry.str().size();
    m_block = MakeBlock(entries.size(), characters);
    std::size_t at = 2 + entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring& entry = entries[i].str();
        m_block[1 + i] = static_cast<wchar_t>(at);
        std::copy(entry.begin(), entry.end(), m_block + at);
        at += entry.size();
    }
}

CValueList::CValueList(const CValueList& other) {
    const std::size_t length = other.BlockLength();
    if (length == 0) return;
    m_block = static_cast<wchar_t*>(CNodePool::Allocate(length * sizeof(wchar_t)));
    // Places count from the block's start, not from an address, so a plain copy stays valid.
    std::copy(other.m_block, other.m_block + length, m_block);
}

CValueList& CValueList::operator=(const CValueList& other) {
    // The copy is complete before the move assignment releases the old block.
    if (this != &other) *this = CValueList(other);
    return *this;
}

CValueList& CValueList::operator=(CValueList&& other) noexcept {
    if (this != &other) {
        CNodePool::Release(m_block);
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

CValueList::~CValueList() { CNodePool::Release(m_block); }

CValueList CValueList::Split(std::wstring_view text, wchar_t separator) {
    const auto separators = static_cast<std::size_t>(std::count(text.begin(), text.end(), separator));
    const std::size_t count = separators + 1;
    CValueList list;
    // The separators give way to the places: the characters follow the places.
    wchar_t* block = list.m_block = MakeBlock(count, text.size() - separators);
    std::size_t entry = 1, at = 2 + count;
    block[entry++] = static_cast<wchar_t>(at);
    for (const wchar_t c : text) {
        // A separator only records where the next entry starts. "a;;b" split at ";" gives starts
        // 5, 6, 6 and end 7, so the middle entry is empty.
        if (c == separator) block[entry++] = static_cast<wchar_t>(at);
        else block[at++] = c;
    }
    return list;
}

std::wstring_view CValueList::operator[](std::size_t position) const {
    // This also covers a null block, whose size is 0.
    if (position >= size()) return {};
    const std::size_t start = Start(position);
    return std::wstring_view(m_block + start, Start(position + 1) - start);
}

CStringArray CValueList::ToArray() const {
    CStringArray entries;
    entries.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) entries.emplace_back((*this)[i]);
    return entries;
}

void CValueList::clear() {
    CNodePool::Release(m_block);
    m_block = nullptr;
}
