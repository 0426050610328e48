/*
 * Builds the sheet's pages from a layout table and rewrites their previous and next links when
 * another way through them is chosen. The layout is held by reference, so it must outlive the
 * sheet. Create adds the pages through Init; after that a run is linked as guided or by sections,
 * and a macro choice rewrites the route behind the branching page.
 */
#include "CSheetWizard.h"

#include <algorithm>

#include "CWizardApp.h"
#include "CWizardPropertyPage.h"
#include "CWizardStringTable.h"
#include "IApplicationBranch.h"

CSheetWizard::CSheetWizard(CWizardApp& app, const secondgen::SheetLayout& layout)
    : CWizardSheet(app, app.Texts().LoadString(secondgen::kCaptionText), secondgen::kStartPage), m_layout(layout) {}

void CSheetWizard::Init(CTarget* drive, std::span<const PageFactory> factories) {
    AddPages(drive, m_layout.pages, factories, secondgen::kTagText);
}

void CSheetWizard::ChainAllPages() {
    ApplyLinks(m_layout.guidedRun);
    CWizardPropertyPage* branching = GetPage(m_layout.branchingPage);
    if (!branching) return;
    branching->SetGuided(1);
    // Has to follow ApplyLinks, since the guided table unsets links that the branch fills in:
    // kGuided gives the application page WIZ_PAGE_UNSET as its next page.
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
    // A kind outside BranchKind takes this route too.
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
