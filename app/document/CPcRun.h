#pragma once
// Whether the program runs a document's drive: its picture showed it running
// under the PC's control, whatever the toolbar holds (a take of control whose
// answers were all lost leaves the toolbar in remote control though the drive
// took it), or, where its status reports no control place, in the local
// control the program holds, and it has not been seen stopped or given back
// since; or the user's Stop stands
// (pressed, and the drive not seen stopped since). What the program only
// guesses (a status read that failed, a lost local flag, a drive the bus
// declared lost, the document offline while the drive is searched for) never
// clears it: only the drive seen stopped in a status it answered, the user's
// own hand-over to remote control, or a new Start does. While it holds, F12
// and the boxes' Stop are offered.
//
// The user's Stop is an intent that lives until the drive shows it stopped,
// the user withdraws it (No to the step that stops a drive running on under
// its remote control) or a later command replaces it (Local, Start). Only a
// live Stop is sent again: the reconnection's workers hold its token
// (StopIntent) and send nothing once it has ended, whenever that happens.
//
// A plain rule: the document keeps one across drive replacements (a
// reconnection builds a new drive object for the same drive). UI thread only;
// the token may be read on any thread.
#include <atomic>
#include <memory>

#include "CControlPanel.h"
#include "CDrivePicture.h"

class CPcRun {
public:
    // Whether a Stop is still to be sent; read by the thread that sends it.
    using Intent = std::shared_ptr<const std::atomic<bool>>;

    // A look at the drive: its control place as last shown, and its run state
    // as its status last answered (a status that could not be read keeps the
    // state read before).
    void Saw(bool local, bool running);
    // The shell's look at the drive from its picture (CDrivePicture), each fact
    // taken only where seen no longer than maxAge before now: a run the picture
    // shows is the PC's where it shows the drive under the PC's control, or,
    // where it shows no control place, where the program holds the drive in
    // local control (heldLocal); a wizard's pages run it from the PC whatever
    // the picture shows (wizardOpen). A standing drive the picture shows ends
    // the run and the Stop. Where the picture holds no current run state
    // nothing changes: what the program only guesses neither gives the Stop nor
    // takes it away.
    void Look(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
              CDrivePicture::Clock::duration maxAge, bool heldLocal, bool wizardOpen = false);
    // The user's Start went to the drive: an earlier Stop no longer stands.
    void Started();
    // The user's Stop went to the drive, and what it came to.
    void Stopped(CControlPanel::StopOutcome outcome);
    // The user withdrew the Stop, or gave a command that replaces it.
    void StopWithdrawn();
    // The user gave the drive back to its remote control (or closed the document).
    void HandedBack();

    // F12 and the boxes' Stop are offered.
    bool RunsFromPc() const { return m_running || StopStands(); }
    // The user's Stop has not been seen to take effect, and still holds.
    bool StopStands() const { return m_stop && m_stop->load(); }
    // The standing Stop's token (null without one): false once it has ended.
    Intent StopIntent() const { return m_stop; }

private:
    void EndStop();

    bool m_running = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
};
