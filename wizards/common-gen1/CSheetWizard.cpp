#include "CSheetWizard.h"

#include "CWizardApp.h"
#include "CWizardPropertyPage.h"
#include "CWizardStringTable.h"

CSheetWizard::CSheetWizard(CWizardApp& app)
    : CWizardSheet(app, app.Texts().LoadString(firstgen::kCaptionText), firstgen::kStartPage) {}

void CSheetWizard::Init(CTarget* drive, const PageFactories& factories) {
    SetTarget(drive);
    const CString tag = Texts().LoadString(firstgen::kTagText);
    for (const firstgen::PageRow& row : firstgen::kPages) {
        const PageFactory factory = factories[static_cast<std::size_t>(row.index)];
        std::unique_ptr<CWizardPropertyPage> page = factory ? factory() : nullptr;
        // A page that cannot be made still takes its place, so indexes stay the table's.
        if (!page) page = std::make_unique<CWizardPropertyPage>(row.templateId);
        page->SetPageTitle(tag + Texts().LoadString(row.titleText));
        AddPage(std::move(page));
    }
    for (int index = 0; index < GetPageCount(); ++index) GetPage(index)->SetSheet(this);
}

void CSheetWizard::ChainAllPages() {
    SetGuidedMode(1);
    ApplyLinks(firstgen::kGuidedRun);
}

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
