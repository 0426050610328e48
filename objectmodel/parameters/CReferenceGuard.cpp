#include "CReferenceGuard.h"

#include <algorithm>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"

namespace {
constexpr UINT kReferenceCycle = 903;   // "Parameter reference REPLACE1 of register REPLACE2 leads back..."
} // namespace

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
    CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kReferenceCycle), L"REPLACE1", reference);
    text = CLibraryFrame::ReplaceAll(text, L"REPLACE2", CString::FormatC(L"%d", registerNumber));
    // A display refresh reads the same values again and again: one entry is enough.
    const CStringArray stored = CErrorStorage::GetErrorsCopy();
    if (std::find(stored.begin(), stored.end(), text) == stored.end()) CErrorStorage::AddError(text);
}
