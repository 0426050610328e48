/*
 * Copies index and name back to back without terminators, so the stored lengths alone tell where
 * each ends.
 */
#include "CNodeText.h"

#include <algorithm>

#include "CNodePool.h"

CNodeText::~CNodeText() { CNodePool::Release(m_text); }

void CNodeText::Set(std::wstring_view index, std::wstring_view name) {
    wchar_t* text = nullptr;
    const std::size_t length = index.size() + name.size();
    if (length > 0) {
        text = static_cast<wchar_t*>(CNodePool::Allocate(length * sizeof(wchar_t)));
        std::copy(index.begin(), index.end(), text);
        std::copy(name.begin(), name.end(), text + index.size());
    }
    // The old block goes only after the copies, since index or name may be a view into it.
    CNodePool::Release(m_text);
    m_text = text;
    m_indexLength = static_cast<std::uint32_t>(index.size());
    m_nameLength = static_cast<std::uint32_t>(name.size());
}
