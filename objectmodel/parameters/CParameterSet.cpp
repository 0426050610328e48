/*
 * Supplies the base behaviour of a tree node, which derived nodes override where it does not fit.
 * Some defaults quietly answer as a leaf would, while others show a message and return 0, so a
 * missing override is noticed at run time. Each node also keeps the text and code of its last
 * error, and finds its drive through its parent pointers.
 */
#include "CParameterSet.h"

#include <memory>
#include <utility>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"

std::atomic<bool> CParameterSet::s_online{false};
std::atomic<bool> CParameterSet::s_restoreMode{false};

// Index and name swap places here. The views refer to the by-value arguments, which live only
// until this constructor ends, so the node must keep copies.
CParameterSet::CParameterSet(CParameterSet* parent, CString name, CString index, CTarget* target)
    : CParameterSet(parent, NodeTexts{index.str(), name.str()}, target) {}

CParameterSet::CParameterSet(CParameterSet* parent, NodeTexts texts, CTarget* target)
    : m_texts(texts.index, texts.name), m_parent(parent), m_target(target) {}

CParameterSet::~CParameterSet() { m_target = nullptr; }

int CParameterSet::WarnVirtualCalled(const wchar_t* operation) {
    CLibraryFrame::ShowMessage(CString(L"Warning : You called virtual function CParameterSet::") + operation);
    return 0;
}

bool CParameterSet::IsSAPDrive() { return false; }

// Reading clears the code, so a second call gives 0 until another error is set.
WORD CParameterSet::TakeLastErrorCode() {
    const WORD code = m_lastErrorCode;
    m_lastErrorCode = 0;
    return code;
}

bool CParameterSet::IsValueListInitialized() { return true; }

// Stops at the first child that answers 0; a leaf or an empty group counts as initialized.
int CParameterSet::IsAllInitialized() {
    const CParameterSetList* children = GetChildren();
    if (!children) return true;
    int result = true;
    for (const auto& child : *children) {
        if (!result) break;
        result = child->IsAllInitialized();
    }
    return result;
}

// Joins one level only: index 07 under parent 5 gives 5.07, whatever lies above the parent.
CString CParameterSet::GetFQParameterIndex() {
    if (!m_parent) return GetIndex();
    return m_parent->GetIndex() + L"." + GetIndex();
}

bool CParameterSet::IsLargeDrive() { return WarnVirtualCalled(L"IsLargeDrive()"); }
bool CParameterSet::IsChildrenInitialized() { return true; }
int CParameterSet::IsModified() { return WarnVirtualCalled(L"IsModified()"); }
void CParameterSet::SetModified(int) { WarnVirtualCalled(L"SetModified()"); }
const CParameterSetList* CParameterSet::GetChildren() { return nullptr; }
int CParameterSet::DoUpload() { return WarnVirtualCalled(L"DoUpload()"); }
int CParameterSet::DoDownload(bool) { return WarnVirtualCalled(L"DoDownload()"); }

int CParameterSet::DoDownloadIDRunResults() {
    CLibraryFrame::ShowMessage(L"Missing virtual method implementation CParameterSet::DoDownloadIDRunResults()");
    return 0;
}

CString CParameterSet::GetLastError(int addToErrorStore) {
    CString text = m_lastError ? std::move(*m_lastError) : CString();
    if (addToErrorStore) CErrorStorage::AddError(text);
    // The move leaves the old string object behind; dropping it marks the node as having no error.
    m_lastError.reset();
    return text;
}

CString CParameterSet::GetLastError() {
    if (!m_lastError) return CString();
    if (!m_lastError->IsEmpty()) CErrorStorage::AddError(*m_lastError);
    return *m_lastError;
}

void CParameterSet::SetLastErrorText(CString text) {
    if (m_lastError) *m_lastError = std::move(text);
    else m_lastError = std::make_unique<CString>(std::move(text));
}

void CParameterSet::AppendLastErrorText(const CString& text) {
    if (m_lastError) *m_lastError += text;
    else m_lastError = std::make_unique<CString>(text);
}

CTarget* CParameterSet::GetTarget() const {
    if (m_target) return m_target;
    // Targets of nodes between this one and the root are passed over; the result is null if the
    // root has none.
    const CParameterSet* node = this;
    while (node->m_parent) node = node->m_parent;
    return node->m_target;
}
