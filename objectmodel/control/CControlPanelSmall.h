#pragma once
// The control panel of drives controlled through 16-bit registers, and the base
// of every concrete panel: a command word and a reference register, the local
// mode handshake on the service registers 12 and 13, and a watchdog register
// written on a timer thread while the tool holds control.
//
// Commands keep the drive's present run state and direction: the command word
// of a direction change of a running drive carries the start bit, a start or
// stop of a drive in reverse the reverse bit. The definition file gives the
// values; they are combined bit by bit.
//
// Stop differs from the other commands: it never waits for a status read. Its
// word is built from the status last read (StopWordFor: the stop value, the
// direction kept), sent inside a Stop of the communication library (so that a
// drive the bus declared lost is asked too, with every attempt, before other
// threads' operations) to the command word's address as the panel keeps it for
// stops (so that it never waits for the values lock another thread's transfer
// holds), and whatever the write gave, the status is read once afterwards: a
// read, which changes nothing in the drive. The outcome tells the caller what
// the drive's status showed (CControlPanel::StopOutcome, by the rule of
// CCommandOutcome): a drive under its remote control answers the stop word and
// runs on.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "CControlPanel.h"
#include "CControlPanelSettings.h"
#include "CHeldLock.h"
#include "ReferenceNumber.h"

class CTimerThread;

class PVNBO32_API CControlPanelSmall : public CControlPanel {
public:
    // Command numbers of SendCommand and GenerateCommandWord.
    enum Command : int {
        kStart = 0,
        kStop = 1,
        kReverse = 2,
        kForward = 3,
        kReset = 4,
        kResetAcknowledge = 5,
        kCloseContactor = 6,
        kOpenContactor = 7,
        kTakeControl = 8,
        kReleaseControl = 9,
    };
    static constexpr DWORD kWatchdogIntervalMs = 10320;
    static constexpr WORD kServiceRegister = 12;
    static constexpr WORD kServiceDataRegister = 13;
    static constexpr WORD kWatchdogRegister = 6308;

    CControlPanelSmall();
    ~CControlPanelSmall() override;

    // The service access codes of the local-mode handshake (the defaults until set).
    void SetServiceCodes(const CControlPanelSettings::ServiceCodes& codes) { m_serviceCodes = codes; }

    bool TimerExpired(CTimerEvent* event) override;
    void GetMasks(DWORD* remoteStatus, DWORD* runningStatus, DWORD* reverseStatus, DWORD* start, DWORD* stop,
                  DWORD* reset, DWORD* forward, DWORD* reverse, DWORD* control) override;
    bool IsExtendedStatusSet() override;
    bool HasTextReference() override;
    void SetResetAckValue(WORD value) override;
    bool SetsReferenceAsText() override;
    bool SetReference(WORD raw) override;
    bool SetReferenceStringValue(CString text) override;
    void SetReferenceReadback(std::unique_ptr<CControlParameter> readback) override;
    void SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD contactorOpenStatus, DWORD contactorClosedStatus,
                  DWORD start, DWORD stop, DWORD reset, DWORD openContactor, DWORD closeContactor,
                  DWORD control) override;
    void SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD reverseStatus, DWORD start, DWORD stop,
                  DWORD reset, DWORD forward, DWORD reverse, DWORD control) override;
    bool SetControlParameters(ControlValues& values, CDriveStatus* status) override;
    void ReplaceDriveStatus(CDriveStatus* status) override;
    void SetCommandRegister(WORD reg) override;
    void SetReferenceRegister(WORD reg) override;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool Start() override;
    bool Stop() override;
    bool Forward() override;
    bool Reverse() override;
    bool ToggleDirection() override;
    bool Reset() override;
    WORD GetReference() override;
    CString GetReferenceStringValue() override;
    WORD GetCommandWord() override;
    DWORD GetStatusWord() override;
    double GetReferenceMax() override;
    double GetReferenceMin() override;
    int GetReferenceResolution() override;
    CString GetReferenceUnit() override;
    bool UploadReference() override;
    bool DownloadReference() override;
    bool OpenContactor() override;
    bool CloseContactor() override;
    bool UploadCommandWord() override;
    bool DownloadCommandWord() override;
    bool IsLocalMode() override;
    bool IsRemoteMode() override;
    void SetStepReference(double reference) override;
    double GetStepReference() override;
    void SetStepDuration(long milliseconds) override;
    long GetStepDuration() override;
    bool RunStepFunction() override;
    CStopOrder GetStopOrder() override;
    CCommandOutcome::Look LookAtDrive() override;
    bool IsRunning() override;
    bool IsStopped() override;
    bool IsForward() override;
    bool IsReverse() override;

    virtual bool UploadStatusWord();
    virtual bool IsContactorOpened();
    virtual bool IsContactorClosed();
    virtual bool SendCommand(int command);
    // The command word value, or -1 when there is nothing to send.
    virtual int GenerateCommandWord(int command, DWORD statusWord);
    // Whether the drive acts on each write of the command's word (a fault
    // reset, a bit that toggles a mode): such a word goes to the bus marked
    // as a command word (CCommunicationFacade::CommandWord), sent once and
    // never again once the drive may have heard it; the drive's status tells
    // whether it was carried out. Others (start, stop, direction: a state the
    // word holds) are harmless twice.
    virtual bool ActsOnEachWrite(int command) const;
    virtual bool WriteWatchdog();

protected:
    // How long the status follows a change the drive was told to make (it ramps).
    static constexpr DWORD kFollowChangeMs = 5000;
    // The status is read often for that long, so that the panel follows the change.
    void FollowChange(DWORD milliseconds);
    // Where a transfer's failure is reported.
    enum class Report { ErrorStore, MessageBox };
    // Uploads or downloads a value; on failure the text with that number and the
    // library's text are reported. false without value.
    static bool TransferValue(CControlParameter* value, bool upload, UINT errorText, Report report);
    // Takes all five values and the drive status, whatever they are.
    void StoreControlValues(ControlValues& values, CDriveStatus* status);
    // The drive status, or null after the message box of string 62.
    CDriveStatus* StatusOrReport();
    // The reference value, or null after the message box of string 60.
    CControlParameter* ReferenceOrReport();
    // Writes a value to a value object and downloads it; on failure the text
    // with that number and the library's text go to the error store.
    static bool WriteValue(CControlParameter* value, DWORD raw, UINT errorText);
    // Adds the text with that number, directly followed by the library's text
    // for the status, to the error store or into a message box.
    static void StoreCommunicationError(UINT textId, WORD status);
    static void ShowCommunicationError(UINT textId, WORD status);
    // The operation's name followed by string 43, in a message box.
    static void ReportNotForThisDrive(const wchar_t* operation);
    // Message box with the text of that number.
    static void ShowText(UINT textId);

    // Starts the watchdog thread (created on first use with this interval).
    void StartWatchdog(DWORD intervalMs);
    // Stops and deletes the watchdog thread.
    void StopWatchdog();
    bool HasWatchdog() const { return m_pWatchdogThread != nullptr; }
    bool IsWatchdogRunning() const;
    // Stops every timer of the panel; each final panel calls it first in its destructor.
    void StopTimers();

    // The stop command word for a drive whose status word is the one given (the
    // status last read): the word that stops it whatever it does, its direction kept.
    virtual DWORD StopWordFor(DWORD statusWord);
    // Sends the stop word (inside the library's Stop) and learns what came of it.
    virtual StopOutcome SendStop(DWORD word);
    // The stop word with its way to the drive, as plain values.
    virtual CStopOrder OrderFor(DWORD word);
    // After the stop word went out: the status read once, and what it and the
    // write's answer tell.
    StopOutcome ConfirmStop(bool answered);
    // What the stop rule's result is as the panel tells it.
    static StopOutcome StopOutcomeFor(CCommandOutcome::Result result);
    // The look the drive status's sample gives (read just now by the caller).
    CCommandOutcome::Look LookAtSample();
    // Whether a status word says the drive takes its commands from the bus: the
    // status's control bits, or without them the panel's own local flag.
    bool ShowsPcControl(DWORD statusWord) const;
    // A look at the drive showed where it takes its commands from; the panels
    // whose local mode is a flag of their own follow it. The default does nothing.
    virtual void SawControlPlace(bool pcControl);
    // The status word last read, without a message when there is no status.
    DWORD LastKnownStatusWord();
    // Keeps the command word's address for the stops; the caller holds the values lock.
    void AddressStopWord();
    // Where the command word goes.
    struct StopAddress {
        WORD reg = 0xFFFF;
        WORD slave = 0xFFFF;   // 0xFFFF: the bus settings' slave address
        bool panelLink = false;
        WORD group = 0;
        WORD index = 0;
    };
    std::optional<StopAddress> GetStopAddress();
    // Guards the command word and reference values, which the caller's thread, the
    // status thread and the step function's thread use. Never held while the drive
    // status is asked (the status thread calls the panel holding the status's bus
    // lock). Message boxes raised meanwhile wait until it is released.
    using ValuesLock = CHeldLock<std::recursive_mutex>;
    ValuesLock LockValues() const { return ValuesLock(m_valuesLock); }

public:
    // Text numbers of a refused reference; the refused text follows the text.
    static constexpr UINT kReferenceNotANumber = referencenumber::kNotANumber;
    static constexpr UINT kReferenceOutOfRange = 933;

protected:
    // Texts of the main program's string table.
    static constexpr UINT kTextCommandWordDownload = 25;
    static constexpr UINT kTextReferenceDownload = 27;
    static constexpr UINT kTextWatchdogDownload = 28;
    static constexpr UINT kTextHiddensOn = 29;
    static constexpr UINT kTextClearLock = 30;
    static constexpr UINT kTextServiceDataUpload = 31;
    static constexpr UINT kTextServiceDataDownload = 32;
    static constexpr UINT kTextBusControlOn = 33;
    static constexpr UINT kTextBusControlOff = 34;
    static constexpr UINT kTextNotForThisDrive = 43;
    static constexpr UINT kTextCommandWordUpload = 44;
    static constexpr UINT kTextReferenceUpload = 45;
    static constexpr UINT kTextWatchdogFailed = 46;
    static constexpr UINT kTextNoReference = 60;
    static constexpr UINT kTextNoCommandWord = 61;
    static constexpr UINT kTextNoDriveStatus = 62;

    DWORD m_resetAckValue = 0;
    std::unique_ptr<CControlParameter> m_pCommandWord;
    std::unique_ptr<CControlParameter> m_pReference;
    std::unique_ptr<CControlParameter> m_pServiceRegister;
    std::unique_ptr<CControlParameter> m_pServiceDataRegister;
    std::unique_ptr<CControlParameter> m_pWatchdogRegister;
    std::unique_ptr<CTimerThread> m_pWatchdogThread;
    DWORD wIsRemoteMask = 0;
    DWORD wIsRunningMask = 0;
    DWORD m_reverseStatusMask = 0;
    DWORD wStartMask = 0;
    DWORD wStopMask = 0;
    DWORD wResetMask = 0;
    DWORD m_forwardValue = 0;
    DWORD m_reverseValue = 0;
    std::atomic<bool> m_localMode{false};   // written by the watchdog thread too
    // The direction the panel last commanded since it took control (0 none,
    // kForward or kReverse): newer than any status read before it.
    std::atomic<int> m_commandedDirection{0};
    // A direction whose write went out unconfirmed counts until a status read
    // begun after it was published (the number of the last read begun then).
    std::atomic<bool> m_directionUnconfirmed{false};
    std::atomic<unsigned> m_readsBegunAtDirection{0};
    DWORD wControlMask = 0;
    CControlPanelSettings::ServiceCodes m_serviceCodes;
    mutable std::recursive_mutex m_valuesLock;
    // The command word's address for the stops; its lock is never held across the bus.
    std::mutex m_stopLock;
    std::optional<StopAddress> m_stopAddress;
};
