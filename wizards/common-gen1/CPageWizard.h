#pragma once
// The first page of the first-generation wizard (CStartPage). Its ticks last
// for the whole run, so coming back with Back shows the earlier choice.
#include <memory>

#include "CStartPage.h"

class CPageWizard : public CStartPage {
public:
    CPageWizard();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // "Proceed >" is usable as long as any box, the guided run's included, is ticked.
    void OnSectionCheck() override;
    void OnStartUpAssistant() override;
};
