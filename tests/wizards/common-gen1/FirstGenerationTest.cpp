// The first-generation sheet from its tables: the pages and their titles, the
// guided run, runs through chosen sections, and the start page's choices.
#include "WizardTestSupport.h"

#include "CPageWizard.h"
#include "CSheetWizard.h"
#include "FirstGenerationPages.h"

using namespace wizardtest;
using namespace firstgen;

namespace {
// A page that always saves and loads.
class PassingPage : public CWizardPropertyPage {
public:
    // Saving, loading and leaving succeed without touching a drive, so where Next leads in these
    // tests depends on the links between the pages.
    explicit PassingPage(UINT templateId) : CWizardPropertyPage(templateId) {}
    BOOL SaveParameters() override { return TRUE; }
    BOOL LoadParameters() override { return TRUE; }
    BOOL OnLeavePage() override { return TRUE; }
};

// The page index is a template argument because a factory is a plain function without parameters:
// each index needs a function of its own to know its row in kPages.
template <int Index>
std::unique_ptr<CWizardPropertyPage> MakePage() {
    return std::make_unique<PassingPage>(kPages[Index].templateId);
}

// A factory's position is the index of the page it makes. Index 0 has to stay the real
// CPageWizard, since Start() casts that page to it without a check.
const CSheetWizard::PageFactories kFactories = {
    &CPageWizard::Create, &MakePage<1>,  &MakePage<2>,  &MakePage<3>,  &MakePage<4>,  &MakePage<5>,
    &MakePage<6>,         &MakePage<7>,  &MakePage<8>,  &MakePage<9>,  &MakePage<10>, &MakePage<11>,
    &MakePage<12>,        &MakePage<13>, &MakePage<14>, &MakePage<15>, &MakePage<16>, &MakePage<17>,
};

using Route = std::vector<int>;
} // namespace

class FirstGeneration : public RunFixture {
protected:
    FirstGeneration() { sheet.Init(&drive, kFactories); }

    CWizardPropertyPage& Page(int index) { return *sheet.GetPage(index); }
    CPageWizard& Start() { return static_cast<CPageWizard&>(Page(kStartPage)); }

    // The pages Next opens from the start page on, and whether the last one finished the run.
    Route PressNext(bool& finished) {
        Route route;
        EXPECT_TRUE(sheet.SetActivePage(kStartPage));
        // The limit of 30 steps is above the 18 pages of the sheet, so a full run fits and links
        // that form a circle still end the loop.
        for (int steps = 0; steps < 30 && !sheet.HasEnded(); ++steps) {
            // Recorded before Next is pressed, so the page on which the run ends is part of the
            // route.
            route.push_back(sheet.GetActiveIndex());
            const int before = sheet.GetActiveIndex();
            sheet.GetActivePage()->OnNextButton();
            // The same page still being active means Next led nowhere; without this stop the page
            // would be recorded again up to the limit.
            if (!sheet.HasEnded() && sheet.GetActiveIndex() == before) break;
        }
        // A sheet can end with another code, so having ended is not enough to count as finished.
        finished = sheet.HasEnded() && sheet.GetEndCode() == WIZ_END_FINISH;
        return route;
    }

    CSheetWizard sheet{app};
};

TEST_F(FirstGeneration, TheSheetHoldsTheTablesPagesTitledAndUnlinked) {
    EXPECT_EQ(CString(L"Test Wizard"), sheet.GetWindowText());
    ASSERT_EQ(kPageCount, sheet.GetPageCount());
    for (const PageRow& row : kPages) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(row.templateId, Page(row.index).GetTemplateId());
        EXPECT_EQ(L"[TestWizard] " + Text(row.titleText), Page(row.index).GetPageTitle());
        EXPECT_EQ(&sheet, Page(row.index).GetSheet());
        // No page has neighbours after Init; the links come from ChainAllPages or
        // ChainSelectedPages.
        EXPECT_EQ(WIZ_PAGE_UNSET, Page(row.index).GetNextPage());
        EXPECT_EQ(WIZ_PAGE_UNSET, Page(row.index).GetPreviousPage());
    }
    // Written out in full, unlike the comparison with the table above, to pin the exact text
    // including its trailing blank.
    EXPECT_EQ(CString(L"[TestWizard] Output Signals 1/2 : Relay Outputs "), Page(kRelayOutputsPage).GetPageTitle());
}

TEST_F(FirstGeneration, TheGuidedRunGoesThroughEverySectionButOptionModules) {
    sheet.ChainAllPages();
    // Index 4, the option modules page, is passed over, so page 5 has page 3 as its previous one.
    const Route expected{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ(expected[i - 1], Page(expected[i]).GetPreviousPage()) << expected[i];
    EXPECT_EQ(WIZ_PAGE_UNSET, Page(kStartPage).GetPreviousPage());
    EXPECT_EQ(WIZ_PAGE_UNSET, Page(kOptionModulesPage).GetNextPage());
    EXPECT_EQ(WIZ_PAGE_UNSET, Page(kOptionModulesPage).GetPreviousPage());
    // The guided mark is set on all pages, even on the option modules page that the run does not
    // link.
    for (int index = 0; index < kPageCount; ++index) EXPECT_EQ(1, Page(index).GetGuided());
    bool finished = false;
    EXPECT_EQ(expected, PressNext(finished));
    EXPECT_TRUE(finished);
}

TEST_F(FirstGeneration, ChosenSectionsRunInListOrderAndTheLastFinishes) {
    struct Case {
        std::vector<WORD> ids;
        Route route;
    };
    // A section can bring follow-up pages: 9 opens 10 and 11 as well, and 15 opens 16. Such
    // follow-up pages are no sections themselves, so {1, 10, 16} runs page 1 alone. With no valid
    // section, as in the last case with 18 and 200 past the last page, the start page itself gets
    // the finish link.
    const Case cases[] = {
        {{2, 12}, {0, 2, 12}},
        {{1}, {0, 1}},
        {{9}, {0, 9, 10, 11}},
        {{15, 17}, {0, 15, 16, 17}},
        {{3, 5, 6, 7, 8, 13, 14}, {0, 3, 5, 6, 7, 8, 13, 14}},
        {{1, 10, 16}, {0, 1}},
        {{0, 10, 11, 16, 18, 200}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        CSheetWizard run(app);
        run.Init(&drive, kFactories);
        run.ChainAllPages();   // an earlier choice: the new one links afresh
        run.ChainSelectedPages(&c.ids);
        const int last = c.route.back();
        EXPECT_EQ(WIZ_PAGE_FINISH, run.GetPage(last)->GetNextPage());
        // Both directions are checked, since Next and Back use separate links.
        for (std::size_t i = 1; i < c.route.size(); ++i) {
            EXPECT_EQ(c.route[i], run.GetPage(c.route[i - 1])->GetNextPage());
            EXPECT_EQ(c.route[i - 1], run.GetPage(c.route[i])->GetPreviousPage());
        }
        // ChainAllPages had set the mark to 1; choosing sections has to take it back on pages
        // outside the run too.
        for (int index = 0; index < kPageCount; ++index) EXPECT_EQ(0, run.GetPage(index)->GetGuided());
    }
}

TEST_F(FirstGeneration, PressingNextFollowsAChosenRunToItsFinish) {
    // Section 9 ends on page 11, whose Next must lead on to 15, the next chosen section, and not
    // to its neighbour 12.
    const std::vector<WORD> ids{9, 15};
    sheet.ChainSelectedPages(&ids);
    bool finished = false;
    EXPECT_EQ((Route{0, 9, 10, 11, 15, 16}), PressNext(finished));
    EXPECT_TRUE(finished);
}

TEST_F(FirstGeneration, NoListChangesNothing) {
    sheet.ChainAllPages();
    // A null list leaves the guided run as it was, both its marks and its links.
    sheet.ChainSelectedPages(nullptr);
    EXPECT_EQ(1, Page(kMotorPage).GetGuided());
    EXPECT_EQ(kLanguagePage, Page(kStartPage).GetNextPage());
}

class StartPage : public FirstGeneration {
protected:
    StartPage() {
        std::vector<IWizardCheck*> boxes;
        for (std::size_t i = 0; i < kStartBoxCount; ++i) {
            // The table decides which boxes start usable, so the fakes begin in the state the
            // page's window would give them.
            fields[i].SetEnabled(kStartBoxes[i].usable);
            boxes.push_back(&fields[i]);
        }
        proceed.SetEnabled(false);
        Start().AttachControls(boxes, &proceed);
    }
    FakeField& Box(const char* name) {
        for (std::size_t i = 0; i < kStartBoxCount; ++i)
            if (std::string(kStartBoxes[i].objectName) == name) return fields[i];
        ADD_FAILURE() << name;
        // ADD_FAILURE records the failure but does not return, and a reference must be given back;
        // a misspelt name therefore goes on with the first box.
        return fields[0];
    }
    void Click(const char* name) {
        FakeField& box = Box(name);
        // The tick changes before the handler is called, as with a real check box, because the
        // handler decides from the new state.
        box.SetChecked(!box.IsChecked());
        // Box 0 is the guided choice and has its own handler; the others share one.
        if (&box == &fields[0])
            Start().OnStartUpAssistant();
        else
            Start().OnSectionCheck();
    }
    int EnabledSections() const {
        int enabled = 0;
        // Starts at 1 to leave out the guided choice, which is no section.
        for (std::size_t i = 1; i < kStartBoxCount; ++i) enabled += fields[i].IsEnabled() ? 1 : 0;
        return enabled;
    }

    std::array<FakeField, kStartBoxCount> fields;
    FakeField proceed;
};

TEST_F(StartPage, TheGuidedChoiceGreysTheSectionsAndProceedFollowsAnyTick) {
    EXPECT_EQ(13, EnabledSections());
    Click("startUpAssistant");
    EXPECT_TRUE(proceed.IsEnabled());
    EXPECT_EQ(0, EnabledSections());
    Click("startUpAssistant");
    EXPECT_FALSE(proceed.IsEnabled());
    EXPECT_EQ(13, EnabledSections());
    // Clearing the guided choice gives back the sections that were usable before, not all of them:
    // this one stays greyed.
    EXPECT_FALSE(Box("sectionOptionModules").IsEnabled());

    Click("sectionMotorSetup");
    EXPECT_TRUE(proceed.IsEnabled());
    // Guided on and off again: the motor section keeps its tick while greyed, so Proceed stays
    // usable afterwards.
    Click("startUpAssistant");
    Click("startUpAssistant");   // the section's tick decides again
    EXPECT_TRUE(proceed.IsEnabled());
    EXPECT_TRUE(Box("sectionMotorSetup").IsChecked());
    Click("sectionMotorSetup");
    EXPECT_FALSE(proceed.IsEnabled());
}

TEST_F(StartPage, ProceedLinksTheChosenRunAndOpensItsFirstPage) {
    struct Case {
        std::vector<const char*> ticked;
        int opened;
        Route route;
    };
    // In the first case the guided choice wins over the ticked section and links the full run. In
    // the second the boxes are ticked in reverse, yet the run follows page order: 1 before 12.
    const Case cases[] = {
        {{"sectionMotorSetup", "startUpAssistant"}, kLanguagePage, {0, 1, 2, 3, 5}},
        {{"sectionProtections", "sectionLanguage"}, kLanguagePage, {0, 1, 12}},
        {{"sectionOutputSignals"}, kRelayOutputsPage, {0, 15, 16}},
        {{"sectionPanelDisplay", "sectionPIDControl"}, kPIDControlPage, {0, 9, 10, 11, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked.front());
        for (FakeField& field : fields) field.SetChecked(false);
        ASSERT_TRUE(sheet.SetActivePage(kStartPage));
        for (const char* name : c.ticked) Click(name);
        Start().OnProceed();
        EXPECT_EQ(c.opened, sheet.GetActiveIndex());
        for (std::size_t i = 1; i < c.route.size(); ++i)
            EXPECT_EQ(c.route[i], Page(c.route[i - 1]).GetNextPage());
    }
    // Checked after the loop, so it holds for the last case, whose run ends on the panel display
    // page.
    EXPECT_EQ(WIZ_PAGE_FINISH, Page(kPanelDisplayPage).GetNextPage());
}

// A drive without a parameter tree says so each time it is asked: a page asks at
// most once per load and once per save, whatever its rules look up.
TEST(FirstGenerationPages, ADriveWithoutATreeIsAskedOncePerLoadAndSave) {
    CScriptedPrompt prompt;
    CWizardPlugin plugin{"TestWizard", {}, nullptr};
    CWizardApp app{plugin, prompt, FirstGenerationTexts()};
    FakeDrive drive;
    drive.hasTree = false;
    CSheetWizard sheet{app};
    // Uses the pages of FullPages(), not the passing ones above, as their own loads and saves are
    // what is counted.
    sheet.Init(&drive, FullPages());
    for (int index = 1; index < kPageCount; ++index) {
        SCOPED_TRACE(index);
        CWizardPropertyPage& page = *sheet.GetPage(index);
        page.SetNextPage(index);
        // Set to zero just before the page opens, so the count covers this page's load and nothing
        // earlier.
        drive.treeRequests = 0;
        ASSERT_TRUE(sheet.SetActivePage(index));
        EXPECT_LE(drive.treeRequests, 1);
        drive.treeRequests = 0;
        page.OnApplyButton();   // a save, then a load
        // One request for the save and one for the load that follows it; fewer is fine.
        EXPECT_LE(drive.treeRequests, 2);
    }
}
