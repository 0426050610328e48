#pragma once
// The Option Modules page: no content of its own in the first generation. The
// guided run passes it over and the start page offers it greyed, but the sheet
// keeps it so the later pages keep their indexes.
#include <memory>

#include "CWizardPropertyPage.h"

class CPageOptionModules : public CWizardPropertyPage {
public:
    enum : UINT { kTemplate = 119 };

    CPageOptionModules();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override { return TRUE; }
    BOOL LoadParameters() override { return TRUE; }
    BOOL OnLeavePage() override { return TRUE; }
};
