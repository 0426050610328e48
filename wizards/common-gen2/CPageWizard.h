#pragma once
// The first page of the second-generation wizard (CStartPage). Its check boxes
// come from a table (the model's sections).
#include <memory>
#include <span>

#include "CStartPage.h"
#include "SecondGenerationTables.h"

class CPageWizard : public CStartPage {
public:
    // The boxes top to bottom; the first is the guided run's.
    explicit CPageWizard(std::span<const secondgen::StartBox> boxes = secondgen::kStartBoxes);
    static std::unique_ptr<CWizardPropertyPage> Create();

    // Unticked, the section boxes come back but "Proceed >" waits for the next
    // click on one of them, even when some are still ticked.
    void OnStartUpAssistant() override;
    // "Proceed >" is usable while any section box is ticked.
    void OnSectionCheck() override;
};
