#include "CValueList.h"

CValueList::CValueList(const CStringArray& entries) : m_count(entries.size()) {
    std::size_t length = entries.size();
    for (const CString& entry : entries) length += entry.str().size();
    m_text.reserve(length);
    for (const CString& entry : entries) {
        m_text += static_cast<wchar_t>(entry.str().size());
        m_text += entry.str();
    }
}

CValueList CValueList::Split(std::wstring_view text, wchar_t separator) {
    // Each separator becomes the length of the entry after it, and one length goes
    // in front: the text keeps its size plus one.
    CValueList list;
    list.m_text.resize(text.size() + 1);
    wchar_t* out = list.m_text.data();
    std::size_t lengthAt = 0, start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != separator) {
            out[i + 1] = c;
            continue;
        }
        out[lengthAt] = static_cast<wchar_t>(i - start);
        lengthAt = i + 1;
        start = i + 1;
        ++list.m_count;
    }
    out[lengthAt] = static_cast<wchar_t>(text.size() - start);
    ++list.m_count;
    return list;
}

std::wstring_view CValueList::operator[](std::size_t position) const {
    if (position >= m_count) return {};
    std::size_t at = 0;
    for (std::size_t skipped = 0; skipped < position; ++skipped) at += 1 + static_cast<std::size_t>(m_text[at]);
    return std::wstring_view(m_text).substr(at + 1, static_cast<std::size_t>(m_text[at]));
}

CStringArray CValueList::ToArray() const {
    CStringArray entries;
    entries.reserve(m_count);
    for (std::size_t at = 0; at < m_text.size(); at += 1 + static_cast<std::size_t>(m_text[at]))
        entries.emplace_back(std::wstring_view(m_text).substr(at + 1, static_cast<std::size_t>(m_text[at])));
    return entries;
}

void CValueList::clear() {
    m_text.clear();
    m_count = 0;
}
