// The drive commands without windows: which confirmation each asks, what it does
// to the drive of each kind, and what the windows around are told, in order.
#include <gtest/gtest.h>

#include <functional>

#include "CDriveCommands.h"
#include "CErrorStorage.h"
#include "FakeTarget.h"
#include "GuiTestSupport.h"
#include "IDriveCommandHost.h"

namespace {

using fake::Joined;
using fake::Log;

// Records what the commands ask of the windows into the drive's log.
class RecordingHost : public IDriveCommandHost {
public:
    // The log is borrowed, not copied: the fake drive is given the same one, so the calls to the
    // drive and to the windows stand in it in the order they happened. It has to outlive the host.
    explicit RecordingHost(Log& log) : m_log(log) {}
    // These public fields are the answers the windows give, and a case changes them in its setUp
    // before the command runs. The defaults stand for a user who says yes, a control bar that is
    // there in raw value mode, and a typed reference that is a number.
    bool confirm = true;
    bool controlBar = true;
    bool textMode = false;
    // The text and the raw value differ on purpose of the check: "SetReferenceStringValue 12.5" or
    // "SetReference 123" in the log tells which of the two the command read.
    CString typedText = L"12.5";
    WORD typedValue = 123;
    bool typedIsNumber = true;

    // The question's number is logged before the answer is given, so a refused command still
    // leaves its entry: with confirm false, Start ends at "confirm 183".
    bool ConfirmAction(UINT question) override {
        Note("confirm " + std::to_string(question));
        return confirm;
    }
    // The second number is the type of the drive. In the expected logs the first is 2 after local
    // control was taken and 1 where the drive is shown in remote control, as in "panel 2/1" and
    // "panel 1/1".
    void UpdateControlPanel(int mode, int type) override {
        Note("panel " + std::to_string(mode) + "/" + std::to_string(type));
    }
    // The drive passed in is not logged, so the entry proves when the status is read, not for
    // which drive.
    void ReadStatus(CTarget*) override { Note("status"); }
    void ShowControlMode(bool remote) override { Note(remote ? "shows remote" : "shows local"); }
    // This query and the next three leave no entry, so the commands may ask them in another order
    // or more often without changing an expected log.
    bool HasControlBar() override { return controlBar; }
    bool IsReferenceTextMode() override { return textMode; }
    CString ReferenceText() override { return typedText; }
    WORD ReferenceValue() override { return typedValue; }
    // Only a refusal is logged. A number that passes leaves no trace, which is why the log of a
    // raw reference begins with "confirm 186"; a refused one ends before that question.
    bool CheckTypedReference() override {
        if (!typedIsNumber) Note("refuses the typed reference");
        return typedIsNumber;
    }
    // The value is left out, so the expected logs fix only that the reference is shown after
    // UploadReference, not what is shown.
    void ShowReference(WORD) override { Note("shows reference"); }
    void Tell(const CString& text, UINT) override { Note("tells " + text.ToUtf8()); }
    // The arguments become suffixes of a single entry: no drive and useStored true give "step
    // dialog without drive, stored step", while a drive and false give plain "step dialog".
    void EditStepFunction(CTarget* drive, bool useStored) override {
        Note(std::string("step dialog") + (drive ? "" : " without drive") + (useStored ? ", stored step" : ""));
    }
    // Counted instead of logged: each switch on adds one and each switch off takes one away, so
    // nested pairs also end at 0. A path that returns without switching off leaves 1.
    void SetWaitCursor(bool on) override { m_waiting += on ? 1 : -1; }
    void DriveStarted(const CCommandOutcome::Look&) override { Note("started"); }
    void DriveStopped(CControlPanel::StopOutcome outcome) override {
        // The outcome's numeric value is the index, so the words must keep the order of
        // CControlPanel::StopOutcome, and a new outcome needs its word here.
        static const char* const kOutcomes[] = {"none", "stopped", "taken", "not confirmed", "not sent", "remote"};
        Note(std::string("stop ") + kOutcomes[static_cast<int>(outcome)]);
    }
    bool takeControlAndStop = false;
    // No expected log holds this entry, so a command that made the offer in one of these cases
    // would fail it.
    bool OfferTakeControlAndStop(CTarget&, UINT) override {
        Note("offers take control and stop");
        return takeControlAndStop;
    }
    // Shares the prefix "tells " with Tell, but builds its text from the two enums: command 0 with
    // result 2 reads "tells Start remote".
    void CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) override {
        // Both tables are indexed by the enums' numeric values, so a reordered or added enumerator
        // has to be followed here.
        static const char* const kCommands[] = {"Start", "Stop", "Forward", "Reverse", "Reset", "local control"};
        static const char* const kResults[] = {"done", "under way", "remote", "not done", "unknown", "not sent"};
        Note(std::string("tells ") + kCommands[static_cast<int>(command)] + " " + kResults[static_cast<int>(result)]);
    }
    void DriveHandedBack() override { Note("handed back"); }
    // Expected after each Start that was sent, even one the drive ignored, and after local control
    // is taken, but not when it is given back.
    void StopWithdrawn() override { Note("stop withdrawn"); }
    int Waiting() const { return m_waiting; }

private:
    // Each call adds one entry. The expected strings separate entries with a comma and a space,
    // and a text may hold a comma itself, so a comma does not always mark a new entry.
    void Note(const std::string& what) { m_log.push_back(what); }
    Log& m_log;
    int m_waiting = 0;
};

using Command = void (CDriveCommands::*)(const CDriveCommands::Drive&);

} // namespace

// Each row runs one command on one drive and compares the whole log, so an extra, missing or
// swapped call fails the row just as a wrong one does.
TEST(DriveCommands, EachCommandAsksDrivesAndReports) {
    // The expected strings hold whole English messages, such as the one about the open wizard, so
    // the texts are set before the first case and stay until the test ends.
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* what;
        Command command;
        // 1 in the AC cases and 2 in the DC ones. It goes both to the fake drive and to the
        // command, so the two agree.
        int type;
        // May be null, which leaves the drive and the host at their defaults.
        std::function<void(fake::Target&, RecordingHost&)> setUp;
        const char* expected;
        // Last and with a default, so that rows can leave it out; the rows are filled by position,
        // and a member put before it would shift them.
        bool wizardOpen = false;
    } cases[] = {
        {"Start", &CDriveCommands::OnStart, 1, nullptr,
         "confirm 183, Start, UpdateDriveStatus, status, stop withdrawn, started"},
        // What the status after a command shows is told where it is not what was asked for.
        // A Start replaces a Stop that stands, whatever the drive made of it.
        {"Start of a drive under its remote control", &CDriveCommands::OnStart, 1,
         [](auto& t, auto&) { t.ignoresCommands = true; },
         "confirm 183, Start, UpdateDriveStatus, panel 1/1, shows remote, status, stop withdrawn, tells Start remote"},
        {"Start of a drive in local control that does not start", &CDriveCommands::OnStart, 1,
         [](auto& t, auto&) { t.ignoresCommands = t.local = true; },
         "confirm 183, Start, UpdateDriveStatus, status, stop withdrawn, tells Start not done"},
        {"Start whose status cannot be read after it", &CDriveCommands::OnStart, 1,
         [](auto& t, auto&) { t.statusReads = false; },
         "confirm 183, Start, UpdateDriveStatus, status, stop withdrawn, started, tells Start unknown"},
        {"Start refused", &CDriveCommands::OnStart, 1, [](auto&, auto& h) { h.confirm = false; }, "confirm 183"},
        {"Start of the HVAC family takes Hand control first", &CDriveCommands::OnStart, 1,
         [](auto& t, auto&) { t.hvac = true; },
         "confirm 183, SetLocalMode, Start, panel 2/1, UpdateDriveStatus, status, stop withdrawn, started"},
        // The wizard was started on a drive in remote control: Hand is not taken while it runs.
        {"Start of the HVAC family while a wizard runs", &CDriveCommands::OnStart, 1,
         [](auto& t, auto&) { t.hvac = true; },
         "confirm 183, tells A wizard is open on the drive, which it was started on in remote control: local "
         "control is not taken while it runs. Close the wizard first.",
         true},
        {"Stop, the drive seen stopped", &CDriveCommands::OnStop, 1, nullptr,
         "confirm 184, Stop, status, stop stopped"},
        {"Stop of a drive still seen running: not confirmed, not read again", &CDriveCommands::OnStop, 1,
         [](auto& t, auto&) { t.running = true; }, "confirm 184, Stop, stop not confirmed"},
        // The stop command first, Hand control after it.
        {"Stop of the HVAC family", &CDriveCommands::OnStop, 1, [](auto& t, auto&) { t.hvac = true; },
         "confirm 184, Stop, SetLocalMode, panel 2/1, status, stop stopped"},
        {"Stop of an HVAC DC drive leaves the toolbar", &CDriveCommands::OnStop, 2,
         [](auto& t, auto&) { t.hvac = true; }, "confirm 184, Stop, SetLocalMode, status, stop stopped"},
        {"Reset", &CDriveCommands::OnReset, 2, nullptr, "confirm 185, Reset, UpdateDriveStatus, status"},
        {"Reset of a fault that stays", &CDriveCommands::OnReset, 2,
         [](auto& t, auto&) { t.fault = t.ignoresCommands = t.local = true; },
         "confirm 185, Reset, UpdateDriveStatus, status, tells Reset not done"},
        {"Forward", &CDriveCommands::OnForward, 1, nullptr, "confirm 186, Forward, UpdateDriveStatus, status"},
        {"Forward on a DC drive does nothing after the question", &CDriveCommands::OnForward, 2, nullptr,
         "confirm 186"},
        {"Reverse", &CDriveCommands::OnReverse, 1, nullptr, "confirm 186, Reverse, UpdateDriveStatus, status"},
        {"Reverse of a running drive under its remote control", &CDriveCommands::OnReverse, 1,
         [](auto& t, auto&) { t.ignoresCommands = t.running = true; },
         "confirm 186, Reverse, UpdateDriveStatus, panel 1/1, shows remote, status, tells Reverse remote"},
        {"Contactor Off of a SAP DC drive opens it", &CDriveCommands::OnContactorOff, 2,
         [](auto& t, auto&) { t.sap = true; }, "confirm 184, OpenContactor, status"},
        {"Contactor Off of a register DC drive", &CDriveCommands::OnContactorOff, 2, nullptr,
         "confirm 184, CloseContactor, status"},
        {"Contactor Off of an AC drive asks nothing", &CDriveCommands::OnContactorOff, 1, nullptr, ""},
        {"Contactor On of a SAP DC drive closes it", &CDriveCommands::OnContactorOn, 2,
         [](auto& t, auto&) { t.sap = true; }, "CloseContactor, status"},
        {"Contactor On of a register DC drive", &CDriveCommands::OnContactorOn, 2, nullptr, "OpenContactor, status"},
        {"Contactor On of an AC drive", &CDriveCommands::OnContactorOn, 1, nullptr, ""},
        {"Set Reference as a raw value", &CDriveCommands::OnSetReference, 1, nullptr,
         "confirm 186, SetReference 123, status"},
        // The bar keeps the typed reference: the actual one has not followed it yet.
        {"Set Reference of a SAP drive as text", &CDriveCommands::OnSetReference, 1,
         [](auto& t, auto&) { t.sap = true; }, "confirm 186, SetReferenceStringValue 12.5, UploadReference, status"},
        {"Set Reference in the bar's text mode", &CDriveCommands::OnSetReference, 1,
         [](auto&, auto& h) { h.textMode = true; },
         "confirm 186, SetReferenceStringValue 12.5, UploadReference, status"},
        {"a typed reference that is no number: no question, nothing sent", &CDriveCommands::OnSetReference, 1,
         [](auto&, auto& h) { h.typedIsNumber = false; }, "refuses the typed reference"},
        {"the same as text", &CDriveCommands::OnSetReference, 1,
         [](auto& t, auto& h) {
             // A SAP drive takes its reference as text. With the row before, which is refused on
             // the raw value path, this shows that the check guards both paths.
             t.sap = true;
             h.typedIsNumber = false;
         },
         "refuses the typed reference"},
        {"Set Reference without the bar", &CDriveCommands::OnSetReference, 1,
         [](auto&, auto& h) { h.controlBar = false; }, "confirm 186"},
        {"Run Step Function", &CDriveCommands::OnRunStepFunction, 1, nullptr, "confirm 186, RunStepFunction"},
        {"a step function already running", &CDriveCommands::OnRunStepFunction, 1,
         [](auto& t, auto&) { t.stepRefused = true; },
         "confirm 186, RunStepFunction, tells Could not start step function. Another step function running?"},
        {"a step past the drive's limits", &CDriveCommands::OnRunStepFunction, 1,
         [](auto& t, auto&) {
             // The drive refuses the step in both this row and the one before. Here a reason is
             // already stored, and the command tells that reason in place of its general message.
             t.stepRefused = true;
             CErrorStorage::AddError(L"The stepped reference 500.1 is outside the drive's limits, 0 to 500 Hz.");
         },
         "confirm 186, RunStepFunction, tells The stepped reference 500.1 is outside the drive's limits, 0 to 500 "
         "Hz."},
        {"Step Function Settings", &CDriveCommands::OnStepFunctionSettings, 1, nullptr, "step dialog"},
        {"Local Mode from remote control", &CDriveCommands::OnLocalMode, 1, nullptr,
         "UpdateDriveStatus, SetLocalMode, stop withdrawn, UpdateDriveStatus, UpdateDriveStatus, panel 2/1, shows "
         "local, "
         "UploadReference, shows reference"},
        {"Local Mode while a wizard runs: refused, nothing sent", &CDriveCommands::OnLocalMode, 1, nullptr,
         "UpdateDriveStatus, tells A wizard is open on the drive, which it was started on in remote control: local "
         "control is not taken while it runs. Close the wizard first.",
         true},
        {"Local Mode from local control gives it back", &CDriveCommands::OnLocalMode, 2,
         [](auto& t, auto&) { t.local = true; },
         "UpdateDriveStatus, SetRemoteMode, UpdateDriveStatus, handed back, shows remote, panel 1/2, UploadReference, "
         "shows reference"},
        {"Auto of the HVAC family in Auto does nothing more", &CDriveCommands::OnLocalMode, 1,
         [](auto& t, auto&) { t.hvac = true; }, "UpdateDriveStatus"},
        {"Auto of the HVAC family in Hand control", &CDriveCommands::OnLocalMode, 1,
         [](auto& t, auto&) { t.hvac = t.local = true; },
         "UpdateDriveStatus, SetRemoteMode, UpdateDriveStatus, handed back, shows remote, panel 1/1, UploadReference, "
         "shows reference"},
    };
    for (const Case& c : cases) {
        // Log, drive and host are new for each case, so a flag set by one setUp cannot reach the
        // next. The log comes first because the others are built on it and must be destroyed
        // before it.
        Log log;
        fake::Target drive(log, c.type);
        RecordingHost host(log);
        // Calling an empty std::function throws, and many rows have none.
        if (c.setUp) c.setUp(drive, host);
        CDriveCommands commands(host);
        (commands.*c.command)({&drive, c.type, false, c.wizardOpen});
        // A mismatch does not end the loop, so one run shows every failing row, each named by its
        // text.
        EXPECT_EQ(Joined(log), c.expected) << c.what;
        // Checked for the early exits too, such as a refused question or an open wizard.
        EXPECT_EQ(host.Waiting(), 0) << c.what << ": the wait cursor ends";
    }
}

// The commands differ in what comes first: Start, Stop, Reset and Forward ask before they look for
// a drive, while Run Step Function and Set Reference, which ask 186 when there is one, stay silent
// here. The settings dialog opens even without a drive.
TEST(DriveCommands, WithoutADriveNothingHappensBeyondTheQuestion) {
    struct Case {
        Command command;
        const char* expected;
    } cases[] = {
        {&CDriveCommands::OnStart, "confirm 183"},
        {&CDriveCommands::OnStop, "confirm 184"},
        {&CDriveCommands::OnReset, "confirm 185"},
        {&CDriveCommands::OnForward, "confirm 186"},
        {&CDriveCommands::OnRunStepFunction, ""},
        {&CDriveCommands::OnSetReference, ""},
        {&CDriveCommands::OnContactorOff, ""},
        {&CDriveCommands::OnLocalMode, ""},
        {&CDriveCommands::OnStepFunctionSettings, "step dialog without drive, stored step"},
    };
    for (const Case& c : cases) {
        Log log;
        // The host keeps its defaults and answers yes, so a log that ends at "confirm 183" ends
        // there for want of a drive, not because the user refused.
        RecordingHost host(log);
        CDriveCommands commands(host);
        (commands.*c.command)({nullptr, 1, true});
        // With no fake drive in this test, the entries come from the host alone.
        EXPECT_EQ(Joined(log), c.expected);
    }
}
