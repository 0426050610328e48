/*
 * Runs state queries, uploads and downloads over a list of members it does not own. The list's
 * entries are owning pointers, so RemoveAll must release them before the list is cleared or
 * destroyed. Without members the group counts as initialized and unmodified, and its transfers
 * return 1.
 */
#include "CCollectingGroup.h"

#include "CParameter.h"

CCollectingGroup::CCollectingGroup(const CString& name, bool largeDrive)
    : CParameterGroup(nullptr, name, CString(), 0, 0, largeDrive) {}

// The body runs before m_members is destroyed, so by then no entry points to a member.
CCollectingGroup::~CCollectingGroup() { RemoveAll(); }

void CCollectingGroup::AddMember(CParameterSet* member) {
    if (!member) return;
    m_members.emplace_back(member);
}

void CCollectingGroup::RemoveAll() {
    for (auto& member : m_members) (void)member.release();
    m_members.clear();
}

CParameterSet* CCollectingGroup::GetMember(std::size_t position) const {
    return position < m_members.size() ? m_members[position].get() : nullptr;
}

int CCollectingGroup::IsAllInitialized() {
    for (const auto& member : m_members)
        if (!member->IsAllInitialized()) return false;
    return true;
}

int CCollectingGroup::IsModified() {
    for (const auto& member : m_members)
        if (member->IsModified()) return true;
    return false;
}

void CCollectingGroup::SetModified(int modified) {
    for (const auto& member : m_members) member->SetModified(modified);
}

int CCollectingGroup::DoUpload() {
    int result = 1;
    CString errors;
    for (const auto& member : m_members) {
        if (member->DoUpload()) continue;
        result = 0;
        const CString text = member->GetLastError(0);
        // A failing member without a text still makes the result 0.
        if (!text.IsEmpty()) errors += text + L"\n";
    }
    SetLastErrorText(errors);
    return result;
}

int CCollectingGroup::DoDownload(bool onlyModified) {
    int result = 1;
    CString errors;
    for (const auto& member : m_members) {
        // As in a group's download, a value not read from the drive is left out.
        if (auto* parameter = dynamic_cast<CParameter*>(member.get()); parameter && parameter->IsDriveDependent()) continue;
        if (member->DoDownload(onlyModified)) continue;
        // With onlyModified set, a failed call for a member that is not modified is no error.
        if (onlyModified && !member->IsModified()) continue;
        result = 0;
        const CString text = member->GetLastError(0);
        if (!text.IsEmpty()) errors += text + L"\n";
    }
    SetLastErrorText(errors);
    return result;
}
