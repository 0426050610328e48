#pragma once
// The entries of a parameter's value list, held in one text: a parameter file
// makes the lists of thousands of parameters at once, and one block for a list
// costs far less to make and drop than one for each entry. The text starts with
// where each entry starts in it, then holds the entries' characters: an entry is
// found at once and may hold any character.
#include <cstddef>
#include <string>
#include <string_view>

#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CValueList {
public:
    CValueList() = default;
    explicit CValueList(const CStringArray& entries);
    // The entries of a text in which the separator stands between them; an empty
    // text is one empty entry.
    static CValueList Split(std::wstring_view text, wchar_t separator);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The entry at the position; empty past the end. The text stays valid until
    // the list changes.
    std::wstring_view operator[](std::size_t position) const;
    CStringArray ToArray() const;
    void clear();

private:
    std::size_t Start(std::size_t position) const {
        return position < m_count ? static_cast<std::size_t>(m_text[position]) : m_text.size();
    }

    std::wstring m_text;
    std::size_t m_count = 0;
};
