// The program's prompt while the reconnection is open: boxes that do nothing
// but report operations meeting the drive not answering are left out, questions
// and other boxes pass (a report naming the user's values among such failures
// too, and what a Stop came to), and nothing is left out while no reconnection
// runs.
#include <gtest/gtest.h>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "COutageQuietPrompt.h"
#include "CommStatus.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

namespace {

CString Said(WORD status) { return CCommunicationFacade::GetErrorMessage(status, false); }
constexpr UINT kStopNotConfirmed = 14142;   // "Stop was sent; the drive has not confirmed it."

TEST(OutageQuietPrompt, LeavesOutOnlyReportsOfTheDriveNotAnsweringWhileQuiet) {
    const guitest::ScopedTexts texts(guitest::English());
    const CString timeOut = CString(L"Download failed. ") + Said(pvn::comm::kNoAnswer);
    const CString garbled = Said(pvn::comm::kBadCrc);
    const CString busy = CString(L"Download failed. ") + Said(pvn::comm::kDriveBusy);
    const CString twoReads = Said(pvn::comm::kNoAnswer) + L" Register 1205 could not be read.\n" +
                             Said(pvn::comm::kNoAnswer) + L" Register 1206 could not be read.\n";
    // The report of changed values a download did not write, after the failed
    // write's own no-answer text.
    const CString notWritten = Said(pvn::comm::kNoAnswer) + L" Register 1202 could not be written.\n" +
                               L"These changed values were not written to the drive and stay marked as changed:\n" +
                               L"12.02 CONST SPEED 1\n";
    const struct Case {
        const char* what;
        bool quiet;
        CString text;
        UINT style;
        bool shown;
    } cases[] = {
        {"time-out, reconnection open", true, timeOut, pvn::MB_ICONERROR, false},
        {"garbled answers, reconnection open", true, garbled, pvn::MB_OK, false},
        {"time-out, no reconnection", false, timeOut, pvn::MB_ICONERROR, true},
        {"busy is not the drive going", true, busy, pvn::MB_ICONERROR, true},
        {"a question is always asked", true, timeOut, pvn::MB_YESNO | pvn::MB_ICONQUESTION, true},
        {"two reads that met no answer, line by line", true, twoReads, pvn::MB_ICONERROR, false},
        {"the values not written are named beside a time-out", true, notWritten, pvn::MB_ICONWARNING, true},
        {"an empty box is no report of an outage", true, L"", pvn::MB_OK, true},
        // What a Stop came to is never left out: the drive may run on.
        {"a Stop the drive did not confirm", true, AppTexts::Load(kStopNotConfirmed), pvn::MB_ICONWARNING, true},
    };
    for (const Case& c : cases) {
        auto inner = std::make_unique<ScriptedPrompt>();
        ScriptedPrompt& shown = *inner;
        COutageQuietPrompt prompt(std::move(inner), [&c] { return c.quiet; });
        prompt.Ask(c.text, c.style);
        EXPECT_EQ(shown.Messages().size(), c.shown ? 1u : 0u) << c.what;
        EXPECT_EQ(prompt.LeftOut(), c.shown ? 0 : 1) << c.what;
    }
}

TEST(OutageQuietPrompt, WarningsKeepTheirOtherLines) {
    auto inner = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt& shown = *inner;
    bool quiet = true;
    COutageQuietPrompt prompt(std::move(inner), [&quiet] { return quiet; });
    prompt.ShowWarnings({Said(pvn::comm::kNoAnswer), L"Parameter 12.02 out of range"}, IUserPrompt::kErrorsMode);
    prompt.ShowWarnings({Said(pvn::comm::kPortError)}, IUserPrompt::kErrorsMode);
    ASSERT_EQ(shown.Entries().size(), 1u) << "a list of nothing but the outage is not shown";
    EXPECT_EQ(shown.Entries()[0].lines, CStringArray{L"Parameter 12.02 out of range"});
    // A line that says what became of a value, with the outage as its reason, stays.
    const CString notReached = L"1202  CONST SPEED 1: 40 Hz did not reach the drive. " + Said(pvn::comm::kNoAnswer);
    prompt.ShowWarnings({notReached, Said(pvn::comm::kNoAnswer)}, IUserPrompt::kErrorsMode);
    ASSERT_EQ(shown.Entries().size(), 2u);
    EXPECT_EQ(shown.Entries()[1].lines, CStringArray{notReached});
    shown.Clear();
    // One entry that names values not written keeps its no-answer line with it.
    const CString report = Said(pvn::comm::kNoAnswer) + L" Register 1202 could not be written.\n" +
                           L"These changed values were not written to the drive and stay marked as changed:\n12.02\n";
    prompt.ShowWarnings({report}, IUserPrompt::kErrorsMode);
    ASSERT_EQ(shown.Entries().size(), 1u);
    EXPECT_EQ(shown.Entries()[0].lines, CStringArray{report});
    quiet = false;
    prompt.ShowWarnings({Said(pvn::comm::kNoAnswer)}, IUserPrompt::kErrorsMode);
    EXPECT_EQ(shown.Entries().size(), 2u);
}

} // namespace
