#pragma once
// The browser's part in committing an edit, without its window: the user
// confirms every change, and there is no editor to hide, no row to show or
// refresh and nothing to reload. A test's host says whether the document is
// online and through which prompt the user is asked.
#include "BrowserValueCommit.h"

class SilentCommitHost : public IValueCommitHost {
public:
    bool ConfirmValueChange() override { return true; }
    void ShowReportedErrors() override {}
    void HideEditor() override {}
    void SetValuesModified() override {}
    void RefreshDynamicRows() override {}
    void ReloadParameterStructure(CTarget&) override {}
    void ShowEditedValue(bool) override {}
    void PostReidentify() override {}
};
