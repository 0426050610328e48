#include "DriveToolbarState.h"

#include "CommandIds.h"

namespace DriveToolbar {
namespace {

constexpr UINT kCommands[kButtonCount] = {
    Cmd::LocalMode,     Cmd::Auto,           Cmd::Reset,          Cmd::Start,        Cmd::Stop,
    Cmd::Forward,       Cmd::Reverse,        Cmd::ContactorOn,    Cmd::ContactorOff, Cmd::SetReference,
    Cmd::RunStepFunction, Cmd::ReferenceEdit, Cmd::ReferenceSpin,
};

void Show(State& s, Button b, bool visible) { s[b].visible = visible; }
void Enable(State& s, Button b, bool enabled) { s[b].enabled = enabled; }

} // namespace

State UpdateControlPanel(State s, int mode, int type, const ActiveDrive& drive) {
    if (drive.present && drive.unsupportedLargeDrive) mode = kNoControl;

    // Which buttons a drive of this type has.
    if (type == kAC) {
        Show(s, ContactorOn, false);
        Show(s, ContactorOff, false);
        Show(s, Forward, true);
        Show(s, Reverse, true);
        Show(s, LocalMode, !drive.hvac);
        Show(s, Auto, drive.hvac);
    } else {
        Show(s, Forward, false);
        Show(s, Reverse, false);
        Show(s, ContactorOn, true);
        Show(s, ContactorOff, true);
        Show(s, Auto, false);
        Show(s, LocalMode, true);
    }

    if (mode == kNoControl || mode == kRemote || mode == kLocal) {
        const bool enable = mode == kLocal;
        for (Button b : {ContactorOn, ContactorOff, Forward, Reverse, Reset, Stop, Start, LocalMode, Auto,
                         RunStepFunction, SetReference})
            Enable(s, b, enable);
        if (type == kDC || drive.sap) Enable(s, Reset, true);
        if (mode == kNoControl) {
            Enable(s, LocalMode, false);
            Enable(s, Reset, false);
        }
        Enable(s, ReferenceEdit, enable);
        Enable(s, ReferenceSpin, enable);
        if (drive.extendedStatus) {
            Enable(s, ReferenceEdit, true);
            Enable(s, ReferenceSpin, true);
            Enable(s, SetReference, true);
        }
    }

    // The HVAC family follows the online state rather than the control mode.
    if (drive.hvac) {
        const bool directions = mode != kRemote && drive.online;
        Enable(s, Forward, directions);
        Enable(s, Reverse, directions);
        Enable(s, RunStepFunction, directions);
        for (Button b : {Reset, Start, Stop}) Enable(s, b, drive.online);
        for (Button b : {SetReference, ReferenceEdit, ReferenceSpin}) Enable(s, b, drive.extendedStatus);
    }

    // In remote control the user can still take local control.
    if (mode == kRemote) {
        Enable(s, LocalMode, true);
        if (drive.hvac) Enable(s, Auto, true);
    }

    s[LocalMode].checked = mode == kLocal;
    if (drive.hvac) s[Auto].checked = mode != kLocal;
    return s;
}

Shown ShownOf(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
              CDrivePicture::Clock::duration maxAge) {
    const auto current = [&](const CDrivePicture::Fact<bool>& fact) -> std::optional<bool> {
        if (!fact.KnownAt(now, maxAge)) return std::nullopt;
        return fact.value;
    };
    return {current(facts.pcControl), current(facts.running)};
}

int ShownMode(int heldMode, const Shown& shown) {
    if (heldMode != kNoControl && heldMode != kRemote && heldMode != kLocal) return heldMode;
    if (!shown.running) return kNoControl;
    if (shown.pcControl) return *shown.pcControl ? kLocal : kRemote;
    return heldMode;
}

State FollowPicture(const State& held, int heldMode, int type, const ActiveDrive& drive, const Shown& shown) {
    const int mode = ShownMode(heldMode, shown);
    State s = mode == heldMode ? held : UpdateControlPanel(held, mode, type, drive);
    // Local Mode (and Auto, its twin of the HVAC family) switches the control
    // the program holds: it shows that, so that a press does what it shows.
    s[LocalMode] = held[LocalMode];
    s[Auto] = held[Auto];
    // Stop is the one promise: neither the picture's "unknown" nor a control
    // place it shows takes away a Stop the program would offer. (A drive the
    // picture shows under the PC's control shows local control: its Stop is live.)
    s[Stop].enabled = s[Stop].enabled || held[Stop].enabled;
    return s;
}

std::optional<Button> ButtonOf(UINT id) {
    for (int b = 0; b < kButtonCount; ++b)
        if (kCommands[b] == id) return static_cast<Button>(b);
    return std::nullopt;
}

UINT CommandOf(Button button) { return kCommands[button]; }

bool HandlesCommand(UINT id) { return id == Cmd::Refresh || ButtonOf(id).has_value(); }

std::optional<bool> CommandEnabled(UINT id, const State& s, const CommandContext& c) {
    if (id == Cmd::Refresh) return c.refreshButtonEnabled;
    if (id == Cmd::RunStepFunction) return s[RunStepFunction].enabled;
    const std::optional<Button> button = ButtonOf(id);
    // A Stop drawn live behind a modal window would take no click.
    if (button == Stop && c.blockedByModal) return false;
    // The drive the program runs stays within reach of its Stop, whatever
    // window is active and whatever else is greyed.
    if (button == Stop && c.runFromPc) return true;
    if (!button || !c.documentWithDrive) return std::nullopt;

    const bool reference = *button == SetReference || *button == ReferenceEdit || *button == ReferenceSpin;
    if (reference) {
        // Only SAP drives report the extended status; theirs takes the reference
        // whenever the document holds the connection.
        if (c.extendedStatus && !c.hvac && c.sap) return !c.connectionBlocked;
        return *button == ReferenceEdit ? s[ReferenceEdit].enabled : s[SetReference].enabled;
    }
    // Whatever document is active, the drive the program holds in Local can be stopped.
    if (c.connectionBlocked) return *button == Stop && c.otherDriveInLocal;
    return s[*button].enabled && s[*button].visible && c.online;
}

} // namespace DriveToolbar
