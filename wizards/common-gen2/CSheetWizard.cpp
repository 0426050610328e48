#include "CSheetWizard.h"

#include <algorithm>

#include "CWizardApp.h"
#include "CWizardPropertyPage.h"
#include "CWizardStringTable.h"
#include "IApplicationBranch.h"

CSheetWizard::CSheetWizard(CWizardApp& app, const secondgen::SheetLayout& layout)
    : CWizardSheet(app, app.Texts().LoadString(secondgen::kCaptionText), secondgen::kStartPage), m_layout(layout) {}

void CSheetWizard::Init(CTarget* drive, std::span<const PageFactory> factories) {
    SetTarget(drive);
    const CString tag = Texts().LoadString(secondgen::kTagText);
    for (const secondgen::PageRow& row : m_layout.pages) {
        const auto position = static_cast<std::size_t>(row.index);
        const PageFactory factory = position < factories.size() ? factories[position] : nullptr;
        std::unique_ptr<CWizardPropertyPage> page = factory ? factory() : nullptr;
        // A page that cannot be made still takes its place, so indexes stay the table's.
        if (!page) page = std::make_unique<CWizardPropertyPage>(row.templateId);
        page->SetPageTitle(tag + Texts().LoadString(row.titleText));
        AddPage(std::move(page));
    }
    for (int index = 0; index < GetPageCount(); ++index) GetPage(index)->SetSheet(this);
}

void CSheetWizard::ChainAllPages() {
    ApplyLinks(m_layout.guidedRun);
    CWizardPropertyPage* branching = GetPage(m_layout.branchingPage);
    if (!branching) return;
    branching->SetGuided(1);
    if (auto* branch = dynamic_cast<IApplicationBranch*>(branching)) branch->ReapplyApplicationBranch();
}

void CSheetWizard::ChainSelectedPages(const std::vector<WORD>* sectionIds) {
    if (!sectionIds) return;
    LinkSections(sectionIds, m_layout.sections);
    const bool branchingChosen =
        std::find(sectionIds->begin(), sectionIds->end(), m_layout.branchingSection) != sectionIds->end();
    if (CWizardPropertyPage* branching = GetPage(m_layout.branchingPage); branching && branchingChosen)
        branching->SetGuided(0);
}

void CSheetWizard::SetApplicationBranch(int kind) {
    switch (kind) {
    case secondgen::kBranchPID: ApplyLinks(m_layout.branchPID); break;
    case secondgen::kBranchTorque: ApplyLinks(m_layout.branchTorque); break;
    default: ApplyLinks(m_layout.branchOther); break;
    }
}

std::unique_ptr<CWizardSheet> CSheetWizard::Create(CWizardApp& app, CTarget* drive,
                                                   const secondgen::SheetLayout& layout,
                                                   std::span<const PageFactory> factories) {
    auto sheet = std::make_unique<CSheetWizard>(app, layout);
    sheet->Init(drive, factories);
    return sheet;
}
