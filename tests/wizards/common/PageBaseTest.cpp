// The page base and the sheet without windows: what activation does and in which
// order, where Next, Back, Apply and Cancel lead, the note of missing parameters,
// the one structure re-read after a change, and the run's re-identification.
#include "WizardTestSupport.h"

#include <optional>
#include <string>

#include "CParameterPage.h"
#include "CWizardSheet.h"

using namespace wizardtest;

namespace {
using Log = std::vector<std::string>;

// A page whose operations are logged and whose save result and re-links the test sets.
class LoggedPage : public CWizardPropertyPage {
public:
    LoggedPage(Log& log, std::string name) : CWizardPropertyPage(100), m_log(log), m_name(std::move(name)) {}

    BOOL SaveParameters() override {
        m_log.push_back("save " + m_name);
        if (relinkNext) SetNextPage(*relinkNext);
        if (relinkPrevious) SetPreviousPage(*relinkPrevious);
        return saves;
    }
    BOOL LoadParameters() override {
        m_log.push_back("load " + m_name);
        if (!noteOnLoad.IsEmpty()) AppendNote(noteOnLoad);
        return TRUE;
    }
    BOOL OnLeavePage() override {
        m_log.push_back("leave " + m_name);
        return TRUE;
    }

    BOOL saves = TRUE;
    std::optional<int> relinkNext;
    std::optional<int> relinkPrevious;
    CString noteOnLoad;

private:
    Log& m_log;
    std::string m_name;
};

// A page of the common pattern with its controls bound by number.
class BoundPage : public CParameterPage {
public:
    BoundPage() : CParameterPage(118) { SetNextButton(&next); }
    void Bind(const CString& number, FakeField& edit) { Bindings().AddEdit(number, &edit); }
    FakeField next;
};
} // namespace

class PageBase : public RunFixture {
protected:
    PageBase() : sheet(app, L"Sheet") { sheet.SetTarget(&drive); }

    LoggedPage& AddLogged(const std::string& name) {
        auto page = std::make_unique<LoggedPage>(log, name);
        LoggedPage& added = *page;
        Adopt(std::move(page), CString::FromUtf8("Title " + name));
        return added;
    }
    BoundPage& AddBound(const CString& title) {
        auto page = std::make_unique<BoundPage>();
        BoundPage& added = *page;
        Adopt(std::move(page), title);
        return added;
    }
    void Adopt(std::unique_ptr<CWizardPropertyPage> page, const CString& title) {
        page->SetPageTitle(title);
        page->SetSheet(&sheet);
        sheet.AddPage(std::move(page));
    }
    // The activation of a page, without what happened before.
    void Open(int index) {
        ASSERT_TRUE(sheet.SetActivePage(index));
        log.clear();
        prompt.Clear();
    }

    Log log;
    CWizardSheet sheet;
};

TEST_F(PageBase, ActivationCaptionsReReadsTheStructureLoadsAndThenShowsTheNote) {
    LoggedPage& first = AddLogged("A");
    LoggedPage& second = AddLogged("B");
    second.noteOnLoad = L"- missing\n";
    ScriptedParameter& mode = drive.Add(9904);
    mode.SetChangingAffectsToOtherParameters(1);
    WORD value = 2;
    ASSERT_TRUE(tools.WriteWordByRegister(drive.Root(), L"9904", value));
    Open(0);   // the structure is re-read once, before the first page loads
    ASSERT_EQ(1, drive.reloads);
    prompt.OnShow([this](const CPromptRecord&) { log.push_back("note"); });

    first.SetNextPage(1);
    first.OnNextButton();
    EXPECT_EQ((Log{"save A", "leave A", "load B", "note"}), log);
    EXPECT_EQ(CString(L"Title B"), sheet.GetWindowText());
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(CString(L"- missing\n"), prompt.Records()[0].text);
    EXPECT_EQ(CString(L"Title B"), prompt.Records()[0].caption);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONINFORMATION), prompt.Records()[0].style);
    EXPECT_TRUE(second.GetNote().IsEmpty());
    EXPECT_EQ(1, drive.reloads);
}

// Whether Next finishes is decided before saving; the page opened is the one
// linked after saving, and an index that names no page leaves the run where it is.
TEST_F(PageBase, NextSavesAndFollowsTheLinkAsItStandsAfterSaving) {
    struct Case {
        const char* name;
        int next;
        BOOL saves;
        std::optional<int> relinked;
        int activeAfter;
        int endCode;   // 0: the run goes on
    };
    const Case cases[] = {
        {"on", 1, TRUE, {}, 1, 0},
        {"refused", 1, FALSE, {}, 0, 0},
        {"re-linked", 1, TRUE, 2, 2, 0},
        {"last page", WIZ_PAGE_FINISH, TRUE, {}, 0, WIZ_END_FINISH},
        {"last page refused", WIZ_PAGE_FINISH, FALSE, {}, 0, 0},
        {"last page re-linked onwards", WIZ_PAGE_FINISH, TRUE, 2, 0, WIZ_END_FINISH},
        {"re-linked to finish", 1, TRUE, WIZ_PAGE_FINISH, 0, 0},
        {"unlinked", WIZ_PAGE_UNSET, TRUE, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWizardSheet run(app, L"Sheet");
        Log pages;
        for (const char* name : {"A", "B", "C"}) {
            auto page = std::make_unique<LoggedPage>(pages, name);
            page->SetSheet(&run);
            run.AddPage(std::move(page));
        }
        auto& first = static_cast<LoggedPage&>(*run.GetPage(0));
        ASSERT_TRUE(run.SetActivePage(0));
        first.SetNextPage(c.next);
        first.saves = c.saves;
        first.relinkNext = c.relinked;
        first.OnNextButton();
        EXPECT_EQ(c.activeAfter, run.GetActiveIndex());
        EXPECT_EQ(c.endCode != 0, run.HasEnded());
        if (c.endCode) {
            EXPECT_EQ(c.endCode, run.GetEndCode());
        }
    }
}

TEST_F(PageBase, BackSavesTooAndFollowsThePreviousLinkAfterSaving) {
    AddLogged("A");
    AddLogged("B");
    LoggedPage& third = AddLogged("C");
    Open(2);
    third.SetPreviousPage(1);
    third.saves = FALSE;
    third.OnBackButton();
    EXPECT_EQ(2, sheet.GetActiveIndex());
    EXPECT_EQ((Log{"save C"}), log);

    third.saves = TRUE;
    third.relinkPrevious = 0;
    third.OnBackButton();
    EXPECT_EQ(0, sheet.GetActiveIndex());
}

TEST_F(PageBase, ApplySavesAndShowsTheDrivesValuesAgainEvenAfterARefusal) {
    LoggedPage& page = AddLogged("A");
    page.noteOnLoad = L"- note\n";
    Open(0);
    prompt.OnShow([this](const CPromptRecord&) { log.push_back("note"); });
    page.saves = FALSE;
    page.OnApplyButton();
    EXPECT_EQ((Log{"save A", "load A", "note"}), log);
    EXPECT_EQ(0, sheet.GetActiveIndex());
}

TEST_F(PageBase, CancelEndsTheRunWithTwoWithoutSaving) {
    LoggedPage& page = AddLogged("A");
    Open(0);
    page.OnCancelButton();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sheet.HasEnded());
    EXPECT_EQ(WIZ_END_CANCEL, sheet.GetEndCode());
    EXPECT_FALSE(sheet.SetActivePage(0));   // nothing moves after the end
}

TEST_F(PageBase, APageWithoutASheetIgnoresItsButtons) {
    Log pages;
    LoggedPage alone(pages, "alone");
    alone.SetNextPage(WIZ_PAGE_FINISH);
    alone.SetPreviousPage(0);
    alone.OnNextButton();
    alone.OnBackButton();
    alone.OnCancelButton();
    EXPECT_TRUE(pages.empty());
}

TEST_F(PageBase, AMissingPairIsNamedInOneNoteOncePerActivation) {
    drive.Add(9905, {115, 760, 1, 8}).SetValue(WORD{400}, false);
    BoundPage& page = AddBound(L"[TestWizard] Protections");
    AddLogged("other");
    FakeField voltage, missing1, missing2;
    page.Bind(L"9905", voltage);
    page.Bind(L"9950", missing1);
    page.Bind(L"9951", missing2);
    page.SetNextPage(1);
    page.SetPreviousPage(1);

    const CString expected =
        L"- Parameter 9950 was not found in the drive's parameters.\n\nUnable to use the specified parameter.\n"
        L"- Parameter 9951 was not found in the drive's parameters.\n\nUnable to use the specified parameter.\n";
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        prompt.Clear();
        ASSERT_TRUE(sheet.SetActivePage(0));
        ASSERT_EQ(1u, prompt.Records().size());
        EXPECT_EQ(expected, prompt.Records()[0].text);
        EXPECT_EQ(CString(L"[TestWizard] Protections"), prompt.Records()[0].caption);
        EXPECT_FALSE(missing1.IsEnabled());
        EXPECT_TRUE(voltage.IsEnabled());
        page.OnNextButton();   // writes what was found, nothing of the missing two
        EXPECT_EQ(1, sheet.GetActiveIndex());
        EXPECT_EQ(1u, prompt.Records().size());
    }
    EXPECT_EQ(2, drive.Find(9905)->downloads);
}

TEST_F(PageBase, AStructureChangeIsReReadOnceAtTheNextActivation) {
    ScriptedParameter& mode = drive.Add(9904, {1, 3, 1, 8});
    mode.SetChangingAffectsToOtherParameters(1);
    drive.Add(9905, {115, 760, 1, 8}).SetValue(WORD{400}, false);
    BoundPage& first = AddBound(L"first");
    BoundPage& second = AddBound(L"second");
    FakeField modeEdit, voltageEdit;
    first.Bind(L"9904", modeEdit);
    second.Bind(L"9905", voltageEdit);
    first.SetNextPage(1);
    second.SetPreviousPage(0);
    Open(0);
    modeEdit.SetText(L"2");

    first.OnNextButton();   // writes 99.04: the second page loads on the re-read structure
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ(1, drive.reloads);
    second.OnBackButton();  // nothing changed since: no further re-read
    EXPECT_EQ(1, drive.reloads);
    first.OnApplyButton();   // the value the drive holds written again: its structure is as it was
    EXPECT_EQ(1, drive.reloads);
    modeEdit.SetText(L"3");
    first.OnApplyButton();   // another value: re-read as Apply shows the page again
    EXPECT_EQ(2, drive.reloads);

    mode.downloadSucceeds = false;   // a write whose answer was lost may have changed it: re-read too
    modeEdit.SetText(L"1");
    first.OnApplyButton();
    EXPECT_EQ(3, drive.reloads);
    modeEdit.SetText(L"7");          // a value refused before sending changes nothing
    first.OnApplyButton();
    EXPECT_EQ(3, drive.reloads);
}

TEST_F(PageBase, TheNextButtonReadsFinishOnTheLastPageOfTheRun) {
    BoundPage& page = AddBound(L"page");
    for (const auto& [next, caption] : {std::pair<int, const wchar_t*>{1, L"Next >"}, {WIZ_PAGE_FINISH, L"Finish"}}) {
        page.SetNextPage(next);
        ASSERT_TRUE(sheet.SetActivePage(0));
        EXPECT_EQ(CString(caption), page.next.GetText());
    }
}

TEST_F(PageBase, WithoutAParameterTreeNothingIsBoundOrWritten) {
    drive.hasTree = false;
    ScriptedParameter& voltage = drive.Add(9905, {115, 760, 1, 8});
    BoundPage& page = AddBound(L"page");
    AddLogged("next");
    FakeField edit(L"text", false);
    page.Bind(L"9905", edit);
    page.SetNextPage(1);
    Open(0);
    EXPECT_EQ(CString(L"text"), edit.GetText());
    EXPECT_FALSE(edit.IsEnabled());
    page.OnNextButton();
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ(0, voltage.downloads);
}

// A motor page of three bound fields, open, with the page after it.
class MotorPage : public PageBase {
protected:
    MotorPage() {
        page.Bind(L"9905", voltageEdit);
        page.Bind(L"9906", currentEdit);
        page.Bind(L"9907", frequencyEdit);
        page.SetNextPage(1);
        AddLogged("next");
        Open(0);
    }

    ScriptedParameter& voltage = drive.Add(9905, {115, 760, 1, 8});
    ScriptedParameter& current = drive.Add(9906, {0, 33, 10, 8});
    ScriptedParameter& frequency = drive.Add(9907, {10, 500, 10, 8});
    BoundPage& page = AddBound(L"page");
    FakeField voltageEdit, currentEdit, frequencyEdit;
};

// Every field of a page is checked before anything of it is written: a refused
// one keeps the page and writes none of the others, also those before it.
TEST_F(MotorPage, APageChecksEveryFieldBeforeItWritesAny) {
    voltageEdit.SetText(L"400");
    frequencyEdit.SetText(L"50");
    for (const wchar_t* refused : {L"33.1", L"x5", L"-1"}) {
        SCOPED_TRACE(CString(refused).ToUtf8());
        prompt.Clear();
        currentEdit.SetText(refused);
        page.OnNextButton();
        EXPECT_EQ(0, sheet.GetActiveIndex());
        EXPECT_EQ(0, voltage.downloads + current.downloads + frequency.downloads) << "nothing is written";
        ASSERT_EQ(1u, prompt.Records().size());
        EXPECT_GE(prompt.Records()[0].text.Find(L"from 0 to 33"), 0) << prompt.Records()[0].text.ToUtf8();
    }
    currentEdit.SetText(L"7,2");
    page.OnNextButton();
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ(1, voltage.downloads);
    EXPECT_EQ(1, current.downloads);
    EXPECT_EQ(1, frequency.downloads);
}

// A page with several fields that did not go as asked names them all in one
// box, one line each with its reason: the refusals of what was typed (nothing
// written), then the writes the drive did not take.
TEST_F(MotorPage, ABoxNamesEveryFieldThatDidNotGoAsAskedOneLineEach) {
    struct Case {
        const char* name;
        const wchar_t* voltage;
        const wchar_t* current;
        bool writesTaken;
        std::vector<const wchar_t*> lines;   // what each line of the one box holds
        UINT icon;
    };
    const Case cases[] = {
        {"two refused, one between them taken",
         L"9999",
         L"7",
         true,
         {L"9905 NAME 9905, 9999 is outside", L"9907 NAME 9907, \"x5\" is not a valid number"},
         pvn::MB_ICONWARNING},
        {"three writes not taken",
         L"400",
         L"7",
         false,
         {L"write refused", L"write refused", L"write refused"},
         pvn::MB_ICONERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        voltageEdit.SetText(c.voltage);
        currentEdit.SetText(c.current);
        frequencyEdit.SetText(c.writesTaken ? L"x5" : L"50");
        for (ScriptedParameter* parameter : {&voltage, &current, &frequency})
            parameter->downloadSucceeds = c.writesTaken;
        page.OnNextButton();
        EXPECT_EQ(0, sheet.GetActiveIndex());
        ASSERT_EQ(1u, prompt.Records().size());
        const CPromptRecord& box = prompt.Records()[0];
        EXPECT_EQ(UINT(pvn::MB_OK | c.icon), box.style);
        std::vector<CString> lines;
        for (int start = 0; start <= box.text.GetLength();) {
            const int end = box.text.Find(L'\n', start) < 0 ? box.text.GetLength() : box.text.Find(L'\n', start);
            lines.push_back(box.text.Mid(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(c.lines.size(), lines.size()) << box.text.ToUtf8();
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_GE(lines[i].Find(c.lines[i]), 0) << lines[i].ToUtf8();
    }
    for (ScriptedParameter* parameter : {&voltage, &current, &frequency}) parameter->downloadSucceeds = true;
}

TEST_F(PageBase, TheLastReIdentificationOfTheRunDecidesItsResult) {
    EXPECT_FALSE(app.ReidentifyDrive(nullptr));
    EXPECT_EQ(WIZ_RESULT_NONE, app.GetResultCode());

    EXPECT_TRUE(app.ReidentifyDrive(&drive));
    EXPECT_EQ(WIZ_RESULT_REIDENTIFIED, app.GetResultCode());
    EXPECT_TRUE(Shown().empty());

    drive.reidentifySucceeds = false;
    EXPECT_FALSE(app.ReidentifyDrive(&drive));
    EXPECT_EQ(WIZ_RESULT_REIDENTIFY_FAILED, app.GetResultCode());
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(Text(18), prompt.Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), prompt.Records()[0].style);

    drive.reidentifySucceeds = true;
    EXPECT_TRUE(app.ReidentifyDrive(&drive));
    EXPECT_EQ(WIZ_RESULT_REIDENTIFIED, app.GetResultCode());
    EXPECT_EQ(3, drive.reidentifications);
}

TEST_F(PageBase, TheEntryNeedsADriveAndTheProgramsGUI) {
    EXPECT_EQ(WIZ_RESULT_NO_TARGET, CWizardApp::Run(plugin, nullptr, &prompt));
    // This test program has no GUI application: nothing can be shown.
    EXPECT_EQ(WIZ_RESULT_NONE, CWizardApp::Run(plugin, &drive, &prompt));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(libraryMessages.empty());
}

// A list's entry set in memory only (to decide what a page enables) goes back
// when the run ends, so the tree holds what the drive holds; a write or a read
// of the parameter in between, or a new tree, leaves nothing to put back.
TEST_F(PageBase, AChoiceShownInMemoryOnlyGoesBackWhenTheRunEnds) {
    enum class Between { Nothing, PreviewAgain, Write, Read, Reidentify };
    struct Case {
        const char* name;
        Between between;
        int endCode;
        WORD expected;
    };
    const Case cases[] = {
        {"cancelled", Between::Nothing, WIZ_END_CANCEL, 0},
        {"finished", Between::Nothing, WIZ_END_FINISH, 0},
        {"shown twice", Between::PreviewAgain, WIZ_END_CANCEL, 0},
        {"written", Between::Write, WIZ_END_CANCEL, 1},
        {"read again", Between::Read, WIZ_END_CANCEL, 1},
        {"tree built anew", Between::Reidentify, WIZ_END_CANCEL, 1},
    };
    const CStringArray values{L"OFF", L"ON", L"AUTO"};
    ScriptedParameter& select = drive.Add(2501, {0, 2, 1, 8}, &values);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWizardSheet run(app, L"Run");
        run.SetTarget(&drive);
        select.SetValue(WORD(0), false);
        FakeField on(L"ON"), automatic(L"AUTO");
        int value = 0;
        ASSERT_TRUE(tools.ApplyComboToParameter(&on, &select, value));
        switch (c.between) {
        case Between::Nothing: break;
        case Between::PreviewAgain: tools.ApplyComboToParameter(&automatic, &select, value); break;
        case Between::Write: ASSERT_TRUE(tools.SaveComboToParameter(&select, &on)); break;
        case Between::Read: ASSERT_TRUE(tools.UploadParameter(&select)); break;
        case Between::Reidentify: ASSERT_TRUE(app.ReidentifyDrive(&drive)); break;
        }
        run.EndWizard(c.endCode);
        EXPECT_EQ(c.expected, select.GetValue());
        EXPECT_FALSE(tools.HasPreviews());
    }
}
