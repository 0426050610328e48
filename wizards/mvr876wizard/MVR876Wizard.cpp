// The second-generation wizard of the MVR876 drives: the fourteen-page sheet
// without the transistor outputs page. The relay and analog outputs page, here
// with three relays and two analog outputs, is the output section alone and
// ends the guided run; every other page, link and route is the fourteen-page
// sheet's.
#include <algorithm>
#include <array>
#include <vector>

#include "CPageOutputSignals.h"
#include "CSheetWizard.h"
#include "CWizardPlugin.h"
#include "SecondGenerationPages.h"

namespace {
using namespace secondgen;

constexpr int kThirteenPageCount = kOutputSignals2Page;

// The fourteen-page sheet's tables with the transistor outputs page cut off:
// the page before it finishes the guided run and makes its section alone.
struct ThirteenPageSheet {
    std::vector<CWizardSheet::PageLinks> guidedRun;
    std::vector<CWizardSheet::Section> sections;
    std::array<CSheetWizard::PageFactory, kThirteenPageCount> factories{};
    SheetLayout layout;

    ThirteenPageSheet() : layout(kFourteenPageSheet) {
        for (CWizardSheet::PageLinks links : kFourteenPageSheet.guidedRun) {
            if (links.index == kOutputSignals2Page) continue;
            if (links.next == kOutputSignals2Page) links.next = WIZ_PAGE_FINISH;
            guidedRun.push_back(links);
        }
        for (CWizardSheet::Section section : kFourteenPageSheet.sections) {
            std::erase(section.pages, kOutputSignals2Page);
            sections.push_back(std::move(section));
        }
        layout.pages = kFourteenPageSheet.pages.first(kThirteenPageCount);
        layout.guidedRun = guidedRun;
        layout.sections = sections;
        std::copy_n(std::begin(kFourteenPageFactories), kThirteenPageCount, factories.begin());
        factories[kOutputSignalsPage] = [] {
            return std::unique_ptr<CWizardPropertyPage>(
                std::make_unique<CPageOutputSignals>(CPageOutputSignals::Outputs{3, 2}));
        };
    }
};

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    static const ThirteenPageSheet sheet;
    return CSheetWizard::Create(app, drive, sheet.layout, sheet.factories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{"MVR876WizardGerman", {kUnknownDataTypeText}, &CreateSheet};
    return plugin;
}
