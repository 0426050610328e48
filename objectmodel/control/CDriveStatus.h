#pragma once
// The periodic status reader of one drive. While status update runs it reads,
// on a timer thread of its own, the status word, the advanced status and command
// words, the operating point (frequency, current, power, speed) and the fault or
// alarm text, and hands them to the status listener whenever anything changed;
// it tells the drive-lost listener when the drive stops answering and the notice
// listener when a SAP drive flags a pending notice. A tick whose status read
// fails, reads the drive refuses and a drive gone tell the status listener that
// the status is not known (once), so that nothing shows the last values as the
// drive's; the next read that works reports the whole status again. Between ticks it answers the
// status questions from the values last read.
//
// The drive is lost when the bus counts it lost: nothing usable from its node
// for some operations in a row, whoever made them, silent, garbling or
// answering late for longer than a passing fault or a burst of late answers
// (CCommunicationFacade::HasLostTheDrive; the bus's line health gives the rule).
// Operations on other nodes (a scan of empty addresses) never count. The bus
// tells the status on the thread of the operation that made it so, and the
// status thread sees it before reading and after a read of its own that
// failed; operations on the node then fail at once until the reconnection
// scans. Fewer such operations, a busy, a late or a garbled answer now and
// then are passing faults. Status reads the drive refuses
// tick after tick stop with one message; the ticks then only watch for a lost
// drive and read again once the drive answers (CDriveLostWatch).
//
// Three kinds of drive: a SAP drive has no status-word value (its 32-bit status
// word comes through the control panel's ReadStatus); a panel-link drive's
// status word is a panel-link value; a register drive's a plain register. The
// status holds the values it reads (CStatusValues) and reads them through the
// reader of its drive's kind (IDriveStatusReader); it keeps the sample
// (CStatusSample), the listeners, the status thread and the locks.
//
// The status thread, the panels' watchdog threads and the caller's thread all
// use one object. The drive reads (of a tick, or on request) run under a bus
// lock of their own and publish what they read as a new sample; the flags and
// operating-point texts answer from the sample under a short lock, so a getter
// never waits for the bus. Locks, in the order they may nest: start and stop
// from other threads (held across the join), the listeners (held while one is
// called, so a setter returns only when no call to the old listener is in
// progress), the bus reads, the sample. While a read on request waits for the
// bus lock, a tick lets it go after its status word and before each value it
// reads (a line whose answers come late makes each read long), and the request
// takes a status read the tick began after it as its own. Message boxes
// raised under a lock wait until it is released; on the status thread they go
// to the message sink without blocking, and a text raised tick after tick is
// raised once.
//
// Start and stop are safe from any thread, any number of times, also at once;
// a listener on the status thread may stop (or start) the status update.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "CDriveLostWatch.h"
#include "CDrivePicture.h"
#include "CHeldLock.h"
#include "CRepeatedMessageFilter.h"
#include "CStatusMasks.h"
#include "CStatusSample.h"
#include "CStatusValues.h"
#include "CString.h"
#include "ITimerListener.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlPanel;
class CSAPDriveTexts;
class CSAPNoticeListener;
class CTimerThread;
class IDriveLostListener;
class IDriveStatusReader;
class IStatusUpdateListener;

using CWordArray = std::vector<WORD>;

class PVNBO32_API CDriveStatus : public ITimerListener {
public:
    // The values the builder creates, each owned by the status once handed over.
    using StatusValues = CStatusValues::Parameters;

    static constexpr DWORD kSapMaxUpdateRateMs = 2000;
    // Ticks in a row whose status-word read the drive refused before the reads
    // stop; a refusal now and then is not the drive refusing for good.
    static constexpr int kRefusedTicksBeforeStop = CDriveLostWatch::kRefusedTicksBeforeStop;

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
    // Whether the status word tells the direction (standing too), by its masks.
    bool ShowsDirection() const;
    bool IsWarning();
    bool IsFault();
    DWORD GetStatusWord();
    bool UploadStatusWord();
    // Reads the status word now, as UploadStatusWord does, but leaves telling a
    // failure to the caller (nothing goes to the error store): a Stop's check.
    // Both take a status read the status thread began after them as their own:
    // a tick that waits for a line whose answers come late never holds them
    // back longer than its read of the status word.
    bool RefreshStatusWord();
    // A status word the drive answered with outside a status read (a SAP
    // drive's answer to a command): the sample's from now on.
    void TakeAnsweredStatusWord(DWORD word);
    // How often the drive has been reported lost (any thread): a panel that
    // kept a command for the drive learns from a change that it was away since.
    unsigned LossesReported() const { return m_lossesReported; }
    // Numbers of status reads: the last one begun, and the newest one published.
    unsigned StatusReadsBegun() const { return m_statusReadsBegun; }
    unsigned NewestStatusPublished() const { return m_newestStatusPublished; }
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
    bool AreStatusReadsStopped() const { return m_lostWatch.ReadsStopped(); }

    // What the status reads show of the drive, each fact known or not with its
    // age; unknown while reads fail or pause. Any thread.
    const CDrivePicture& Picture() const { return m_picture; }

    // For a status that replaces this one on its drive: takes over the
    // listeners, the update rate and the hidden flag, and runs when this one ran.
    void CarryOverTo(CDriveStatus& successor);

    // Texts of the main program's string table.
    static constexpr UINT kTextStatusWordUpload = 24;
    static constexpr UINT kTextNoStatusWord = 35;
    static constexpr UINT kTextStatusUpdateFailed = CDriveLostWatch::kTextStatusUpdateFailed;

private:
    using Values = CStatusSample::Values;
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
        bool advancedStatus = false;
        bool advancedCommand = false;
        WORD faultLoggerCount = 0;
    };
    enum class Kind { sap, panelLink, registers };
    // The bus lock, its message boxes held until it is released.
    using BusGuard = CHeldLock<std::recursive_mutex>;
    // Counts a read on request that waits for the bus lock while it lives: a
    // tick under way lets it go before its values.
    class RequestWaiting;

    bool IsSap() const;
    bool OnStatusThread() const;
    // Publishing what was read; the caller holds the bus lock. The status word
    // goes to the control panel too.
    void PublishStatusWord();
    void PublishValues();
    // The rest of a tick after its status word was read and published: true
    // when there is something new to report. The caller holds the bus lock.
    bool CollectReport(DWORD statusWord, Report& report, WORD& lost);
    // The report of the sample's values and flags.
    Report SampleReport();
    // A word of the sample, or 0 with a message when the status has no such value.
    WORD SampleWord(bool Layout::*present, WORD Values::*word);
    CString SampleText(CString Values::*text) const;
    // A flag of the sample's status word.
    bool SampleFlag(bool (CStatusMasks::*flag)(DWORD) const) const;
    bool Tick();
    // Reacts to a failed status read; a lost drive calls its listener.
    bool StatusReadFailed(WORD status, bool lost, bool libraryTextFirst);
    // Tells the drive-lost listener; false ends the status thread.
    bool ReportDriveLost();
    // Has the bus tell this status, on any thread, when the drive goes (or not).
    void WatchTheBus(bool watch);
    // A tick while the reads are stopped: one read that only asks whether the drive answers.
    bool WatchTick();
    bool HasStatusListener();
    void Deliver(const Report& report);
    // Tells the status listener, once until the next report, that the status is not known.
    void TellUnknown();
    // Shows the status word just read (by a tick or a command's look) in the picture.
    void Picture(DWORD statusWord);
    // A read on request of the status word: it takes the bus lock for a read of
    // its own, unless the status thread publishes meanwhile a status word it
    // began to read after the request began (as fresh as one of its own): the
    // sample holds it then. The read's status (0: the sample holds a fresh word).
    WORD ReadStatusWordOnRequest();
    // A status-word read of that number was published.
    void StatusPublished(unsigned number);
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

    // The values, the reader of the drive's kind and what the tick compares with.
    mutable std::recursive_mutex m_busLock;
    // Status-word reads begun (each numbered), the newest of them published,
    // and the reads on request that wait for the bus lock now.
    std::atomic<unsigned> m_statusReadsBegun{0};
    std::atomic<unsigned> m_newestStatusPublished{0};
    std::atomic<int> m_requestsWaiting{0};
    CStatusValues m_values;
    Kind m_kind = Kind::sap;
    std::unique_ptr<IDriveStatusReader> m_pReader;
    // What the last report said (the status thread's).
    CStatusSample m_lastReported;
    CString m_lastFaultText;
    // Whether the panel had lost the PC's control when the last report went out.
    bool m_lastControlLost = false;
    // The listener was told the status is not known (once until the next report,
    // or until a listener is set again).
    std::atomic<bool> m_unknownTold{false};
    // The next report goes out whatever it holds: a listener was set, or the status was not known.
    std::atomic<bool> m_reportAll{true};

    // The sample, the masks and the layout; held only to copy.
    mutable std::mutex m_lock;
    CStatusSample m_sample;
    Layout m_layout;
    CStatusMasks m_masks;

    CDrivePicture m_picture;
    std::atomic<bool> m_hidden{false};
    // The node it watches, when the updates started, the refusals and whether the reads stopped.
    CDriveLostWatch m_lostWatch;
    std::atomic<bool> m_lostReported{false};   // once per start of the updates
    std::atomic<unsigned> m_lossesReported{0};
    CRepeatedMessageFilter m_tickMessages;

    // The status thread, its rate and whether status update runs.
    mutable std::mutex m_threadLock;
    DWORD m_updateRate = 0;
    bool m_running = false;
    DWORD m_threadRate = 0;   // the rate the running thread was started with
    std::chrono::steady_clock::time_point m_followUntil{};
    std::unique_ptr<CTimerThread> m_pStatusThread;
};
