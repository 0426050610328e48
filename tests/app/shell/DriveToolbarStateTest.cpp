// The drive control buttons for each control mode, drive type and drive family,
// as the drive's picture shows the drive, and the enabled state the frame's
// update rule gives the commands.
#include <gtest/gtest.h>

#include "CommandIds.h"
#include "DriveToolbarState.h"
#include "PictureFacts.h"

namespace {

using namespace DriveToolbar;

// One letter per button of the drive control toolbar, the reference toolbar and
// the bar: L Local Mode, A Auto, R Reset, S Start, T Stop, F Forward, V Reverse,
// N Contactor On, O Contactor Off, E Set Reference, P Run Step Function, D edit,
// X spin. A letter in `shown`/`enabled`/`checked` means the flag is set.
constexpr char kLetters[kButtonCount + 1] = "LARSTFVNOEPDX";

// The pointer to member picks the flag, so one helper serves `visible`, `enabled` and `checked`.
// Letters come out in button order whatever the state, so an expected string has to keep the order
// of `kLetters`: with Local Mode and Reset enabled the result is "LR", and a row that says "RL"
// would fail.
std::string Flags(const State& s, bool ButtonState::*flag) {
    std::string letters;
    // A letter's place in `kLetters` is its button's index in `State::buttons`; a button added or
    // moved there needs its letter added or moved too, or the rows speak of the wrong button.
    for (int b = 0; b < kButtonCount; ++b)
        if (s.buttons[b].*flag) letters += kLetters[b];
    return letters;
}

TEST(DriveToolbarState, ModeTypeAndFamilyDecideEveryButton) {
    // Modes are plain numbers here: 0 no control, 1 remote, 2 local. Types are 1 for AC and 2 for
    // DC; 0 stands for an unknown type, which gets the DC buttons but not the enabled Reset of a
    // DC drive in remote control.
    struct Case {
        const char* what;
        int mode, type;
        // Filled by position, and flags left out keep their defaults: `{true, false, true}` sets
        // the first and the third, which marks the SAP drive. A flag inserted into `ActiveDrive`
        // shifts the meaning of these rows.
        ActiveDrive drive;
        const char* shown;
        // Not a subset of `shown`: the row "AC, local" enables A, N and O although the drive type
        // hides them. Whoever uses the enabled flag has to look at the visible one as well, as the
        // hidden contactor's row in the command test below expects.
        const char* enabled;
        const char* checked;
    } cases[] = {
        {"AC, no control", 0, 1, {}, "LRSTFVEPDX", "", ""},
        {"AC, remote", 1, 1, {true}, "LRSTFVEPDX", "L", ""},
        {"AC SAP drive, remote", 1, 1, {true, false, true}, "LRSTFVEPDX", "LR", ""},
        {"AC, local", 2, 1, {true}, "LRSTFVEPDX", "LARSTFVNOEPDX", "L"},
        {"DC, no control", 0, 2, {true}, "LRSTNOEPDX", "", ""},
        {"DC, remote", 1, 2, {true}, "LRSTNOEPDX", "LR", ""},
        {"DC, local", 2, 2, {true}, "LRSTNOEPDX", "LARSTFVNOEPDX", "L"},
        {"unknown type shown as DC, but Reset is for DC drives only", 1, 0, {true}, "LRSTNOEPDX", "L", ""},
        {"unsupported large drive passed as local", 2, 1, {true, true}, "LRSTFVEPDX", "", ""},
        {"extended status, remote", 1, 1, {true, false, true, false, true}, "LRSTFVEPDX", "LREDX", ""},
        {"HVAC online, remote", 1, 1, {true, false, false, true, false, true}, "ARSTFVEPDX", "LARST", "A"},
        {"HVAC online, local", 2, 1, {true, false, false, true, false, true}, "ARSTFVEPDX", "LARSTFVNOP", "L"},
        {"HVAC offline, no control", 0, 1, {true, false, false, true}, "ARSTFVEPDX", "", "A"},
        {"HVAC with extended status", 2, 1, {true, false, false, true, true, true}, "ARSTFVEPDX",
         "LARSTFVNOEPDX", "L"},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh State, so no flag is carried over from the row before.
        const State s = UpdateControlPanel(State{}, c.mode, c.type, c.drive);
        EXPECT_EQ(Flags(s, &ButtonState::visible), c.shown) << c.what;
        EXPECT_EQ(Flags(s, &ButtonState::enabled), c.enabled) << c.what;
        EXPECT_EQ(Flags(s, &ButtonState::checked), c.checked) << c.what;
    }
}

// Starting from local control, where all thirteen buttons are enabled, makes the difference
// visible: had mode 7 cleared the flags, the string would be empty instead of "LARSTFVNOEPDX".
TEST(DriveToolbarState, AModeOutsideTheThreeLeavesTheEnabledStatesAlone) {
    const State local = UpdateControlPanel(State{}, kLocal, kAC, {true});
    const State after = UpdateControlPanel(local, 7, kAC, {true});
    EXPECT_EQ(Flags(after, &ButtonState::enabled), Flags(local, &ButtonState::enabled));
    // Unlike the enabled flags, the check mark is worked out anew for mode 7, so the "L" of the
    // previous state goes.
    EXPECT_EQ(Flags(after, &ButtonState::checked), "") << "Local Mode is checked in local control only";
}

// The contexts are built by copying, so each one carries the flags its source had at that moment.
// Setting a flag on `online` after the copies were made would not reach them.
TEST(DriveToolbarState, CommandsFollowTheButtonsTheConnectionAndTheOnlineState) {
    const State local = UpdateControlPanel(State{}, kLocal, kAC, {true});
    const State remote = UpdateControlPanel(State{}, kRemote, kAC, {true});
    CommandContext online;
    online.documentWithDrive = true;
    online.online = true;
    CommandContext blocked = online;
    blocked.connectionBlocked = true;
    CommandContext offline = online;
    offline.online = false;
    // Another document's drive is held in Local; this one is offline beside it.
    CommandContext besideLocal = blocked;
    // With the copied `connectionBlocked` this makes a document that could not command its own
    // drive at all; only `otherDriveInLocal` can then be the reason for Stop being enabled.
    besideLocal.online = false;
    besideLocal.otherDriveInLocal = true;
    CommandContext sapExtended = online;
    // Set Reference is expected enabled with the `remote` state, where its button is not, so the
    // permission comes from these two flags and not from the button.
    sapExtended.sap = sapExtended.extendedStatus = true;
    CommandContext sapExtendedBlocked = sapExtended;
    sapExtendedBlocked.connectionBlocked = true;
    // No document and no online flag is set: Refresh has to follow its own button flag alone.
    CommandContext refresh;
    refresh.refreshButtonEnabled = true;
    CommandContext runFromPc;
    runFromPc.runFromPc = true;
    CommandContext runFromPcBlocked = blocked;
    runFromPcBlocked.runFromPc = true;
    // A modal window outranks both reasons for keeping Stop, the run from the PC and the drive
    // held in Local; each gets its own context so that neither can hide a failure of the other.
    CommandContext runFromPcBehindModal = runFromPc;
    runFromPcBehindModal.blockedByModal = true;
    CommandContext localBehindModal = online;
    localBehindModal.blockedByModal = true;

    struct Case {
        const char* what;
        UINT id;
        // References avoid copying the states and contexts. The rows that write `CommandContext{}`
        // rely on braced aggregate initialisation, which keeps such a temporary alive as long as
        // `cases`; with a constructor in `Case` they would dangle.
        const State& state;
        const CommandContext& context;
        // An empty optional means that the rule does not decide and the command keeps its state,
        // which is not the same as false. The default context gives nullopt for Start but true for
        // Run Step Function, which goes by its button.
        std::optional<bool> enabled;
    } cases[] = {
        {"start, local, online", Cmd::Start, local, online, true},
        {"start, remote", Cmd::Start, remote, online, false},
        {"start, offline", Cmd::Start, local, offline, false},
        {"start, connection held elsewhere", Cmd::Start, local, blocked, false},
        {"stop of the drive held in Local, from another document", Cmd::Stop, remote, besideLocal, true},
        {"only stop reaches it", Cmd::Start, local, besideLocal, false},
        {"contactor hidden on an AC drive", Cmd::ContactorOn, local, online, false},
        {"local mode, remote", Cmd::LocalMode, remote, online, true},
        {"without a drive the state is kept", Cmd::Start, local, CommandContext{}, std::nullopt},
        {"set reference follows its button", Cmd::SetReference, remote, blocked, false},
        {"reference edit follows the edit", Cmd::ReferenceEdit, local, offline, true},
        {"SAP drive with extended status", Cmd::SetReference, remote, sapExtended, true},
        {"SAP drive with extended status, blocked", Cmd::ReferenceSpin, local, sapExtendedBlocked, false},
        {"run step function follows its button", Cmd::RunStepFunction, local, CommandContext{}, true},
        {"refresh follows the application toolbar", Cmd::Refresh, local, refresh, true},
        {"stop of the drive the program runs, no drive document active", Cmd::Stop, remote, runFromPc, true},
        {"stop of the drive the program runs, connection held elsewhere", Cmd::Stop, remote, runFromPcBlocked, true},
        {"only stop follows the run", Cmd::Start, remote, runFromPcBlocked, false},
        {"stop of the drive the program runs, behind a modal window", Cmd::Stop, remote, runFromPcBehindModal, false},
        {"stop of the drive held in Local, behind a modal window", Cmd::Stop, local, localBehindModal, false},
        {"not a drive command", Cmd::Backup, local, online, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandEnabled(c.id, c.state, c.context), c.enabled) << c.what;
}

using namespace picturefacts;

// The commands show the control place the picture shows, the held mode only
// where the status reports none, and "unknown" where nothing is current; the
// Stop is never taken away by it, and a run under the PC's control gets one.
// Local Mode shows the control the program holds, which it switches.
TEST(DriveToolbarState, TheButtonsShowTheDriveAsItsPictureShowsIt) {
    // The run and the control place age separately, because the rows expect different results when
    // only the place is out of date and when every read is.
    struct Case {
        const char* what;
        int held;
        Age runAge;
        bool running;
        Age placeAge;
        // Counts only while `placeAge` is current. In the row "held local, the status reports no
        // control place" it is false, yet the buttons stay those of local control.
        bool pcControl;
        // "LAT" is what local control keeps when the picture contradicts it or knows nothing:
        // Local Mode, Auto and Stop. The last row lacks L because no control is held that Local
        // Mode could switch.
        const char* enabled;
        const char* checked;
    } cases[] = {
        {"the drive took control whose answers were lost, standing", kRemote, kCurrent, false, kCurrent, true,
         "LRSTFVNOEPDX", ""},
        {"the drive took control whose answers were lost, running", kRemote, kCurrent, true, kCurrent, true,
         "LRSTFVNOEPDX", ""},
        {"held local, the drive shows remote control: its Stop stays", kLocal, kCurrent, true, kCurrent, false, "LAT",
         "L"},
        {"held remote, the drive shows remote control", kRemote, kCurrent, true, kCurrent, false, "L", ""},
        {"held local, the status reports no control place", kLocal, kCurrent, false, kUnknown, false, "LARSTFVNOEPDX",
         "L"},
        {"held remote, the status reports no control place", kRemote, kCurrent, true, kUnknown, false, "L", ""},
        {"held remote, the control place aged, the run current", kRemote, kCurrent, true, kAged, true, "L", ""},
        {"held local, every read aged: unknown, the Stop stays", kLocal, kAged, true, kAged, true, "LAT", "L"},
        {"held remote, every read aged: unknown", kRemote, kAged, true, kAged, true, "L", ""},
        {"held local, nothing known: unknown, the Stop stays", kLocal, kUnknown, false, kUnknown, false, "LAT", "L"},
        {"held remote, nothing known", kRemote, kUnknown, true, kUnknown, true, "L", ""},
        {"no control held, the drive runs under the PC's control", kNoControl, kCurrent, true, kCurrent, true,
         "RSTFVNOEPDX", ""},
    };
    const ActiveDrive drive{true};
    for (const Case& c : cases) {
        const Shown shown = ShownOf(PictureOf(c.runAge, c.running, c.placeAge, c.pcControl), kNow, kMaxAge);
        // The state for the held mode comes first, since `FollowPicture` starts from it and
        // adjusts it to the picture.
        const State held = UpdateControlPanel(State{}, c.held, kAC, drive);
        const State s = FollowPicture(held, c.held, kAC, drive, shown);
        EXPECT_EQ(Flags(s, &ButtonState::enabled), c.enabled) << c.what;
        EXPECT_EQ(Flags(s, &ButtonState::checked), c.checked) << c.what;
        // The picture may change what can be pressed, not which buttons exist: the visible set has
        // to equal that of the held state.
        EXPECT_EQ(Flags(s, &ButtonState::visible), Flags(held, &ButtonState::visible)) << c.what;
    }
}

} // namespace
