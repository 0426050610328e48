/*
 * Fetches a group's children or a parameter's value list when they are first wanted, showing a
 * wait box or cursor meanwhile. Both functions take the tree lock before they test what is already
 * there. SetCurrentGroupName sets the shared name that a later value list read puts in its box.
 */
#include "BrowserLazyTree.h"

#include "AppTexts.h"
#include "CBrowserUi.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "IUserPrompt.h"

namespace browser {

namespace {
CString g_currentGroupName;

void TellNotUploaded() {
    CBrowserUi::Current().Prompt().Tell(AppTexts::Load(kNotUploadedText), pvn::MB_ICONERROR);
}

CString CreatingText(const CString& groupName) {
    return AppTexts::LoadReplaced(kCreatingParametersText, L"REPLACE", groupName);
}
} // namespace

const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool online) {
    if (!group) return nullptr;
    CParameterTreeLock::Guard lock;
    if (group->IsChildrenInitialized()) return group->GetChildren();
    if (!online) {
        TellNotUploaded();
        return nullptr;
    }
    // The named variable keeps the box alive until GetChildren has returned; a temporary would go
    // before the read starts.
    auto box = CBrowserUi::Current().ShowWaitBox(CreatingText(group->GetIndex() + L" - " + group->GetName()));
    return group->GetChildren();
}

std::unique_ptr<CStringArray> EnsureValueListInitialized(CParameter* parameter, bool online) {
    if (!parameter || !parameter->IsValueList()) return nullptr;
    CParameterTreeLock::Guard lock;
    if (!parameter->IsValueListInitialized() && !online) {
        TellNotUploaded();
        return nullptr;
    }
    CBrowserUi& ui = CBrowserUi::Current();
    auto wait = g_currentGroupName.IsEmpty() ? ui.WaitCursor() : ui.ShowWaitBox(CreatingText(g_currentGroupName));
    return parameter->GetValueList();
}

void SetCurrentGroupName(const CString& name) { g_currentGroupName = name; }

} // namespace browser
