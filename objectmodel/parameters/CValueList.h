#pragma once
// The entries of a parameter's value list, held in one block: a parameter file
// makes the lists of thousands of parameters at once, and one block for a list
// costs far less to make and drop than one for each entry. The block comes from
// the node pool, as the parameter that holds the list does, and the list itself
// is one pointer in the parameter. The block starts with the number of entries
// and where each entry starts and the last one ends, then holds the entries'
// characters: an entry is found at once and may hold any character.
#include <cstddef>
#include <string_view>

#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CValueList {
public:
    CValueList() = default;
    explicit CValueList(const CStringArray& entries);
    CValueList(const CValueList& other);
    CValueList(CValueList&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    CValueList& operator=(const CValueList& other);
    CValueList& operator=(CValueList&& other) noexcept;
    ~CValueList();
    // The entries of a text in which the separator stands between them; an empty
    // text is one empty entry.
    static CValueList Split(std::wstring_view text, wchar_t separator);

    std::size_t size() const { return m_block ? static_cast<std::size_t>(m_block[0]) : 0; }
    bool empty() const { return m_block == nullptr; }
    // The entry at the position; empty past the end. The text stays valid until
    // the list changes.
    std::wstring_view operator[](std::size_t position) const;
    CStringArray ToArray() const;
    void clear();

private:
    // A block for the entries' places and characters; its places are still to be
    // filled in. Null for no entries.
    static wchar_t* MakeBlock(std::size_t count, std::size_t characters);
    // Where an entry starts in the block; the entry after the last one stands for
    // the block's end.
    std::size_t Start(std::size_t position) const { return static_cast<std::size_t>(m_block[1 + position]); }
    std::size_t BlockLength() const { return m_block ? Start(size()) : 0; }

    wchar_t* m_block = nullptr;   // null: no entries
};
