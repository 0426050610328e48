// The second-generation sheet without windows: the guided run with the three
// routes behind the application page, the chosen sections, choosing the guided
// run again, and the start page's boxes.
#include "SecondGenerationTestSupport.h"

#include <set>
#include <span>
#include <stdexcept>

#include "CPageWizard.h"
#include "CSheetWizard.h"
#include "IApplicationBranch.h"

using namespace wizardtest;
using namespace secondgen;

namespace {
// The application page as the sheet sees it: it routes the run again for the
// macro it holds when the guided run is chosen again.
class BranchingPage : public CWizardPropertyPage, public IApplicationBranch {
public:
    BranchingPage() : CWizardPropertyPage(117) {}
    // Counts each request, but routes the sheet only when a test has set a macro kind. With
    // macroKind at -1 the guided run stays unrouted behind this page.
    void ReapplyApplicationBranch() override {
        ++reapplied;
        if (macroKind >= 0) dynamic_cast<CSheetWizard*>(GetSheet())->SetApplicationBranch(macroKind);
    }
    // Static because the sheet creates its pages through factories that take no arguments, so a
    // test has no page to hand the kind to beforehand. The value outlives a test, so SetUp sets it
    // back.
    static inline int macroKind = -1;
    int reapplied = 0;
};

std::unique_ptr<CWizardPropertyPage> Plain() { return std::make_unique<CWizardPropertyPage>(100); }
std::unique_ptr<CWizardPropertyPage> Branching() { return std::make_unique<BranchingPage>(); }

// The branching page must stand at index 3, the application page's place: Application() casts the
// page there by reference and throws std::bad_cast for a plain one.
const CSheetWizard::PageFactory kFactories[kFourteenPageCount] = {
    &Plain, &Plain, &Plain, &Branching, &Plain, &Plain, &Plain, &Plain, &Plain, &Plain, &Plain, &Plain, &Plain, &Plain,
};
// The same order with the real start page at index 0, which the StartPage fixture casts to
// CPageWizard.
const CSheetWizard::PageFactory kWithStartPage[kFourteenPageCount] = {
    &CPageWizard::Create, &Plain, &Plain, &Branching, &Plain, &Plain, &Plain,
    &Plain,               &Plain, &Plain, &Plain,     &Plain, &Plain, &Plain,
};

using Route = std::vector<int>;
} // namespace

// No page is shown or left here: the tests chain the sheet, then read the run from the links the
// pages hold.
class SheetWizard : public SecondGenerationRun {
protected:
    void SetUp() override {
        BranchingPage::macroKind = -1;
        sheet.Init(&drive, factories);
    }

    // The pages Next leads through from the start page, and whether it ends in Finish.
    Route Forward(bool& finishes) const {
        Route route{kStartPage};
        finishes = false;
        std::set<int> seen{kStartPage};
        // The set of pages seen ends the walk when a link leads back to an earlier page, so a loop
        // gives finishes = false instead of a hanging test.
        for (int next = sheet.GetPage(kStartPage)->GetNextPage(); seen.insert(next).second;
             next = sheet.GetPage(next)->GetNextPage()) {
            if (next == WIZ_PAGE_FINISH) {
                finishes = true;
                break;
            }
            // A number without a page, such as an unset link, ends the walk unfinished; the next
            // step would otherwise go through a null page.
            if (!sheet.GetPage(next)) break;
            route.push_back(next);
        }
        return route;
    }
    // The pages Back leads through from the page to the start page.
    Route Backward(int from) const {
        Route route{from};
        // The limit of 20 lies above the sheet's fourteen pages, so it cuts no proper route, while
        // a loop of Back links shows up as an overlong one.
        for (int previous = sheet.GetPage(from)->GetPreviousPage(); sheet.GetPage(previous) && route.size() < 20;
             previous = sheet.GetPage(previous)->GetPreviousPage())
            route.push_back(previous);
        return route;
    }
    BranchingPage& Application() const { return dynamic_cast<BranchingPage&>(*sheet.GetPage(kApplicationPage)); }

    // A span owns nothing, so it may only point to arrays that outlive the fixture. A derived
    // fixture has to replace it before SetUp here hands it to Init.
    std::span<const CSheetWizard::PageFactory> factories = kFactories;
    CSheetWizard sheet{app, kFourteenPageSheet};
};

TEST_F(SheetWizard, PagesAreTitledWithTheTagAndTheirTitle) {
    ASSERT_EQ(kFourteenPageCount, sheet.GetPageCount());
    EXPECT_EQ(CString(L"MVR 297 Wizard"), sheet.GetWindowText());
    EXPECT_EQ(CString(L"MVR 297 Wizard - Configuration sequence"), sheet.GetPage(kStartPage)->GetPageTitle());
    EXPECT_EQ(CString(L"MVR 297 Wizard - Output Signals 2/2: Transistor Output"),
              sheet.GetPage(kOutputSignals2Page)->GetPageTitle());
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        EXPECT_EQ(WIZ_PAGE_UNSET, sheet.GetPage(i)->GetNextPage());
        EXPECT_EQ(sheet.GetPage(i)->GetSheet(), &sheet);
    }
}

TEST_F(SheetWizard, TheGuidedRunFollowsTheRouteOfTheMacro) {
    struct Case {
        int kind;
        Route forward;
        Route back;   // from start/stop
    };
    // The routes part after page 3 and meet again at page 9: PID by way of 5, 6 and 7, torque
    // directly, any other macro by way of 8. Page 4 is in none of them.
    const Case cases[] = {
        {kBranchPID, {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13}, {10, 9, 7, 6, 5, 3, 2, 1, 0}},
        {kBranchTorque, {0, 1, 2, 3, 9, 10, 11, 12, 13}, {10, 9, 3, 2, 1, 0}},
        {kBranchOther, {0, 1, 2, 3, 8, 9, 10, 11, 12, 13}, {10, 9, 8, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The same sheet is chained again for each case, so links of the route before must not
        // survive: Back from page 9 leads to 7 after PID and must lead to 3 for torque.
        sheet.ChainAllPages();
        EXPECT_EQ(1, Application().GetGuided());
        sheet.SetApplicationBranch(c.kind);
        bool finishes = false;
        EXPECT_EQ(c.forward, Forward(finishes));
        EXPECT_TRUE(finishes);
        EXPECT_EQ(c.back, Backward(kStartStopPage));
    }
}

TEST_F(SheetWizard, BeforeTheMacroIsKnownTheGuidedRunStopsAtTheApplicationPage) {
    sheet.ChainAllPages();
    bool finishes = true;
    EXPECT_EQ((Route{0, 1, 2, 3}), Forward(finishes));
    EXPECT_FALSE(finishes);
    // The walk above does not reach this page, so its link is read directly.
    EXPECT_EQ(WIZ_PAGE_UNSET, sheet.GetPage(kOptionModulesPage)->GetNextPage());
}

// Chosen again, the guided run is routed at once for the macro in force.
TEST_F(SheetWizard, ChoosingTheGuidedRunAgainAsksTheApplicationPageToRouteIt) {
    sheet.ChainAllPages();
    // Set only after the first ChainAllPages, whose request was therefore counted without routing.
    // The second call brings the count to 2 and routes for torque, after the chosen section has
    // replaced the first run's links.
    BranchingPage::macroKind = kBranchTorque;
    sheet.SetApplicationBranch(kBranchTorque);
    const std::vector<WORD> motorOnly{2};
    sheet.ChainSelectedPages(&motorOnly);
    sheet.ChainAllPages();
    EXPECT_EQ(2, Application().reapplied);
    bool finishes = false;
    EXPECT_EQ((Route{0, 1, 2, 3, 9, 10, 11, 12, 13}), Forward(finishes));
    EXPECT_TRUE(finishes);
}

TEST_F(SheetWizard, ChosenSectionsRunInTheOrderGivenAndTheLastFinishes) {
    struct Case {
        std::vector<WORD> ids;
        Route forward;
    };
    // An id stands for a section's first page, and the section brings its further pages along: 5
    // runs 5, 6, 7 and 12 runs 12, 13. Page 7 is thus reached through 5 but is no section itself.
    const Case cases[] = {
        {{2, 11}, {0, 2, 11}},
        {{5}, {0, 5, 6, 7}},
        {{12}, {0, 12, 13}},
        {{1, 3, 8, 9, 10}, {0, 1, 3, 8, 9, 10}},
        {{7, 11}, {0, 11}},          // an id of no section links nothing
        {{4}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ids));
        sheet.ChainSelectedPages(&c.ids);
        bool finishes = false;
        EXPECT_EQ(c.forward, Forward(finishes));
        EXPECT_TRUE(finishes);
        // Back must mirror Next: for {5} the walk from page 7 gives 7, 6, 5, 0.
        EXPECT_EQ(Route(c.forward.rbegin(), c.forward.rend()), Backward(c.forward.back()));
    }
    sheet.ChainSelectedPages(nullptr);   // nothing changes
    bool finishes = false;
    // These are the links of the table's last case, {4}; a case added after it changes this
    // expectation.
    EXPECT_EQ((Route{0, 4}), Forward(finishes));
}

TEST_F(SheetWizard, TheApplicationPageChosenAsASectionDoesNotRouteTheRun) {
    sheet.ChainAllPages();
    const std::vector<WORD> motorOnly{2};
    sheet.ChainSelectedPages(&motorOnly);
    EXPECT_EQ(1, Application().GetGuided());   // not in this run: unchanged
    // Page 3 is the application page, so this run includes it and clears the guided mark that the
    // run before left at 1.
    const std::vector<WORD> withApplication{3, 11};
    sheet.ChainSelectedPages(&withApplication);
    EXPECT_EQ(0, Application().GetGuided());
}

class StartPage : public SheetWizard {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which creates the pages from the factories.
        factories = kWithStartPage;
        SheetWizard::SetUp();
        for (std::size_t i = 0; i < kStartBoxes.size(); ++i) {
            // Each box is allocated on its own so that the plain pointers in checks stay valid
            // while the vector grows.
            boxes.emplace_back(std::make_unique<FakeField>());
            boxes.back()->SetEnabled(kStartBoxes[i].usable);
            checks.push_back(boxes.back().get());
        }
        page().AttachControls(checks, &proceed);
    }
    FakeField& Box(const char* name) {
        for (std::size_t i = 0; i < kStartBoxes.size(); ++i)
            if (std::string(kStartBoxes[i].objectName) == name) return *boxes[i];
        throw std::runtime_error(name);
    }
    // Does what a window would: a grey box ignores the click, and the tick changes before the
    // page's handler runs, so the handler sees the new state. The first box counts as the
    // assistant, the others as sections.
    void Click(const char* name) {
        FakeField& box = Box(name);
        if (!box.IsEnabled()) return;
        box.SetChecked(!box.IsChecked());
        if (&box == boxes.front().get())
            page().OnStartUpAssistant();
        else
            page().OnSectionCheck();
    }

    std::vector<std::unique_ptr<FakeField>> boxes;
    std::vector<IWizardCheck*> checks;
    CPageWizard& page() { return dynamic_cast<CPageWizard&>(*sheet.GetPage(kStartPage)); }

    FakeField proceed{L"Proceed >", false};
};

TEST_F(StartPage, UntickingTheAssistantLeavesProceedGreyUntilASectionIsClicked) {
    Click("sectionProtections");
    EXPECT_TRUE(proceed.IsEnabled());
    Click("startUpAssistant");
    EXPECT_TRUE(proceed.IsEnabled());
    EXPECT_FALSE(Box("sectionProtections").IsEnabled());
    EXPECT_TRUE(Box("sectionProtections").IsChecked());
    Click("startUpAssistant");
    // Protections is ticked and usable again here, yet Proceed stays grey: only the next click on
    // a section judges the ticks anew.
    EXPECT_FALSE(proceed.IsEnabled());
    EXPECT_TRUE(Box("sectionProtections").IsEnabled());
    EXPECT_FALSE(Box("sectionOptionModules").IsEnabled());
    Click("sectionMotorSetup");
    EXPECT_TRUE(proceed.IsEnabled());
    Click("sectionMotorSetup");
    // Protections has been ticked since the first click, so this unticks it. With Motor Setup
    // unticked just before, no section is left and Proceed turns grey.
    Click("sectionProtections");
    EXPECT_FALSE(proceed.IsEnabled());
}

TEST_F(StartPage, ProceedLinksTheTickedSectionsInSheetOrder) {
    Click("sectionProtections");
    Click("sectionMotorSetup");
    Click("sectionOptionModules");   // never usable
    page().OnProceed();
    bool finishes = false;
    // Ticked as 11, then 2, but run as 2, then 11; the click on the grey box added nothing.
    EXPECT_EQ((Route{0, 2, 11}), Forward(finishes));
    // Proceeding also moves the sheet to the first chosen section, besides linking the run.
    EXPECT_EQ(kMotorPage, sheet.GetActiveIndex());
}
