#pragma once
// The periodic status reader of one drive. While status update runs it reads,
// on a timer thread of its own, the status word, the advanced status and command
// words, the operating point (frequency, current, power, speed) and the fault or
// alarm text, and hands them to the status listener whenever anything changed;
// it tells the drive-lost listener when the drive stops answering and the notice
// listener when a SAP drive flags a pending notice. Between ticks it answers the
// status questions from the values last read.
//
// The drive is lost when nothing usable has come from its node for three
// operations in a row, whoever made them, and either none of them got any
// answer at all or they have lasted as long as three unanswered operations
// take: a drive that only garbles or only answers too late is lost as a
// silent one is (CCommunicationFacade::HasLostTheDrive, DriveLostRule.h).
// Operations on other nodes (a scan of empty addresses) never count. The bus
// tells the status on the thread of the operation that made it so, and the
// status thread sees it before reading and after a read of its own that
// failed; operations on the node then fail at once until the reconnection
// scans. Fewer such operations, a busy, a late or a garbled answer now and
// then are passing faults. Status reads the drive refuses
// tick after tick stop with one message; the ticks then only watch for a lost
// drive and read again once the drive answers.
//
// Three kinds of drive: a SAP drive has no status-word value (its 32-bit status
// word comes through the control panel's ReadStatus); a panel-link drive's
// status word is a panel-link value; a register drive's a plain register.
//
// The status thread, the panels' watchdog threads and the caller's thread all
// use one object. The drive reads (of a tick, or on request) run under a bus
// lock of their own and publish what they read as a new sample; the flags and
// operating-point texts answer from the sample under a short lock, so a getter
// never waits for the bus. Locks, in the order they may nest: start and stop
// from other threads (held across the join), the listeners (held while one is
// called, so a setter returns only when no call to the old listener is in
// progress), the bus reads, the sample. Message boxes raised under a lock wait
// until it is released; on the status thread they go to the message sink
// without blocking, and a text raised tick after tick is raised once.
//
// Start and stop are safe from any thread, any number of times, also at once;
// a listener on the status thread may stop (or start) the status update.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "CHeldLock.h"
#include "CRepeatedMessageFilter.h"
#include "CString.h"
#include "DriveLostRule.h"
#include "ITimerListener.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlPanel;
class CControlParameter;
class CSAPDriveTexts;
class CSAPNoticeListener;
class CTimerThread;
class IDriveLostListener;
class IStatusUpdateListener;

using CWordArray = std::vector<WORD>;

class PVNBO32_API CDriveStatus : public ITimerListener {
public:
    // The values the builder creates, each owned by the status once handed over.
    struct StatusValues {
        std::unique_ptr<CControlParameter> advancedStatus;
        std::unique_ptr<CControlParameter> advancedStatus2;
        std::unique_ptr<CControlParameter> advancedCommand;
        std::unique_ptr<CControlParameter> advancedCommand2;
        std::unique_ptr<CControlParameter> statusWord;
        std::unique_ptr<CControlParameter> faultLogger;
        std::unique_ptr<CControlParameter> speed;
        std::unique_ptr<CControlParameter> power;
        std::unique_ptr<CControlParameter> current;
        std::unique_ptr<CControlParameter> frequency;
        StatusValues();
        ~StatusValues();
        StatusValues(StatusValues&&) noexcept;
        StatusValues& operator=(StatusValues&&) noexcept;
    };

    static constexpr DWORD kSapMaxUpdateRateMs = 2000;
    // Ticks in a row whose status-word read the drive refused before the reads
    // stop; a refusal now and then is not the drive refusing for good.
    static constexpr int kRefusedTicksBeforeStop = 5;
    static constexpr unsigned kUnansweredOperationsForLost = drivelost::kUnansweredOperations;
    static constexpr DWORD kNoticePendingBit = 0x20000;

    CDriveStatus();
    virtual ~CDriveStatus();
    CDriveStatus(const CDriveStatus&) = delete;
    CDriveStatus& operator=(const CDriveStatus&) = delete;

    void SetControlParameters(StatusValues values);
    void SetMasks(DWORD running, DWORD fault, DWORD warning, DWORD control, DWORD reverse, DWORD maintenanceRequest);
    bool SetFaultTexts(CStringArray names, CStringArray texts);
    bool SetFaultLoggerRegisters(CWordArray registers);
    void SetDriveTexts(CSAPDriveTexts* texts);                 // not owned
    void SetSAPNoticeListener(CSAPNoticeListener* listener);   // not owned
    void SetControlPanel(CControlPanel* panel);                // not owned
    void SetStatusListener(IStatusUpdateListener* listener);   // not owned
    // The listener setters return only when no call to the listener held
    // before is in progress: the caller may delete it then.
    void RemoveStatusListener();
    void AddDriveListener(IDriveLostListener* listener);       // not owned; replaces the one held
    // A running status thread keeps its interval until the next start.
    void SetStatusUpdateRate(DWORD milliseconds);
    DWORD GetStatusUpdateRate() const;
    void StartStatusUpdate();
    // From another thread: returns when the status thread has ended. From a
    // listener on the status thread: returns at once; the thread ends when the
    // tick returns.
    void StopStatusUpdate();
    bool IsStatusUpdateRunning() const;
    void SetStatusHiddened(bool hidden);
    // The drive was just told to change its operating point (a start, a stop, a
    // new reference, a step): for the next milliseconds the status is read at
    // least every kFollowRateMs, so that what is shown follows the change, and
    // then at the set rate again.
    void FollowChange(DWORD milliseconds);
    static constexpr DWORD kFollowRateMs = 200;

    bool IsRunning();
    bool IsStopped();
    bool IsForward();
    bool IsReverse();
    bool IsWarning();
    bool IsFault();
    DWORD GetStatusWord();
    bool UploadStatusWord();
    bool UpdateDriveStatus();
    WORD GetAdvancedStatusWord();
    WORD GetAdvancedCommandWord();
    WORD UpdateOperationPoint();
    CString GetFrequency();
    CString GetCurrent();
    CString GetPower();
    CString GetSpeed();
    WORD GetFaultLoggerCount();
    WORD GetError(WORD index);
    WORD GetLastError();
    CString GetErrorCode(WORD index);
    CString GetLastErrorCode();

    // One status tick on the status thread; false stops the thread.
    bool TimerExpired(CTimerEvent* event) override;
    // True once the drive refused the status reads tick after tick: the ticks
    // then only watch for a lost drive, and read again once the drive answers.
    bool AreStatusReadsStopped() const { return m_readsStopped; }

    // For a status that replaces this one on its drive: takes over the
    // listeners, the update rate and the hidden flag, and runs when this one ran.
    void CarryOverTo(CDriveStatus& successor);

    // Setters that nothing calls.
    void SetStatusWordRegister(WORD reg);
    void SetFaultLoggerRegister(WORD reg);
    void SetNode(WORD node);

    // Texts of the main program's string table.
    static constexpr UINT kTextStatusWordUpload = 24;
    static constexpr UINT kTextNoStatusWord = 35;
    static constexpr UINT kTextStatusUpdateFailed = 64;
    static constexpr UINT kTextFaultNotFound = 333;
    static constexpr UINT kTextFaultCodeRead = 343;
    static constexpr UINT kTextAlarmRead = 344;
    static constexpr UINT kTextAlarmWithoutText = 345;
    static constexpr UINT kTextFaultWithoutText = 346;
    static constexpr UINT kTextNoActiveAlarms = 347;

private:
    // What a status read gives besides the status word: the getters answer
    // from it, and a report delivers it.
    struct Values {
        WORD advancedStatus = 0;
        WORD advancedStatus2 = 0;
        WORD advancedCommand = 0;
        WORD advancedCommand2 = 0;
        CString frequency, current, power, speed;
        bool operator==(const Values&) const = default;
    };
    // What the last drive reads gave (the sample the getters answer from), or
    // what the last report said.
    struct Sample {
        DWORD statusWord = 0;   // the status-word value, or the SAP status word
        Values values;
    };
    // What one tick reports: the status word's flags, the fault text and the values.
    struct Report {
        bool maintenance = false;
        bool running = false;
        bool forward = false;
        bool warning = false;
        bool fault = false;
        CString faultText;
        Values values;
    };
    // Which values the status has; fixed by the build.
    struct Layout {
        bool sap = false;
        bool panelLink = false;
        bool advancedStatus = false;
        bool advancedCommand = false;
        WORD faultLoggerCount = 0;
    };
    // The bus lock, its message boxes held until it is released.
    using BusGuard = CHeldLock<std::recursive_mutex>;
    class TickMark;

    bool IsSap() const;
    bool OnStatusThread() const;
    // Drive reads; the caller holds the bus lock.
    WORD ReadStatusWord();
    WORD UploadOperationPoint();
    // lost: set to the status of a read that found the drive lost.
    bool CollectRegisterReport(Report& report, WORD& lost);
    bool CollectSapReport(DWORD statusWord, Report& report);
    bool ReportIfChanged(bool sap, const CString& faultText, DWORD statusWord, Report& report);
    void PublishStatusWord();
    void PublishValues();
    CString ValueText(CControlParameter* value);
    CString SapFaultText();
    CString PanelLinkFaultText();
    CString RegisterFaultText(WORD index);
    void ReportMissingTextOnce(CWordArray& reported, WORD code, UINT textId);
    bool Changed(const Report& report, DWORD statusWord);
    void Remember(const Report& report, DWORD statusWord);
    // The report of the sample's values and flags.
    Report SampleReport(bool sap);
    // A word of the sample, or 0 with a message when the status has no such value.
    WORD SampleWord(bool Layout::*present, WORD Values::*word);
    CString SampleText(CString Values::*text) const;
    // Flags of a status word; the caller holds the sample lock.
    bool RunningIn(DWORD word) const;
    bool ForwardIn(DWORD word) const;
    bool TickRegister();
    bool TickSap();
    // Reacts to a failed status read; a lost drive calls its listener.
    bool StatusReadFailed(WORD status, bool lost, bool libraryTextFirst);
    // The bus says the drive went: operations on its node in a row without a usable answer.
    bool BusLostTheDrive() const;
    // Tells the drive-lost listener; false ends the status thread.
    bool ReportDriveLost();
    // Has the bus tell this status, on any thread, when the drive goes (or not).
    void WatchTheBus(bool watch);
    // A tick while the reads are stopped: one read that only asks whether the drive answers.
    bool WatchTick();
    // The operating point of a tick, each value read; a value that could not be
    // read is published empty (not current), not as its last text.
    WORD TickOperationPoint();
    bool HasStatusListener();
    void Deliver(const Report& report);
    void NoticePending();
    std::unique_ptr<CTimerThread> TakeStatusThread();
    // The interval the status thread should tick at now; the caller holds the thread lock.
    DWORD CurrentIntervalLocked() const;

    // Start and stop from threads other than the status thread; held across the join.
    std::mutex m_controlLock;
    // The three listeners; held while one is called.
    std::recursive_mutex m_listenerLock;
    IStatusUpdateListener* m_pStatusListener = nullptr;
    IDriveLostListener* m_pDriveLostListener = nullptr;
    CSAPNoticeListener* m_pNoticeListener = nullptr;

    // The values and everything the drive reads use.
    mutable std::recursive_mutex m_busLock;
    CSAPDriveTexts* m_pDriveTexts = nullptr;
    DWORD m_sapStatusWord = 0;
    std::unique_ptr<CControlParameter> m_pStatusWord;
    std::unique_ptr<CControlParameter> m_pAdvancedStatus;
    std::unique_ptr<CControlParameter> m_pAdvancedStatus2;
    std::unique_ptr<CControlParameter> m_pAdvancedCommand;
    std::unique_ptr<CControlParameter> m_pAdvancedCommand2;
    std::unique_ptr<CControlParameter> m_pFaultLogger;
    std::unique_ptr<CControlParameter> m_pSpeed;
    std::unique_ptr<CControlParameter> m_pPower;
    std::unique_ptr<CControlParameter> m_pCurrent;
    std::unique_ptr<CControlParameter> m_pFrequency;
    CControlPanel* m_prControlPanel = nullptr;
    std::unique_ptr<CStringArray> m_pFaultCodeNames;
    std::unique_ptr<CStringArray> m_pFaultDescriptions;
    std::unique_ptr<CWordArray> m_pFaultLoggerRegisters;
    WORD m_node = 0;
    // The node whose answers tell whether the drive is there; 0: the node the bus addresses.
    static constexpr WORD kAddressedNode = 0;
    std::atomic<WORD> m_watchedNode{kAddressedNode};
    // What the last report said (the status thread's; under the bus lock): a
    // register or panel-link drive's status word is kept as its low word.
    Sample m_lastReported;
    CString m_lastFaultText;
    CWordArray m_faultCodesWithoutText;
    CWordArray m_alarmCodesWithoutText;

    // The sample, the masks and the layout; held only to copy.
    mutable std::mutex m_lock;
    Sample m_sample;
    Layout m_layout;
    DWORD m_runningMask = 0;
    DWORD m_faultMask = 0;
    DWORD m_warningMask = 0;
    DWORD m_controlMask = 0;
    DWORD m_reverseMask = 0;
    DWORD m_maintenanceMask = 0;

    std::atomic<bool> m_hidden{false};
    // The status thread's: ticks in a row the drive refused, and whether the reads stopped.
    int m_refusedTicks = 0;
    std::atomic<bool> m_readsStopped{false};
    std::atomic<bool> m_lostReported{false};   // once per start of the updates
    // Operating-point values whose last read failed (speed, power, current, frequency).
    bool m_valueFailed[4] = {false, false, false, false};
    CRepeatedMessageFilter m_tickMessages;

    // The status thread, its rate and whether status update runs.
    mutable std::mutex m_threadLock;
    DWORD m_updateRate = 0;
    bool m_running = false;
    DWORD m_threadRate = 0;   // the rate the running thread was started with
    std::chrono::steady_clock::time_point m_followUntil{};
    // When the updates started: silences of the bus from before do not count.
    std::atomic<std::chrono::steady_clock::rep> m_watchingSince{0};
    std::unique_ptr<CTimerThread> m_pStatusThread;
};
