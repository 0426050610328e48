#pragma once
// The second-generation wizard's sheet: its pages in the order of a sheet layout,
// titled from the plug-in's texts, and the ways a run is linked: the guided run,
// the chosen sections, and the route behind the page that chooses the
// application macro, which that page sets while the run is guided.
#include <memory>
#include <span>
#include <vector>

#include "CWizardSheet.h"
#include "IRunLinking.h"
#include "SecondGenerationTables.h"

class CWizardApp;
class CWizardPropertyPage;

class CSheetWizard : public CWizardSheet, public IRunLinking {
public:

    // Caption string 1, the start page first.
    CSheetWizard(CWizardApp& app, const secondgen::SheetLayout& layout);

    // Makes the pages (one factory per page index), titles them (tag string,
    // then the page's title string), adds them in sheet order and gives them
    // the sheet and the drive. Every page starts unlinked.
    void Init(CTarget* drive, std::span<const PageFactory> factories);

    // The guided run through all relevant pages. Chosen again within a run, the
    // route behind the branching page follows the macro in force at once.
    void ChainAllPages() override;
    // The chosen sections in the order of the ids; the branching page, chosen
    // as a section, does not route the run.
    void ChainSelectedPages(const std::vector<WORD>* sectionIds) override;
    // Re-links the route behind the branching page (secondgen::BranchKind).
    void SetApplicationBranch(int kind);

    const secondgen::SheetLayout& Layout() const { return m_layout; }

    // The whole sheet for a plug-in's ThisWizardPlugin().
    static std::unique_ptr<CWizardSheet> Create(CWizardApp& app, CTarget* drive, const secondgen::SheetLayout& layout,
                                                std::span<const PageFactory> factories);

private:
    const secondgen::SheetLayout& m_layout;
};
