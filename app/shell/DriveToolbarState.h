#pragma once
// Which drive control buttons the user can reach and how they look: the rules of
// UpdateControlPanel (from the drive's control mode, type and properties) and of
// the frame's update rule for the drive commands, as pure functions. The main
// frame keeps the state and binds it to its QActions and controls.
//
// The buttons show the drive as its picture (CDrivePicture) shows it now: the
// control place and the run the status reads saw within the age a window
// accepts decide the commands the drive is given; the control mode the program
// holds counts only where the drive's status reports no control place, and
// for Local Mode itself, which switches it. Where the picture has nothing
// current the commands show the drive unknown (no control), except the Stop:
// nothing the program does not know takes it away.
#include <array>
#include <optional>

#include "CDrivePicture.h"
#include "WinTypes.h"

namespace DriveToolbar {

// Control modes passed by the callers.
constexpr int kNoControl = 0;
constexpr int kRemote = 1;
constexpr int kLocal = 2;
// Drive types; every type other than AC is treated like DC.
constexpr int kAC = 1;
constexpr int kDC = 2;

enum Button {
    LocalMode, Auto, Reset, Start, Stop, Forward, Reverse, ContactorOn, ContactorOff,   // drive control toolbar
    SetReference, RunStepFunction,                                                      // reference toolbar
    ReferenceEdit, ReferenceSpin,                                                       // drive control bar
    kButtonCount
};

struct ButtonState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

struct State {
    std::array<ButtonState, kButtonCount> buttons{};
    ButtonState& operator[](Button b) { return buttons[b]; }
    const ButtonState& operator[](Button b) const { return buttons[b]; }
};

// What the rules read of the active document's drive; all false without one.
struct ActiveDrive {
    bool present = false;
    bool unsupportedLargeDrive = false;   // a large drive with an unsupported application
    bool sap = false;
    bool hvac = false;
    bool extendedStatus = false;
    bool online = false;                  // the document is online
};

// The state after UpdateControlPanel(mode, type): every state the rules reach
// is rewritten, the others keep what `previous` had.
State UpdateControlPanel(State previous, int mode, int type, const ActiveDrive& drive);

// What the drive's picture shows now; none where it holds nothing current.
struct Shown {
    std::optional<bool> pcControl;
    std::optional<bool> running;
};
Shown ShownOf(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
              CDrivePicture::Clock::duration maxAge);

// The control mode the buttons show: the control place the picture shows;
// where the status is current but reports no control place, the mode the
// program holds; where nothing is current, no control (a mode outside the
// three stays so).
int ShownMode(int heldMode, const Shown& shown);

// The buttons as the picture shows the drive: UpdateControlPanel of the shown
// mode. `held` is the state of the held mode (UpdateControlPanel(heldMode)):
// Local Mode and Auto keep it (they switch the control the program holds), and
// so does its Stop, whatever the picture shows.
State FollowPicture(const State& held, int heldMode, int type, const ActiveDrive& drive, const Shown& shown);

// What the frame's update rule reads besides the toolbar state.
struct CommandContext {
    bool documentWithDrive = false;   // an active document that has a drive
    bool extendedStatus = false;
    bool hvac = false;
    bool sap = false;
    bool connectionBlocked = false;   // another document holds the connection
    bool otherDriveInLocal = false;   // and the program holds that document's drive in Local
    bool online = false;
    bool refreshButtonEnabled = false;   // the application toolbar's Refresh button
    bool runFromPc = false;              // the program runs a drive from the PC (CPcRun): its Stop is within reach
    // A modal window is open over the main window, which takes no click: the
    // Stop is that window's own (and F12's), not offered behind it.
    bool blockedByModal = false;
};

// The enabled state of a drive command's menu item or button; none keeps the
// item's state. Commands outside the rule (see HandlesCommand) give none.
std::optional<bool> CommandEnabled(UINT id, const State& state, const CommandContext& context);
// The commands the update rule covers.
bool HandlesCommand(UINT id);
// The button of a command id of the two toolbars and the bar; none for others.
std::optional<Button> ButtonOf(UINT id);
UINT CommandOf(Button button);

} // namespace DriveToolbar
