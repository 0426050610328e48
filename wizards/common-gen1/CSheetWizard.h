#pragma once
// The first-generation wizard's sheet: its eighteen pages in the order of the
// page table, titled from the plug-in's texts, and the two ways the start page
// links a run: the guided run through all sections, or the chosen sections.
#include <array>
#include <memory>
#include <vector>

#include "CWizardSheet.h"
#include "FirstGenerationTables.h"
#include "IRunLinking.h"

class CWizardApp;
class CWizardPropertyPage;

class CSheetWizard : public CWizardSheet, public IRunLinking {
public:
    // One factory per page index; each makes the page on its page template.
    using PageFactories = std::array<PageFactory, firstgen::kPageCount>;

    // Caption string 1, the start page first.
    explicit CSheetWizard(CWizardApp& app);

    // Makes the pages, titles them (tag string, then the page's title string),
    // adds them in sheet order and gives them the sheet and the drive. Every page
    // starts unlinked.
    void Init(CTarget* drive, const PageFactories& factories);

    void ChainAllPages() override;
    void ChainSelectedPages(const std::vector<WORD>* sectionIds) override;

    // The whole sheet for a plug-in's ThisWizardPlugin().
    static std::unique_ptr<CWizardSheet> Create(CWizardApp& app, CTarget* drive, const PageFactories& factories);

    // The user's last answer to the PID controller question of the Constant
    // Speeds page (1 Yes, 0 No); 1 until asked. The Protections page leads Back
    // past the PID pages when it is 0.
    int GetPIDControllerActivated() const { return m_pidControllerActivated; }
    void SetPIDControllerActivated(int activated) { m_pidControllerActivated = activated; }

private:
    int m_pidControllerActivated = 1;
};
