/*
 * Lists borrowed parameters in owning pointers, and so must release them before the list is
 * destroyed.
 */
#include "CSPPrintGroup.h"

CSPPrintGroup::CSPPrintGroup(CParameterSet* printRoot, const CString& title, const CSPParameterList& parameters)
    : CParameterGroup(printRoot, title, CString(), 0, 0, false) {
    SetIsChildrenInitialized(true);
    m_borrowed.reserve(parameters.size());
    // Null entries are dropped here because DoUpload calls each entry without a check.
    for (CParameterSet* parameter : parameters)
        if (parameter) m_borrowed.emplace_back(parameter);
}

CSPPrintGroup::~CSPPrintGroup() { RemoveAll(); }

void CSPPrintGroup::RemoveAll() {
    // release leaves a null pointer behind, so the clear below deletes no parameter.
    for (auto& parameter : m_borrowed) (void)parameter.release();
    m_borrowed.clear();
}

int CSPPrintGroup::DoUpload() {
    EmptyLastErrorText();
    for (const auto& parameter : m_borrowed) {
        if (parameter->DoUpload()) continue;
        SetLastErrorText(parameter->GetLastError(0));
        return 0;
    }
    return 1;
}
