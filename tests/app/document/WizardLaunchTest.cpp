// Launch Wizard without windows: the refusals in their order, what is paused
// while the wizard runs and what its result leads to.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>

#include "AppTexts.h"
#include "CWizardLaunch.h"
#include "FakeTarget.h"
#include "GuiTestSupport.h"
#include "IBackgroundReaders.h"
#include "ScriptedPrompt.h"

namespace {

using fake::Joined;
using fake::Log;

// Writes each pause and resume into the log that the fake target also writes to, so a single
// sequence shows how the reader calls and the plug-in load interleave. The target passed in is
// ignored.
class RecordingReaders : public IBackgroundReaders {
public:
    explicit RecordingReaders(Log& log) : m_log(log) {}
    void StopStatusUpdates(CTarget*) override { m_log.push_back("status stopped"); }
    void StartStatusUpdates(CTarget*) override { m_log.push_back("status started"); }
    void StopRefreshThreads() override { m_log.push_back("refresh stopped"); }
    void StartRefreshThreads() override { m_log.push_back("refresh started"); }

private:
    Log& m_log;
};

// One launch with its surroundings, built afresh for each case. The member order matters: readers
// binds to log, and launch is constructed from readers and prompt, so each must be declared after
// what it uses. The callback captures this, so the object has to stay where it was built.
struct Launch {
    Log log;
    ScriptedPrompt prompt;
    RecordingReaders readers{log};
    // A count instead of a flag, so that a second re-identification in the same run would fail the
    // comparison with 1.
    int reidentified = 0;
    CWizardLaunch launch{readers, prompt, [this] { ++reidentified; }};
};

} // namespace

// The order shows in rows that meet two conditions at once: the sequence programming row also sets
// a drive reason, yet expects 14021 and a check that was never asked.
TEST(WizardLaunch, RefusalsComeInTheirOrderAndTouchNothing) {
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* what;
        bool online, drive, spView;
        std::function<void(fake::Target&)> setUp;
        UINT message;              // 0: none
        // When set, it is expected in place of message; with message 0 and no text here, the
        // launch must stay silent.
        const wchar_t* ownText;    // the drive's own reason
        bool checkAsked;
    } cases[] = {
        {"offline, even without a drive", false, false, false, nullptr, 14020, nullptr, false},
        {"offline with a drive", false, true, false, nullptr, 14020, nullptr, false},
        {"no drive: no message", true, false, false, nullptr, 0, nullptr, false},
        {"the sequence programming tool before the drive's own check", true, true, true,
         [](auto& t) { t.wizardCheck = L"no wizard"; }, 14021, nullptr, false},
        {"the drive's own reason", true, true, false, [](auto& t) { t.wizardCheck = L"no wizard"; }, 0,
         L"no wizard", true},
        {"HVAC family in Hand control", true, true, false, [](auto& t) { t.hvac = t.local = true; }, 14022,
         nullptr, true},
        {"another drive in local control", true, true, false, [](auto& t) { t.local = true; }, 14023, nullptr,
         true},
        {"running", true, true, false, [](auto& t) { t.running = true; }, 14024, nullptr, true},
    };
    for (const Case& c : cases) {
        Launch run;
        fake::Target drive(run.log);
        // Rows without a setup hold an empty std::function, and calling one throws.
        if (c.setUp) c.setUp(drive);
        // The fake exists even in rows without a drive; only the pointer handed over is null, so
        // its counters can still be read below.
        run.launch.Launch({c.online, c.drive ? &drive : nullptr, c.spView});
        const std::vector<CString> messages = run.prompt.Messages();
        if (c.message || c.ownText) {
            // Has to be an ASSERT, since messages[0] is read next; a failure ends the test with
            // the remaining rows unchecked.
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_EQ(messages[0], c.ownText ? CString(c.ownText) : AppTexts::Load(c.message)) << c.what;
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
        EXPECT_EQ(drive.wizardChecks > 0, c.checkAsked) << c.what;
        // An empty log proves that neither readers were paused nor the plug-in loaded.
        EXPECT_TRUE(run.log.empty()) << c.what << ": " << Joined(run.log);
        EXPECT_EQ(run.reidentified, 0) << c.what;
    }
}

TEST(WizardLaunch, TheResultDecidesBetweenResumingAndReidentifying) {
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* what;
        int result;
        const wchar_t* loadError;
        UINT message;
        UINT icon;
        bool reidentify;
    } cases[] = {
        {"finished without a structure change", 0, nullptr, 0, 0, false},
        {"an unknown result counts as 0", 7, nullptr, 0, 0, false},
        {"re-identified", 1, nullptr, 14025, pvn::MB_ICONINFORMATION, true},
        {"no drive given", 2, nullptr, 14027, pvn::MB_ICONERROR, false},
        {"re-identification failed", 3, nullptr, 14026, pvn::MB_ICONERROR, true},
        {"the plug-in did not load", 0, L"cannot load", 0, 0, false},
    };
    for (const Case& c : cases) {
        Launch run;
        fake::Target drive(run.log);
        drive.wizardResult = c.result;
        if (c.loadError) drive.wizardError = c.loadError;
        run.launch.Launch({true, &drive, false});
        // With re-identification nothing is resumed: results 1 and 3 end the log at
        // LoadCommissionWizard and raise the count to 1, while result 2 shows an error but still
        // resumes both readers.
        const std::string resumed = c.reidentify ? "" : ", status started, refresh started";
        EXPECT_EQ(Joined(run.log), "status stopped, refresh stopped, LoadCommissionWizard" + resumed) << c.what;
        EXPECT_EQ(run.reidentified, c.reidentify ? 1 : 0) << c.what;
        const std::vector<ScriptedPrompt::Entry>& shown = run.prompt.Entries();
        if (c.message || c.loadError) {
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_EQ(shown[0].text, c.loadError ? CString(c.loadError) : AppTexts::Load(c.message)) << c.what;
            // The mask keeps the icon bits of the style and drops the button bits; the load error
            // row expects 0, a box without an icon.
            EXPECT_EQ(shown[0].style & 0xF0, c.icon) << c.what;
        } else {
            EXPECT_TRUE(shown.empty()) << c.what;
        }
    }
}

// A DC drive's wizard runs the motor: the status panel follows it meanwhile,
// and a drive that stops answering is not given up while the wizard holds it.
TEST(WizardLaunch, DCDrivesKeepTheirStatusUpdates) {
    // Models 876 and 612 appear under both types with opposite outcomes, so the type decides and
    // not the model.
    struct Case {
        int type;
        WORD model;
        bool kept;
    } cases[] = {{2, 876, true}, {2, 936, true}, {2, 612, true}, {1, 876, false}, {1, 612, false}};
    for (const Case& c : cases) {
        Launch run;
        fake::Target drive(run.log, c.type, c.model);
        run.launch.Launch({true, &drive, false});
        // For type 2 the lost listener is taken away only after the refresh has stopped and is put
        // back before it starts again; status updates never appear in the log.
        EXPECT_EQ(Joined(run.log),
                  c.kept ? "refresh stopped, no lost listener, LoadCommissionWizard, lost listener, refresh started"
                         : "status stopped, refresh stopped, LoadCommissionWizard, "
                           "status started, refresh started")
            << c.type << "/" << c.model;
    }
}

TEST(WizardLaunch, ALocaleTheWizardLeftBehindIsResetToC) {
    Launch run;
    fake::Target drive(run.log);
    drive.wizardLocale = "C.UTF-8";
    run.launch.Launch({true, &drive, false});
    // A null locale only queries. The C locale is process-wide, so one left behind would reach
    // code outside the wizard.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}
