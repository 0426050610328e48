#include "CValueList.h"

#include <algorithm>

CValueList::CValueList(const CStringArray& entries) : m_count(entries.size()) {
    std::size_t length = entries.size();
    for (const CString& entry : entries) length += entry.str().size();
    m_text.resize(length);
    std::size_t at = m_count;
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::wstring& entry = entries[i].str();
        m_text[i] = static_cast<wchar_t>(at);
        std::copy(entry.begin(), entry.end(), m_text.begin() + static_cast<std::ptrdiff_t>(at));
        at += entry.size();
    }
}

CValueList CValueList::Split(std::wstring_view text, wchar_t separator) {
    CValueList list;
    list.m_count = static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1;
    // The separators give way to the starts: the characters follow the starts.
    list.m_text.resize(list.m_count + text.size() - (list.m_count - 1));
    wchar_t* out = list.m_text.data();
    std::size_t entry = 0, at = list.m_count;
    out[entry++] = static_cast<wchar_t>(at);
    for (const wchar_t c : text) {
        if (c == separator) out[entry++] = static_cast<wchar_t>(at);
        else out[at++] = c;
    }
    return list;
}

std::wstring_view CValueList::operator[](std::size_t position) const {
    if (position >= m_count) return {};
    const std::size_t start = Start(position);
    return std::wstring_view(m_text).substr(start, Start(position + 1) - start);
}

CStringArray CValueList::ToArray() const {
    CStringArray entries;
    entries.reserve(m_count);
    for (std::size_t i = 0; i < m_count; ++i) entries.emplace_back((*this)[i]);
    return entries;
}

void CValueList::clear() {
    m_text.clear();
    m_count = 0;
}
