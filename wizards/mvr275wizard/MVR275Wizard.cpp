// The commissioning wizard of the HVAC drive MVR275: the first-generation sheet
// and pages of MVK876 on this model's smaller parameter set. Its reference pages
// have no speed limits, only the frequency limits, usable and written in scalar
// control alone; it has no maximum torque, no flux optimisation and three relays.
#include "CPageLowNoiseSetup.h"
#include "CPageOutputSignals.h"
#include "CPageProtections.h"
#include "CPageReference.h"
#include "CSheetWizard.h"
#include "CWizardPlugin.h"
#include "FirstGenerationPageTables.h"
#include "FirstGenerationPages.h"

namespace {
const firstgen::Numbers kSpeedLimits = {L"2001", L"2002"};

template <class Page, class Table>
std::unique_ptr<CWizardPropertyPage> Reduced(Table table, const firstgen::Numbers& omitted) {
    firstgen::Omit(table, omitted);
    return std::make_unique<Page>(std::move(table));
}

// Relays 1 to 3 with their delays and one "Use delays" box: relays 1 and 2 on
// the left, relay 3 on the right.
std::unique_ptr<CWizardPropertyPage> MakeRelayOutputs() {
    firstgen::RelayTable table = firstgen::RelayOutputs();
    table.groups.resize(1);
    table.groups[0].columns = 2;
    return std::make_unique<CPageOutputSignals>(std::move(table));
}

CSheetWizard::PageFactories ThisModelsPages() {
    CSheetWizard::PageFactories pages = firstgen::FullPages();
    pages[firstgen::kReference1Page] = [] {
        return Reduced<CPageReference1>(firstgen::Reference1Table(), kSpeedLimits);
    };
    pages[firstgen::kReference2Page] = [] {
        return Reduced<CPageReference2>(firstgen::Reference2Table(), kSpeedLimits);
    };
    pages[firstgen::kProtectionsPage] = [] { return Reduced<CPageProtections>(firstgen::Protections(), {L"2014"}); };
    pages[firstgen::kLowNoisePage] = [] { return Reduced<CPageLowNoiseSetup>(firstgen::LowNoise(), {L"2601"}); };
    pages[firstgen::kRelayOutputsPage] = &MakeRelayOutputs;
    return pages;
}

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    static const CSheetWizard::PageFactories pages = ThisModelsPages();
    return CSheetWizard::Create(app, drive, pages);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{"MVR275Wizard", {}, &CreateSheet};
    return plugin;
}
