/*
 * Builds the sheet from the firstgen tables and links its pages either for the guided run or for
 * chosen sections, setting the guided mode to match before it links.
 */
#include "CSheetWizard.h"

#include "CWizardApp.h"
#include "CWizardPropertyPage.h"
#include "CWizardStringTable.h"

CSheetWizard::CSheetWizard(CWizardApp& app)
    : CWizardSheet(app, app.Texts().LoadString(firstgen::kCaptionText), firstgen::kStartPage) {}

void CSheetWizard::Init(CTarget* drive, const PageFactories& factories) {
    AddPages(drive, firstgen::kPages, factories, firstgen::kTagText);
}

void CSheetWizard::ChainAllPages() {
    SetGuidedMode(1);
    ApplyLinks(firstgen::kGuidedRun);
}

// A null list changes neither mode nor links; an empty one still switches guided mode off.
void CSheetWizard::ChainSelectedPages(const std::vector<WORD>* sectionIds) {
    if (!sectionIds) return;
    SetGuidedMode(0);
    LinkSections(sectionIds, firstgen::kSections);
}

std::unique_ptr<CWizardSheet> CSheetWizard::Create(CWizardApp& app, CTarget* drive, const PageFactories& factories) {
    auto sheet = std::make_unique<CSheetWizard>(app);
    sheet->Init(drive, factories);
    return sheet;
}
