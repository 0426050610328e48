#include "CReferenceGuard.h"

#include <algorithm>

#include "CErrorStorage.h"

thread_local std::vector<CReferenceGuard::Entry> CReferenceGuard::s_chain;

CReferenceGuard::CReferenceGuard(const void* object, Kind kind) {
    const Entry entry{object, kind};
    m_cycle = std::find(s_chain.begin(), s_chain.end(), entry) != s_chain.end();
    if (!m_cycle) s_chain.push_back(entry);
}

CReferenceGuard::~CReferenceGuard() {
    if (!m_cycle) s_chain.pop_back();
}

void CReferenceGuard::ReportCycle(const CString& reference, int registerNumber) {
    const CString text = CString::FormatC(
        L"Parameter reference %ls of register %d leads back to itself; the reference is not followed.",
        reference.GetString(), registerNumber);
    // A display refresh reads the same values again and again: one entry is enough.
    const CStringArray stored = CErrorStorage::GetErrorsCopy();
    if (std::find(stored.begin(), stored.end(), text) == stored.end()) CErrorStorage::AddError(text);
}
