/*
 * Lists borrowed parameters in owning pointers, so RemoveAll must release each one before clearing
 * the list, or the clear would delete them.
 */
#include "CSubsetGroup.h"

CSubsetGroup::CSubsetGroup(const CString& name) : CParameterGroup(nullptr, name, CString(), 0, 0, false) {
    SetIsChildrenInitialized(true);
}

CSubsetGroup::~CSubsetGroup() { RemoveAll(); }

void CSubsetGroup::AddParameter(CParameterSet* parameter) {
    if (parameter) m_borrowed.emplace_back(parameter);
}

void CSubsetGroup::RemoveAll() {
    for (auto& parameter : m_borrowed) (void)parameter.release();
    m_borrowed.clear();
}
