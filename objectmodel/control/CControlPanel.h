#pragma once
// The interface of a drive's control panel: taking and releasing control of the
// drive from the tool (local and remote mode), start, stop, direction, fault
// reset, the reference, the DC contactor, the command and status words and the
// reference step function. The drive forwards its control operations here; each
// drive kind has its own panel. The defaults of the base report that the drive
// kind lacks the operation.
//
// The panel is a timer listener: the kinds that keep control of the drive alive
// do so on a watchdog thread that calls TimerExpired. Its reference operations
// are what a reference step asks of its owner.
//
// Stop is the one command nothing holds back: it puts the stop command on the
// wire whatever the program knows or guesses of the drive (a status that
// cannot be read, a drive the bus declared lost, another thread's transfer),
// and afterwards the panel tells what is known of its effect (StopOutcome).
#include <atomic>
#include <memory>
#include <optional>

#include "CCommandOutcome.h"
#include "CStopOrder.h"
#include "CString.h"
#include "IStepFunctionOwner.h"
#include "ITimerListener.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlParameter;
class CDriveStatus;
class CStepFunction;

class PVNBO32_API CControlPanel : public ITimerListener, public IStepFunctionOwner {
public:
    // The drive values a panel works with, created by the builder. A panel that
    // accepts them (SetControlParameters) moves them out; refused ones stay here.
    struct ControlValues {
        std::unique_ptr<CControlParameter> serviceRegister;      // register 12
        std::unique_ptr<CControlParameter> serviceDataRegister;  // register 13
        std::unique_ptr<CControlParameter> commandWord;
        std::unique_ptr<CControlParameter> watchdogRegister;     // register 6308
        std::unique_ptr<CControlParameter> reference;
        ControlValues();
        ~ControlValues();
        ControlValues(ControlValues&&) noexcept;
        ControlValues& operator=(ControlValues&&) noexcept;
    };

    // What the last Stop came to, as the drive's status read after the stop
    // command shows it (CCommandOutcome), never the write's answer alone:
    //  kStopped        the status shows the drive standing;
    //  kTaken          the status shows it running under the PC's control and the
    //                  drive answered the stop: it ramps down;
    //  kNotConfirmed   no status could be read after the stop command, or the
    //                  drive runs under the PC's control and its answer did not come;
    //  kNotSent        the panel has no command word to send (an incomplete build);
    //  kRemoteControl  the status shows it running under its remote control: it
    //                  answered the stop and ignored it. Taking control and
    //                  stopping it is what stops it.
    // kNone before any Stop.
    enum class StopOutcome { kNone, kStopped, kTaken, kNotConfirmed, kNotSent, kRemoteControl };

    CControlPanel();
    virtual ~CControlPanel();
    CControlPanel(const CControlPanel&) = delete;
    CControlPanel& operator=(const CControlPanel&) = delete;

    bool TimerExpired(CTimerEvent* event) override = 0;
    // Copies the nine values of SetMasks out, in its order; the base does nothing.
    virtual void GetMasks(DWORD* remoteStatus, DWORD* runningStatus, DWORD* reverseStatus, DWORD* start,
                          DWORD* stop, DWORD* reset, DWORD* forward, DWORD* reverse, DWORD* control);
    virtual bool IsExtendedStatusSet();
    bool HasTextReference() override;
    // Reads a SAP drive's status word; 0 on success, else the communication status.
    virtual WORD ReadStatus(DWORD& status);
    virtual void SetResetAckValue(WORD value);
    bool SetsReferenceAsText() override;
    bool SetReference(WORD raw) override = 0;
    bool SetReferenceStringValue(CString text) override = 0;
    virtual void SetReferenceReadback(std::unique_ptr<CControlParameter> readback) = 0;
    // The DC form.
    virtual void SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD contactorOpenStatus,
                          DWORD contactorClosedStatus, DWORD start, DWORD stop, DWORD reset, DWORD openContactor,
                          DWORD closeContactor, DWORD control) = 0;
    // The nine-value form.
    virtual void SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD reverseStatus, DWORD start, DWORD stop,
                          DWORD reset, DWORD forward, DWORD reverse, DWORD control) = 0;
    // The drive status is not owned.
    virtual bool SetControlParameters(ControlValues& values, CDriveStatus* status) = 0;
    virtual void CreateStepFunction();
    virtual void SetCommandRegister(WORD reg) = 0;
    virtual void SetReferenceRegister(WORD reg) = 0;
    virtual bool SetLocalMode() = 0;
    virtual bool SetRemoteMode() = 0;
    virtual bool Start() = 0;
    // Always sends the stop command (see StopOutcome); true when the drive took it.
    virtual bool Stop() = 0;
    virtual bool Forward() = 0;
    virtual bool Reverse() = 0;
    virtual bool ToggleDirection() = 0;
    virtual bool Reset() = 0;
    WORD GetReference() override = 0;
    CString GetReferenceStringValue() override = 0;
    // The reference text read back; a panel that reads back the actual value gives the one it sends.
    CString GetGivenReferenceText() override;
    virtual WORD GetCommandWord() = 0;
    virtual DWORD GetStatusWord() = 0;
    double GetReferenceMax() override = 0;
    double GetReferenceMin() override = 0;
    int GetReferenceResolution() override = 0;
    CString GetReferenceUnit() override = 0;
    // The panel's local mode; a panel whose local mode costs a bus request to
    // learn gives the one it keeps.
    bool HoldsControl() override;
    // Whether the reference limits are known: a drive that gives them in its
    // status answers (SAP) knows none before its first status answer. A
    // reference is refused while they are not known. The base: always known.
    virtual bool ReferenceLimitsKnown();
    bool UploadReference() override = 0;
    bool DownloadReference() override = 0;
    virtual bool OpenContactor();
    virtual bool CloseContactor();
    virtual bool UploadCommandWord() = 0;
    virtual bool DownloadCommandWord() = 0;
    virtual bool IsLocalMode() = 0;
    virtual bool IsRemoteMode() = 0;
    virtual void SetStepReference(double reference) = 0;
    virtual double GetStepReference() = 0;
    virtual void SetStepDuration(long milliseconds) = 0;
    virtual long GetStepDuration() = 0;
    virtual bool RunStepFunction() = 0;
    virtual bool IsRunning() = 0;
    virtual bool IsStopped() = 0;
    virtual bool IsForward() = 0;
    virtual bool IsReverse() = 0;

    // A running step ends only by itself.
    bool StopStepFunction();
    // This panel, of the drive built anew after its connection was lost and
    // it was found again, takes from the panel the drive had before (which
    // goes right after) what the user gave the drive: the reference the user
    // gave, never a step's. A step under way on the panel before ends without
    // its return write; its base, which the drive may not hold, is owed to the
    // drive (CStepFunction::OweBase). Only between panels of one kind: the
    // reference of another kind of drive means nothing to this one.
    virtual void TakeUserReference(CControlPanel& before);
    // A reference step is under way: its end has not come, and nothing ended it.
    bool IsStepUnderWay() const;
    // The reference the user gives. A step under way ends first, without
    // putting its base back: the reference given stands after it. Refused, and
    // nothing written, once the PC lost the drive's control it held (a status
    // read showed it, LostControlSinceTake), whether the loss was told yet or
    // not: the user is told that loss.
    bool GiveReference(WORD raw);
    bool GiveReferenceText(CString text);
    // Points the panel at the drive status that replaces the one it used (not
    // owned). The panel's timers, which use the status, wait meanwhile: once
    // this returns, nothing of the panel uses the previous status.
    virtual void ReplaceDriveStatus(CDriveStatus* status);
    // What the last Stop came to; any thread.
    StopOutcome GetStopOutcome() const { return m_stopOutcome; }
    // How many of the panel's command writes reached the wire so far (a count
    // that only grows): a command the bus refused before the wire (a drive it
    // declared lost), or one never sent (its status could not be read first),
    // leaves it as it was. Any thread.
    unsigned CommandsOnWire() const { return m_commandsOnWire; }
    // Reads the drive's status word once (a read, which changes nothing in the
    // drive) and tells what it shows, for judging a command's outcome
    // (CCommandOutcome); unread when the status cannot be read. A drive seen
    // out of the PC's control is no longer taken for held in local control.
    virtual CCommandOutcome::Look LookAtDrive();
    // The stop command as Stop would send it now (from the status last read),
    // to be sent later without the panel; empty for a panel that cannot stop.
    virtual CStopOrder GetStopOrder();
    // The drive status read the drive's status word, on whatever thread read
    // it and under the status's bus lock: a panel whose local mode is a flag
    // of its own follows the control place the word shows. Quick; takes no
    // lock. The default does nothing.
    virtual void StatusWordRead(DWORD statusWord);
    // Whether the PC lost the control of the drive it held, since the last
    // call: the drive's status showed it out of the PC's control, or the
    // control could not be kept alive. True once for each loss. Any thread.
    virtual bool TakeLostControl();
    // Where the drive's status word reports the control place: whether the
    // status last read shows the drive under the PC's control, held by the
    // program or not; none where the panel's own mode is all that tells it.
    virtual std::optional<bool> StatusShowsPcControl();
    // Whether the PC lost the drive's control it held, as a status read (or the
    // control's keep-alive) showed it, since the last take or give-back of local
    // control. The default: never.
    virtual bool LostControlSinceTake();

protected:
    // Stops a step that still runs, so that its timer never reaches a panel
    // being destroyed. Every final panel calls it first in its destructor.
    void StopStepTimer();
    // The PC no longer holds the drive's control: a step under way ends without
    // putting its base back. Any thread; quick.
    void StepControlLeft();
    // The PC took the drive's control again: the base a step ended by the loss
    // owes the drive is written now. After a take that succeeded.
    void StepControlTaken();
    // A reference write of the panel went out (taken, or its answer lost) or
    // is kept and sent with the panel's next message: the drive may hold it.
    void ReferenceMayHaveGone();

    CDriveStatus* m_pDriveStatus = nullptr;          // not owned
    std::atomic<StopOutcome> m_stopOutcome{StopOutcome::kNone};
    std::atomic<unsigned> m_commandsOnWire{0};
    // Made with the panel and never replaced: the status and watchdog threads
    // end a step through it.
    std::unique_ptr<CStepFunction> m_pStepFunction;

private:
    bool StepGoesOnIfNotTaken(bool taken);

    // Set by the reference write of the reference the user gives last.
    std::atomic<bool> m_referenceMayHaveGone{false};
};
