#pragma once
// What the drive commands need of the windows around them: the main frame's
// confirmations and toolbar state, the status panel, the drive control bar, the
// messages and the step function dialog. The program's host is the main frame
// (CFrameCommandHost); tests give one that records.
#include <functional>

#include "CControlPanel.h"
#include "CString.h"
#include "WinTypes.h"

class CTarget;

class IDriveCommandHost {
public:
    virtual ~IDriveCommandHost() = default;

    // The main frame's confirmation of the question with this text number.
    virtual bool ConfirmAction(UINT question) = 0;
    // Drive control modes: 1 remote (drive commands off), 2 local (on).
    virtual void UpdateControlPanel(int mode, int driveType) = 0;
    // The status panel reads the drive once and shows it.
    virtual void ReadStatus(CTarget* drive) = 0;
    // The status panel's control place.
    virtual void ShowControlMode(bool remote) = 0;

    // The drive control bar; without it the reference commands do nothing.
    virtual bool HasControlBar() = 0;
    // The bar exchanges the reference as text (a large drive).
    virtual bool IsReferenceTextMode() = 0;
    virtual CString ReferenceText() = 0;
    virtual WORD ReferenceValue() = 0;
    // True when the typed reference is a number within the drive's limits;
    // otherwise the user is told why, with the limits, and nothing is to be sent.
    virtual bool CheckTypedReference() = 0;
    virtual void ShowReference(WORD raw) = 0;

    virtual void Tell(const CString& text, UINT icon) = 0;
    // The modal step function settings of the drive.
    virtual void EditStepFunction(CTarget* drive, bool useStoredStep) = 0;
    // The wait cursor while the drive is worked on.
    virtual void SetWaitCursor(bool on) = 0;
    // Work on the drive whose answers may be long in coming (a look at its
    // status after a command), done away from the windows: it runs on a
    // thread of its own and this returns once it has ended, while the windows
    // stay live (they repaint, the calls posted to them run, the status panel
    // follows the drive, F12 stays in reach; the program's own queued calls
    // and timers wait). What the work holds of the drive is not freed
    // meanwhile. Without windows it runs here.
    virtual void WorkAside(const std::function<void()>& work) { work(); }
    // The user's Start went to the drive, and the look at the drive after it
    // (a run it shows under the PC's control is the PC's from now on, whatever
    // the status reads that follow manage to show).
    virtual void DriveStarted(const CCommandOutcome::Look& look) = 0;
    // The user's Stop went to the drive: the user learns what it came to (the
    // drive stopped, is stopping, runs on under its remote control, or the Stop
    // was sent and not confirmed), never nothing.
    virtual void DriveStopped(CControlPanel::StopOutcome outcome) = 0;
    // The drive runs on under its remote control: the user is offered the step
    // that stops it (take local control and stop) in the question with that
    // text number. True when the user chose it. The question follows the
    // drive: one that stopped meanwhile is told so, and nothing is chosen.
    virtual bool OfferTakeControlAndStop(CTarget& drive, UINT question) = 0;
    // A command other than Stop whose outcome the drive's status does not show
    // as done (under its remote control, not carried out, status not read): the
    // user learns what the status shows.
    virtual void CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) = 0;
    // The user gave the drive back to its remote control.
    virtual void DriveHandedBack() = 0;
    // The user's Stop no longer stands: withdrawn (No to the step that stops a
    // drive running on under its remote control) or replaced by a later
    // command (Local, Start). Nothing sends it again.
    virtual void StopWithdrawn() = 0;
};
