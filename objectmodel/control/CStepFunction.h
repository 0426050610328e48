#pragma once
// A reference step of a running drive: raises the reference the PC gives by a
// step, waits the step duration on a timer thread and puts that reference back;
// a reference the user gives meanwhile ends the step and stands after it. A
// stepped reference outside the drive's limits is refused and nothing is sent.
// A step made while the PC held the drive's control whose drive left it before
// the step's end (a status read showed it out of the PC's control, or the local
// mode ended) ends without putting its base back: nothing goes to a drive the
// PC no longer controls. That base, the reference the user gave, is owed to
// the drive and given again once the PC takes its control again; a step made
// meanwhile goes from it, never from the stepped reference the drive still holds.
// A reference the user gives that never reached the drive leaves the step it
// ended to put its base back; one whose answer alone was lost ends it for good.
// A drive built anew (its connection was lost and it was found again) gets a
// new panel: the step of the panel before ends there without its return
// write, and the base the drive may still lack is owed to the drive through
// the new panel's step, whose next step goes from it.
// Register drives step the raw reference; panel-link and SAP drives the
// reference text. Owned by its control panel and used only through it.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "CString.h"
#include "ITimerListener.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CTimerThread;
class IStepFunctionOwner;

class PVNBO32_API CStepFunction : public ITimerListener {
public:
    static constexpr long kDefaultDurationMs = 1000;

    // The reference a step goes from and puts back: raw for a register drive,
    // as text for one whose reference is text.
    struct Base {
        WORD raw = 0;
        CString text;
    };

    explicit CStepFunction(IStepFunctionOwner* owner);
    virtual ~CStepFunction();
    CStepFunction(const CStepFunction&) = delete;
    CStepFunction& operator=(const CStepFunction&) = delete;

    // 0.0: one per cent of the present reference.
    void SetStepReference(double reference) { m_stepReference = reference; }
    double GetStepReference();
    // 0: the default duration.
    void SetStepDuration(long milliseconds) { m_stepDuration = milliseconds; }
    long GetStepDuration() const;
    bool RunStepFunction();
    // A step is under way: its restore has not come, and no reference given ended it.
    bool IsStepUnderWay() const { return m_running; }
    // Stops a step's timer without restoring; for the owner's destruction.
    void StopTimer();
    // The user gave a reference: a step under way ends without its restore.
    void ReferenceGiven();
    // The reference given never reached the drive (refused, or not sent), which
    // still holds what it held: the step it ended goes on and puts its base
    // back at its end, and a base it replaced is owed again. Not for a write
    // whose answer alone was lost: the drive may hold the reference given.
    void ReferenceNotTaken();
    // The PC no longer holds the drive's control: a step under way ends at once,
    // without its restore. Any thread (the status thread under its bus lock too):
    // quick, it only wakes the step's timer.
    void ControlLeft();
    // The PC took the drive's control again: a step still under way ends, and its
    // base, or the one a step ended by the loss owes the drive, is written now
    // (the caller's thread). Nothing is written when nothing is owed.
    void ControlTaken();
    // The panel goes, its drive built anew: a step under way ends without its
    // return write, and the base the drive may not hold is given: that of a
    // step under way, of one the loss of the control ended, or of one whose
    // return write failed. None once the base went back, or once the user
    // gave a reference after the step.
    std::optional<Base> EndAndTakeBase();
    // The base the panel before this one's (of the same drive, built anew)
    // owed the drive: written once the PC takes the drive's control, and the
    // next step goes from it. A reference the user gives replaces it.
    void OweBase(const Base& base);
    // Holds a step's timer while the owner changes a part the restore uses; a
    // step not yet undone then waits its whole duration again.
    void PauseTimer();
    void ResumeTimer();

    // The restore, one step duration after the start (at once once the control
    // left); always false (one tick).
    bool TimerExpired(CTimerEvent* event) override;

    // Texts of the error store for a step that cannot be made (the stepped
    // reference outside the drive's limits: nothing is sent) or undone.
    static constexpr UINT kStepOutOfRange = 934;
    static constexpr UINT kRestoreFailed = 935;

private:
    bool IsTextMode() const;
    bool StepNumeric();
    bool StepText();
    bool Restore();
    // What a step goes from: the base an earlier step still owes the drive, or
    // the reference the PC gives it now.
    WORD NumericBase();
    CString TextBase();
    void RestoreFailed();

    std::atomic<bool> m_running{false};
    // The PC held the drive's control when the step under way was made.
    std::atomic<bool> m_heldAtStart{false};
    // A step ended by the loss of the control did not put its base back.
    std::atomic<bool> m_baseOwed{false};
    // The last step's base has not gone back to the drive (nor did a reference
    // the user gave replace it): the drive may hold the stepped reference.
    std::atomic<bool> m_baseNotBack{false};
    // What the last reference given replaced: a step under way, a base owed.
    std::atomic<bool> m_givenEndedStep{false};
    std::atomic<bool> m_givenReplacedOwed{false};
    std::atomic<double> m_stepReference{0.0};
    WORD m_savedReference = 0;
    CString m_savedReferenceText;
    const std::unique_ptr<CTimerThread> m_pTimerThread;   // never replaced: ControlLeft uses it from any thread
    IStepFunctionOwner* m_pOwner;
    std::atomic<long> m_stepDuration{0};
    std::mutex m_savedLock;   // the saved reference, written on the caller's thread, read on the timer's
};
