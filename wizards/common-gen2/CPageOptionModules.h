#pragma once
// The Option Modules page: an empty page that no run reaches; the sheet keeps
// its place so the page indexes stay those of the sheet.
#include <memory>

#include "CTablePage.h"

class CPageOptionModules : public CTablePage {
public:
    enum : UINT { kTemplate = 119 };

    CPageOptionModules() : CTablePage(kTemplate, {}) { SetCaptionsNext(false); }
    static std::unique_ptr<CWizardPropertyPage> Create() { return std::make_unique<CPageOptionModules>(); }

    BOOL LoadParameters() override { return TRUE; }
    BOOL SaveParameters() override { return TRUE; }
};
