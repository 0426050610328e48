#pragma once
// The reconnection after the online drive stopped answering: the active drive
// document goes offline and, behind the progress window "Connection Lost.
// Reidentifying Drive" (which says why: the drive silent, its answers garbled
// or too late, as far as the bus and the attempts' scans have seen), attempts
// follow each other until the same drive answers again or the user cancels.
// Each attempt scans and builds the drive on a worker thread (no window, no
// question there); the user-interface thread looks every 0.4 s whether it
// ended, and once it has, compares the drive found with the document's, asks
// what has to be asked and takes the document back online. Neither the length
// of an attempt nor the number of attempts is known beforehand, so the bar
// shows only that the search goes on, with no percentage, for as long as it does.
//
// Cancel stops the attempt's scan and waits at most 10 s for its worker; a worker
// still running then finishes on its own and whatever it built is discarded. One
// reconnection runs at a time: a drive-lost message meanwhile changes nothing,
// but for one from the drive back online while the way back still asks or tells
// the user something (the drive went again): once that is done the search
// starts anew, as for any lost drive.
// The window is modeless and its steps and questions let events through, so the
// user may close the document at any time: after each of them the reconnection
// looks whether the document is still open, and ends when it is not.
//
// Stop stays within reach while the program runs the drive (CPcRun): the window
// carries the Stop button (F12 is the program's), which sends the Stop to the
// drive that went, in case it still hears the line. While the user's Stop
// stands, each attempt's worker sends it again before its scan, and once more
// the moment the scan has found the drive, before anything is asked (a Stop
// the user withdrew or replaced meanwhile, even while the worker runs, is
// not sent again); when the
// document is back online the Stop goes to the drive once more and the user is
// told what came of it (and a drive under its remote control that ran on is
// offered the step that stops it). A drive that the program ran and that comes
// back running under its remote control is named as such, and the user is
// offered to take control and stop it, in one step; a drive the toolbar showed
// in local control that comes back under its remote control is named too:
// the user learns that local control was lost. What is said follows the
// control place the drive's status showed when its answers stopped: a drive
// then under its own control had left the PC's before (the user was told so
// when it did), and nothing of it is said again. A drive back from a fault
// shorter than its own bus watchdog still shows the PC's control, which the
// program no longer holds: it is named as one whose own control takes over
// once that watchdog lapses, and offered the same step while it runs.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "CDriveDoc.h"
#include "CRecentWindows.h"
#include "CString.h"
#include "CommStatus.h"

class CProgressDlg;
class CTarget;
class IShellFrame;
class IUserPrompt;
class QTimer;
class QWidget;

class CDriveReconnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kSliceMs = 400;
    static constexpr int kCancelWaitMs = 10000;

    CDriveReconnection(IShellFrame& frame, IUserPrompt& prompt);
    // Ends a running reconnection and waits for every worker.
    ~CDriveReconnection() override;

    // Takes the document offline and starts the attempts; false (nothing done)
    // while a reconnection runs or without a document. The document's drive,
    // lost again on the way back, is searched for once the way back is done.
    bool Start(CDriveDoc* document);
    bool IsRunning() const { return m_document != nullptr; }
    // The document whose drive is searched for; null while none is, and once
    // it is closed (the reconnection ends at its next look).
    CDriveDoc* Document() const { return m_watch ? m_watch->Get() : nullptr; }
    CProgressDlg* Window() const { return m_window.get(); }
    // What the window says about why the drive counts as lost; empty for kNone.
    static CString ReasonText(pvn::comm::LineFault fault);
    int Attempts() const { return m_attempts; }
    // The window the user worked in when the drive went, in front and active
    // again (the reconnection window hidden, the questions of the way back
    // open over it); nothing once it has closed.
    void ReturnToWindowWorkedIn() const;
    // The stops the attempts' workers sent again, since the start.
    int StopsResent() const { return m_stopsResent.load(); }
    // Text numbers of the question about a drive back running under its remote
    // control, and of the message about one back standing that was in local control.
    static constexpr UINT kBackUnderRemoteControl = 14149, kLocalLost = 14148;
    // The same for a drive whose status still shows the PC's control, which the
    // program no longer holds: its own control takes over once its bus watchdog lapses.
    static constexpr UINT kBackControlLapsing = 14156, kLocalLapsing = 14157;

private:
    struct Attempt;
    // The document offline, the window up, the first attempt on its way.
    void Search();
    void StartAttempt();
    void Tick();
    void AttemptEnded(std::unique_ptr<Attempt> attempt);
    void Succeeded();
    void CancelAttempt();
    void Finish();
    QWidget* WindowWorkedIn() const;
    bool DocumentIsOpen() const;
    void ReleaseEndedStragglers();
    void ShowReason();
    // The user's Stop, when it stands, to the drive that is back; true when the
    // program still runs the drive.
    void StopTheDriveBack(CDriveDoc& document);
    // Where the drive took its commands from when its answers stopped, as its
    // status showed it: the PC, its own control, or not shown (a drive whose
    // status reports no control place, or that never answered).
    enum class Place { kNotShown, kPc, kOwn };
    static Place PlaceShownAtLoss(CTarget* drive);

    IShellFrame& m_frame;
    IUserPrompt& m_prompt;
    CDriveDoc* m_document = nullptr;
    std::optional<CDriveDoc::OpenWatch> m_watch;
    std::unique_ptr<CProgressDlg> m_window;
    QPointer<QWidget> m_workedIn;   // the window active when the drive went
    CRecentWindows m_recentWindows;
    std::unique_ptr<Attempt> m_attempt;
    // Attempts cancelled while their worker still ran; their results are discarded.
    std::vector<std::unique_ptr<Attempt>> m_stragglers;
    QTimer* m_timer;
    int m_attempts = 0;
    std::atomic<int> m_stopsResent{0};   // counted by the workers, which are joined before it goes
    WORD m_node = 0;   // the lost drive's
    bool m_heldLocal = false;   // the toolbar showed the drive in local control when it went
    Place m_placeAtLoss = Place::kNotShown;   // the control place its status showed when it went
    bool m_back = false;        // the document is back online; the way back is under way
    bool m_lostAgain = false;   // its drive was lost again meanwhile
};
