// Running the programme from the tool: the writes of Start, Stop, Pause, Resume,
// Reset and Force State and the values they save, the frame's commands with their
// enable rules and the force-state flag, and the status bar's refresh.
#include <gmock/gmock.h>

#include "CSPRunCommands.h"
#include "CSPRunControl.h"
#include "CSPStatusBar.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two fixtures on the offline English-text base join the run control and the status bar to a
// scripted drive, whose parameters log each transfer and keep a drive value apart from the value
// in memory. A test sets drive values or failure counts, runs a command or calls the timer handler
// by hand, then compares the log, the drive value and what the prompt recorded. The run-control
// fixture binds its four parameters and goes online before each test, while the status bar tests
// start offline. Failure counts are used up by the transfers they fail, so the order of calls
// decides which transfer fails.
class SPRunControl : public SPToolTest {
protected:
    void SetUp() override {
        SPToolTest::SetUp();
        m_reset = m_drive.Add(8404, 0, 11);
        m_start = m_drive.Add(8402, 0, 11);
        m_pause = m_drive.Add(8403, 0, 11);
        m_force = m_drive.Add(8405, 1, 16);
        // Add gives every parameter a minimum of 0. Raising it to 1 makes 0 an illegal state
        // number, so the accepted range is 1 to 16.
        m_force->SetMinValue(1);
        m_control.SetTarget(&m_drive);
        ASSERT_TRUE(m_control.SetParameterNumbers(L"8404", L"8402", L"8403", L"8405"));
        ASSERT_TRUE(m_control.BindParameters());
        // The base fixture starts offline, and offline the commands send nothing. Binding above
        // already succeeds without being online.
        SetOnline(true);
    }

    ScriptedDrive m_drive;
    // Not owned: the parameters belong to the groups inside m_drive and live as long as it does.
    ScriptedParameter *m_reset, *m_start, *m_pause, *m_force;
    CSPRunControl m_control{m_tool};
    RecordingPrompt m_prompt;
    CString m_error;
};

TEST_F(SPRunControl, StartWritesElevenAndStopPutsBackTheValueItFound) {
    struct Case {
        WORD driveValue;   // 84.02 in the drive before the start; the value in memory is 0
        WORD stopValue;
    };
    // Start has to save what it reads from the drive: in the first case memory holds 0 but the
    // drive 3, and 3 must come back. In the second the drive already holds 11, the start value
    // itself, so writing it back would not stop the programme and Stop writes 0 instead.
    for (const Case& c : {Case{3, 3}, Case{11, 0}}) {
        SCOPED_TRACE(c.driveValue);
        m_drive.log.clear();
        m_start->driveValue = c.driveValue;
        ASSERT_TRUE(m_control.Start(m_error));
        EXPECT_TRUE(m_control.IsStarted());
        ASSERT_TRUE(m_control.Stop(m_error));
        EXPECT_EQ(c.stopValue, m_start->driveValue);
        // Start reads the old value, writes 11 and reads it back. Stop uses the saved value
        // without reading first, so it adds only its write and read-back.
        EXPECT_THAT(m_drive.log, ElementsAre("up 8402", "down 8402=11", "up 8402", "down 8402=" + std::to_string(c.stopValue),
                                             "up 8402"));
    }
}

TEST_F(SPRunControl, PauseTwiceResumesWithTheSavedValue) {
    m_pause->driveValue = 2;
    CSPRunCommands commands(m_control, m_prompt);
    commands.OnPause();
    EXPECT_TRUE(m_control.IsPaused());
    EXPECT_TRUE(commands.States().pauseChecked);
    // The same command toggles: a second call while paused resumes, writing back the 2 that the
    // first call read before it wrote 6.
    commands.OnPause();
    EXPECT_FALSE(commands.States().pauseChecked);
    EXPECT_EQ(2, m_pause->driveValue);
    EXPECT_THAT(m_drive.log, ElementsAre("up 8403", "down 8403=6", "up 8403", "down 8403=2", "up 8403"));
}

TEST_F(SPRunControl, ResetPulsesSixAndWritesBackTheValueReadBefore) {
    struct Case {
        const char* what;
        WORD driveValue;
        int failDownloads;
        // With 1 here and 1 in failUploads, the read before the pulse succeeds, the read-back
        // after it fails, and the last read succeeds again.
        int passUploads;
        int failUploads;   // after passUploads
        bool reset;
        std::vector<std::string> log;
    };
    // Once the old value is known, it is written back even when the pulse's write or read-back
    // fails. A failed write still shows in the log because the parameter logs before it fails. If
    // the first read fails there is no value to restore, so nothing may be written.
    const Case cases[] = {
        {"a pulse", 2, 0, 0, 0, true, {"up 8404", "down 8404=6", "up 8404", "down 8404=2", "up 8404"}},
        {"a pulse from 6", 6, 0, 0, 0, true, {"up 8404", "down 8404=6", "up 8404", "down 8404=6", "up 8404"}},
        {"the pulse's write fails", 2, 1, 0, 0, false, {"up 8404", "down 8404=6", "up 8404", "down 8404=2", "up 8404"}},
        {"the pulse's read-back fails", 2, 0, 1, 1, false,
         {"up 8404", "down 8404=6", "up 8404", "down 8404=2", "up 8404"}},
        {"nothing read", 2, 0, 0, 1, false, {"up 8404"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_drive.log.clear();
        m_reset->driveValue = c.driveValue;
        m_reset->failDownloads = c.failDownloads;
        m_reset->passUploads = c.passUploads;
        m_reset->failUploads = c.failUploads;
        // A fresh string for each case, since the last check expects an error text exactly when
        // Reset fails.
        CString error;
        EXPECT_EQ(c.reset, m_control.Reset(error));
        EXPECT_EQ(c.log, m_drive.log);
        EXPECT_EQ(c.driveValue, m_reset->driveValue);   // never left held at 6
        EXPECT_EQ(c.reset, error.IsEmpty());
    }
}

TEST_F(SPRunControl, ForceStateChecksTheNumberAndWritesIt) {
    ASSERT_TRUE(m_control.ForceState(m_prompt, L"16", m_error));
    EXPECT_EQ(16, m_force->driveValue);
    // Both neighbours of the range are refused before any transfer: the drive keeps 16, and the
    // log below holds only the first call's write and read-back.
    EXPECT_FALSE(m_control.ForceState(m_prompt, L"0", m_error));
    EXPECT_FALSE(m_control.ForceState(m_prompt, L"17", m_error));
    EXPECT_EQ(16, m_force->driveValue);
    ASSERT_EQ(2u, m_prompt.boxes.size());
    EXPECT_EQ(CString(L"For parameter 8405 PARAM 8405, 0 is outside its limits. Please enter a number from 1 to 16."),
              m_prompt.boxes[0].text);
    EXPECT_THAT(m_drive.log, ElementsAre("down 8405=16", "up 8405"));
}

TEST_F(SPRunControl, OfflineNothingIsSentAndStopAndResumeOnlyChangeTheValueInMemory) {
    // Started and paused while online, so that Resume and Stop have saved values to work with once
    // the tool is offline.
    ASSERT_TRUE(m_control.Start(m_error));
    ASSERT_TRUE(m_control.Pause(m_error));
    m_drive.log.clear();
    SetOnline(false);
    EXPECT_FALSE(m_control.Start(m_error));
    EXPECT_FALSE(m_control.Pause(m_error));
    EXPECT_FALSE(m_control.Reset(m_error));
    EXPECT_FALSE(m_control.ForceState(m_prompt, L"3", m_error));
    EXPECT_FALSE(m_control.Resume(m_error));
    EXPECT_FALSE(m_control.Stop(m_error));
    EXPECT_THAT(m_drive.log, IsEmpty());
    EXPECT_FALSE(m_control.IsStarted());
    EXPECT_FALSE(m_control.IsPaused());
    // Only a download changes the drive value, so the drive still holds 11 although the control no
    // longer counts as started.
    EXPECT_EQ(11, m_start->driveValue);
}

TEST_F(SPRunControl, MissingParametersAreReportedOnceAndTheirCommandsFailQuietly) {
    ScriptedDrive drive;
    drive.Add(8402);
    CSPRunControl control(m_tool);
    control.SetTarget(&drive);
    control.SetParameterNumbers(L"8404", L"8402", L"8403", L"8405");
    EXPECT_FALSE(control.BindParameters());
    // The errors follow the order of the numbers given to SetParameterNumbers; 8402 exists in this
    // drive and is left out.
    EXPECT_THAT(Errors(), ElementsAre(Text(sptext::kParameterNotFound, L"REPLACE", L"8404"),
                                      Text(sptext::kParameterNotFound, L"REPLACE", L"8403"),
                                      Text(sptext::kParameterNotFound, L"REPLACE", L"8405")));
    CErrorStorage::ClearErrorArray();
    CSPRunCommands commands(control, m_prompt);
    commands.OnReset();
    commands.OnPause();
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
    EXPECT_TRUE(commands.States().startEnabled);

    // A drive without a parameter set is not a binding error, unlike a set that lacks some of the
    // parameters.
    drive.hasParameterSet = false;
    CSPRunControl unbound(m_tool);
    unbound.SetTarget(&drive);
    EXPECT_TRUE(unbound.BindParameters());
}

TEST_F(SPRunControl, TheCommandsFollowTheirEnableRulesAndForceOnlyAPausedStartedProgramme) {
    CSPRunCommands commands(m_control, m_prompt);
    struct Step {
        const char* what;
        void (CSPRunCommands::*command)();
        SPRunCommandStates states;   // start, stop, pause, pause checked, reset, force
    };
    // The steps build on each other, so their order matters: each starts from the state the one
    // before it left.
    const Step steps[] = {
        {"start", &CSPRunCommands::OnStart, {false, true, true, false, true, false}},
        {"start again does nothing", &CSPRunCommands::OnStart, {false, true, true, false, true, false}},
        {"pause", &CSPRunCommands::OnPause, {false, true, true, true, true, true}},
        {"resume", &CSPRunCommands::OnPause, {false, true, true, false, true, false}},
        {"stop", &CSPRunCommands::OnStop, {true, false, true, false, true, false}},
        {"stop again does nothing", &CSPRunCommands::OnStop, {true, false, true, false, true, false}},
    };
    std::size_t transfers = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (commands.*step.command)();
        EXPECT_EQ(step.states, commands.States());
        // The wording of a step decides its check: one named "does nothing" must leave the log's
        // length unchanged, any other must make it grow.
        const bool nothing = std::string(step.what).find("does nothing") != std::string::npos;
        EXPECT_EQ(nothing, m_drive.log.size() == transfers);
        transfers = m_drive.log.size();
    }

    // Started but not paused: Force State writes nothing, even while the flag
    // still shows it allowed from an earlier recomputation.
    commands.OnStart();
    commands.OnPause();
    ASSERT_TRUE(commands.IsForceStateAllowed());
    // While the bar is hidden the flag is not recomputed, so it stays true through the resume
    // below and no longer matches the programme's state.
    commands.SetForceStateBarShown(false);
    commands.OnPause();
    EXPECT_TRUE(commands.States().forceStateEnabled);
    m_drive.log.clear();
    commands.OnForceState(true, 4);
    EXPECT_THAT(m_drive.log, IsEmpty());
    commands.OnPause();
    commands.OnForceState(false, 4);
    commands.OnForceState(true, 4);
    // The index counts from 0, so index 4 writes state 5.
    EXPECT_EQ(5, m_force->driveValue);

    SetOnline(false);
    // Offline every command is disabled, but the force flag keeps its old value until the bar is
    // shown and the flag updated.
    EXPECT_EQ((SPRunCommandStates{false, false, false, false, false, true}), commands.States());
    commands.SetForceStateBarShown(true);
    commands.UpdateForceStateAvailability();
    EXPECT_FALSE(commands.States().forceStateEnabled);
}

TEST_F(SPRunControl, AFailedCommandShowsItsErrorInTheWarningsList) {
    CSPRunCommands commands(m_control, m_prompt);
    m_start->failDownloads = 1;
    commands.OnStart();
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"download of 8402 failed")));
}

class SPStatusBar : public SPToolTest {
protected:
    ScriptedDrive m_drive;
    FakeControl m_label, m_value;
    FakeTimer m_timer;
    RecordingPrompt m_prompt;
    // Declared last, because it is built with the controls, timer and prompt above and must be
    // destroyed before them.
    CSPStatusBar m_bar{&m_label, &m_value, m_timer, m_tool, m_prompt};
};

TEST_F(SPStatusBar, TheBarShowsTheStatusOnlineAndGreysOutOffline) {
    ScriptedParameter* status = m_drive.Add(167, 1, 4);
    m_bar.SetStatusParameter(status);
    // The first parameter set stays; a later call does not replace it.
    m_bar.SetStatusParameter(m_drive.Add(168));
    EXPECT_EQ(status, m_bar.GetStatusParameter());
    m_bar.StartUpdates(std::nullopt);
    EXPECT_EQ(CSPStatusBar::kDefaultUpdateRate, m_timer.period);

    m_value.text = L"old";
    m_bar.OnTimer();
    EXPECT_FALSE(m_label.enabled);
    EXPECT_FALSE(m_value.enabled);
    EXPECT_EQ(CString(), m_value.text);
    EXPECT_THAT(m_drive.log, IsEmpty());

    SetOnline(true);
    m_bar.OnTimer();
    EXPECT_TRUE(m_label.enabled);
    EXPECT_TRUE(m_value.enabled);
    // The read succeeds, but a parameter made by Add has no value list, so there is no status text
    // to show.
    EXPECT_EQ(Text(sptext::kNoValueText), m_value.text);
    EXPECT_THAT(m_drive.log, ElementsAre("up 167"));
    EXPECT_TRUE(m_bar.IsTimerRunning());
    m_bar.DestroyWindow();
    EXPECT_FALSE(m_timer.period);
    EXPECT_FALSE(m_bar.IsTimerRunning());
}

TEST_F(SPStatusBar, AFailedReadStopsTheRefreshAndShowsTheError) {
    ScriptedParameter* status = m_drive.Add(167, 1, 4);
    m_bar.SetStatusParameter(status);
    m_bar.StartUpdates(WORD{500});
    EXPECT_EQ(500u, m_timer.period);
    SetOnline(true);
    m_value.text = L"RUNNING";
    // A single failed read is enough to stop the timer.
    status->failUploads = 1;
    m_bar.OnTimer();
    EXPECT_FALSE(m_timer.period);
    EXPECT_FALSE(m_bar.IsTimerRunning());
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"upload of 167 failed")));
    EXPECT_EQ(Text(sptext::kStateUnknownText), m_value.text) << "the last text is not shown as current";
}

// A failed read of the active state elsewhere makes the value say unknown until
// the bar's next read; offline the bar stays empty.
TEST_F(SPStatusBar, AStateNotReadIsShownUnknownUntilTheNextRead) {
    ScriptedParameter* status = m_drive.Add(167, 1, 4);
    m_bar.SetStatusParameter(status);
    m_bar.StartUpdates(WORD{500});
    // Emptied by hand, as no offline refresh has run yet, to show that the unknown text is not
    // written while offline.
    m_value.text = L"";
    m_bar.ShowStateUnknown();
    EXPECT_EQ(CString(), m_value.text) << "offline";
    SetOnline(true);
    m_value.text = L"RUNNING";
    m_bar.ShowStateUnknown();
    EXPECT_EQ(Text(sptext::kStateUnknownText), m_value.text);
    m_bar.OnTimer();
    EXPECT_EQ(Text(sptext::kNoValueText), m_value.text);
}

// Back online, a bar that a failed read stopped refreshes again at its period;
// one that never started, whose window went (its drive with it) or that has no
// status parameter stays as it is.
TEST_F(SPStatusBar, BackOnlineABarStoppedByAFailedReadRefreshesAgain) {
    ScriptedParameter* status = m_drive.Add(167, 1, 4);
    m_bar.SetStatusParameter(status);
    m_bar.ResumeUpdates();
    EXPECT_FALSE(m_bar.IsTimerRunning()) << "not started yet";
    m_bar.StartUpdates(WORD{500});
    m_bar.ResumeUpdates();
    EXPECT_EQ(1, m_timer.starts) << "a running bar is left alone";
    SetOnline(true);
    status->failUploads = 1;
    m_bar.OnTimer();
    ASSERT_FALSE(m_bar.IsTimerRunning());
    m_bar.ResumeUpdates();
    EXPECT_TRUE(m_bar.IsTimerRunning());
    // The period given to StartUpdates survives the stop, so resuming does not fall back to the
    // default rate.
    EXPECT_EQ(500u, m_timer.period);
    m_bar.OnTimer();
    EXPECT_EQ(Text(sptext::kNoValueText), m_value.text);
    m_bar.DestroyWindow();
    m_bar.ResumeUpdates();
    EXPECT_FALSE(m_bar.IsTimerRunning()) << "its window went";

    // Shares the controls and timer with m_bar, which is already stopped. The tool is still online
    // here, so its first refresh tries to read, fails for want of a parameter and stops it.
    CSPStatusBar without{&m_label, &m_value, m_timer, m_tool, m_prompt};
    without.StartUpdates(std::nullopt);
    without.OnTimer();
    ASSERT_FALSE(without.IsTimerRunning());
    without.ResumeUpdates();
    EXPECT_FALSE(without.IsTimerRunning()) << "without 01.67 every read fails";
}

TEST_F(SPStatusBar, WithoutTheStatusParameterTheFirstOnlineRefreshShowsTheStoredErrors) {
    CParameter* missing = nullptr;
    // The drive is empty, so the search fails and stores the not-found error that the first online
    // refresh shows.
    SPFindParameter(SPGetRootGroup(&m_drive), missing, L"0167");
    m_bar.SetStatusParameter(missing);
    m_bar.StartUpdates(std::nullopt);
    SetOnline(true);
    m_bar.OnTimer();
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(Text(sptext::kParameterNotFound, L"REPLACE", L"0167")));
    EXPECT_FALSE(m_bar.IsTimerRunning());
}
