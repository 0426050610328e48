#include "CDriveStatus.h"

#include <optional>
#include <thread>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CControlParameter.h"
#include "CErrorStorage.h"
#include "CHeldMessages.h"
#include "CLibraryFrame.h"
#include "CPanelLinkStatusReader.h"
#include "CRegisterStatusReader.h"
#include "CSAPNoticeListener.h"
#include "CSapStatusReader.h"
#include "CTickMark.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "CommStatus.h"
#include "IDriveLostListener.h"
#include "IStatusUpdateListener.h"

namespace {
CString CommunicationError(UINT textId, WORD status) {
    return CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false);
}
// How often a read on request that waits for the bus lock looks whether the
// status thread has read the status word for it.
constexpr auto kRequestLookEvery = std::chrono::milliseconds(10);
}   // namespace

class CDriveStatus::RequestWaiting {
public:
    explicit RequestWaiting(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~RequestWaiting() { --m_count; }
    RequestWaiting(const RequestWaiting&) = delete;
    RequestWaiting& operator=(const RequestWaiting&) = delete;

private:
    std::atomic<int>& m_count;
};

CDriveStatus::CDriveStatus() : m_pReader(std::make_unique<CSapStatusReader>(m_values)) {
    // A tick lets the bus lock go before its next read while a read on request waits.
    m_values.SetYield([this] { return m_requestsWaiting.load() > 0; });
}

CDriveStatus::~CDriveStatus() {
    WatchTheBus(false);
    std::lock_guard control(m_controlLock);
    {
        std::lock_guard listeners(m_listenerLock);
        m_pStatusListener = nullptr;
        m_pDriveLostListener = nullptr;
    }
    std::unique_ptr<CTimerThread> thread = TakeStatusThread();
    if (thread) thread->Stop();
    std::lock_guard bus(m_busLock);
    m_values.SetControlPanel(nullptr);
}

// --- set-up ---

void CDriveStatus::SetControlParameters(StatusValues values) {
    BusGuard bus(m_busLock);
    const CControlParameter* statusWord = values.statusWord.get();
    const Kind kind = !statusWord ? Kind::sap : statusWord->IsPanelLinkParameter() ? Kind::panelLink : Kind::registers;
    // The node the status word is read from: the one the bus addresses unless the value names its own.
    m_lostWatch.SetNode(statusWord ? statusWord->GetSlaveAddress() : 0);
    {
        std::lock_guard lock(m_lock);
        m_layout.sap = kind == Kind::sap;
        m_masks.panelLink = kind == Kind::panelLink;
        m_layout.advancedStatus = values.advancedStatus != nullptr;
        m_layout.advancedCommand = values.advancedCommand != nullptr;
    }
    m_values.Set(std::move(values));
    // A reader keeps what it read of its drive while the kind stays.
    if (kind != m_kind) {
        m_kind = kind;
        if (kind == Kind::sap) m_pReader = std::make_unique<CSapStatusReader>(m_values);
        else if (kind == Kind::panelLink) m_pReader = std::make_unique<CPanelLinkStatusReader>(m_values);
        else m_pReader = std::make_unique<CRegisterStatusReader>(m_values);
    }
    PublishStatusWord();
    PublishValues();
}

void CDriveStatus::SetMasks(DWORD running, DWORD fault, DWORD warning, DWORD control, DWORD reverse,
                            DWORD maintenanceRequest) {
    std::lock_guard lock(m_lock);
    m_masks.running = running;
    m_masks.fault = fault;
    m_masks.warning = warning;
    m_masks.control = control;
    m_masks.reverse = reverse;
    m_masks.maintenance = maintenanceRequest;
}

bool CDriveStatus::SetFaultTexts(CStringArray names, CStringArray texts) {
    BusGuard bus(m_busLock);
    m_values.SetFaultTexts(std::move(names), std::move(texts));
    return true;
}

bool CDriveStatus::SetFaultLoggerRegisters(CWordArray registers) {
    BusGuard bus(m_busLock);
    const WORD count = m_values.SetFaultLoggerRegisters(std::move(registers));
    std::lock_guard lock(m_lock);
    m_layout.faultLoggerCount = count;
    return true;
}

void CDriveStatus::SetDriveTexts(CSAPDriveTexts* texts) {
    BusGuard bus(m_busLock);
    m_values.SetDriveTexts(texts);
}

// A tick uses the panel under the bus lock: once this returns, no tick uses the one held before.
void CDriveStatus::SetControlPanel(CControlPanel* panel) {
    BusGuard bus(m_busLock);
    m_values.SetControlPanel(panel);
}

void CDriveStatus::SetSAPNoticeListener(CSAPNoticeListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_pNoticeListener = listener;
}

void CDriveStatus::SetStatusListener(IStatusUpdateListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_pStatusListener = listener;
    // A listener set now (again) has been told nothing by this status, whatever
    // it shows: the next report goes out whole, the next failed read tells it
    // the status is not known.
    if (listener) {
        m_reportAll = true;
        m_unknownTold = false;
    }
}

void CDriveStatus::RemoveStatusListener() { SetStatusListener(nullptr); }

void CDriveStatus::AddDriveListener(IDriveLostListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_pDriveLostListener = listener;
}

void CDriveStatus::SetStatusUpdateRate(DWORD milliseconds) {
    std::lock_guard lock(m_threadLock);
    m_updateRate = milliseconds;
}

DWORD CDriveStatus::GetStatusUpdateRate() const {
    std::lock_guard lock(m_threadLock);
    return m_updateRate;
}

void CDriveStatus::SetStatusHiddened(bool hidden) { m_hidden = hidden; }

DWORD CDriveStatus::CurrentIntervalLocked() const {
    if (std::chrono::steady_clock::now() < m_followUntil && m_threadRate > kFollowRateMs) return kFollowRateMs;
    return m_threadRate;
}

void CDriveStatus::FollowChange(DWORD milliseconds) {
    std::lock_guard lock(m_threadLock);
    m_followUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (m_pStatusThread) m_pStatusThread->SetInterval(CurrentIntervalLocked());
}

void CDriveStatus::CarryOverTo(CDriveStatus& successor) {
    const bool wasRunning = IsStatusUpdateRunning();
    StopStatusUpdate();
    {
        std::lock_guard lock(m_listenerLock);
        successor.SetStatusListener(m_pStatusListener);
        successor.AddDriveListener(m_pDriveLostListener);
        std::lock_guard theirs(successor.m_listenerLock);
        if (!successor.m_pNoticeListener) successor.m_pNoticeListener = m_pNoticeListener;
    }
    successor.SetStatusUpdateRate(GetStatusUpdateRate());
    successor.SetStatusHiddened(m_hidden);
    if (wasRunning) successor.StartStatusUpdate();
}

// --- the status thread ---

bool CDriveStatus::IsSap() const {
    std::lock_guard lock(m_lock);
    return m_layout.sap;
}

bool CDriveStatus::OnStatusThread() const { return CTickMark::IsTicking(this); }

std::unique_ptr<CTimerThread> CDriveStatus::TakeStatusThread() {
    std::lock_guard lock(m_threadLock);
    m_running = false;
    return std::move(m_pStatusThread);
}

void CDriveStatus::StartStatusUpdate() {
    const bool sap = IsSap();
    const bool onStatusThread = OnStatusThread();
    bool watch = false;
    {
        std::unique_lock control(m_controlLock, std::defer_lock);
        if (!onStatusThread) control.lock();
        CTimerThread* thread = nullptr;
        {
            std::lock_guard lock(m_threadLock);
            if (!m_pStatusThread) {
                if (sap && m_updateRate > kSapMaxUpdateRateMs) m_updateRate = kSapMaxUpdateRateMs;
                m_threadRate = m_updateRate;
                m_pStatusThread = std::make_unique<CTimerThread>(nullptr, this, CurrentIntervalLocked(), false);
            }
            thread = m_pStatusThread.get();
            if (!m_running) {
                m_lostWatch.Restart();
                m_lostReported = false;
                watch = true;
            }
            m_running = true;
            // On the status thread the timer goes on with the tick under way;
            // nothing to wait for.
            if (onStatusThread && !thread->IsRunning()) thread->Start();
        }
        // From another thread a run that ended by itself is joined here, outside
        // the thread lock that a listener on the status thread may take.
        if (!onStatusThread) thread->Start();
    }
    // Outside this status's locks: the bus calls its lost handler under a lock of
    // its own, and the handler's listener may stop or start this status.
    if (watch) WatchTheBus(true);
}

void CDriveStatus::StopStatusUpdate() {
    if (OnStatusThread()) {
        // The thread ends when the tick under way returns; whoever stops, starts
        // or destroys the status from another thread joins it. The bus keeps its
        // handler till then (a listener may be running inside the handler).
        std::lock_guard lock(m_threadLock);
        m_running = false;
        if (m_pStatusThread) m_pStatusThread->Stop();
        return;
    }
    {
        std::lock_guard control(m_controlLock);
        std::unique_ptr<CTimerThread> thread = TakeStatusThread();
        if (thread) thread->Stop();
    }
    WatchTheBus(false);
    // Without reads nothing is known of the drive.
    m_picture.StatusUnknown();
}

bool CDriveStatus::IsStatusUpdateRunning() const {
    std::lock_guard lock(m_threadLock);
    return m_running;
}

// --- status flags, from the sample ---

DWORD CDriveStatus::GetStatusWord() {
    std::lock_guard lock(m_lock);
    return m_sample.statusWord;
}

bool CDriveStatus::SampleFlag(bool (CStatusMasks::*flag)(DWORD) const) const {
    std::lock_guard lock(m_lock);
    return (m_masks.*flag)(m_sample.statusWord);
}

bool CDriveStatus::IsRunning() { return SampleFlag(&CStatusMasks::IsRunning); }
bool CDriveStatus::IsForward() { return SampleFlag(&CStatusMasks::IsForward); }
bool CDriveStatus::IsReverse() { return !IsForward(); }
bool CDriveStatus::ShowsDirection() const {
    std::lock_guard lock(m_lock);
    return m_masks.ShowsDirection();
}
bool CDriveStatus::IsWarning() { return SampleFlag(&CStatusMasks::IsWarning); }
bool CDriveStatus::IsFault() { return SampleFlag(&CStatusMasks::IsFault); }

bool CDriveStatus::IsStopped() {
    {
        std::lock_guard lock(m_lock);
        if (!m_layout.sap) return m_masks.IsStopped(m_sample.statusWord);
    }
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
    return false;
}

WORD CDriveStatus::SampleWord(bool Layout::*present, WORD Values::*word) {
    {
        std::lock_guard lock(m_lock);
        if (m_layout.*present) return m_sample.values.*word;
    }
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
    return 0;
}

CString CDriveStatus::SampleText(CString Values::*text) const {
    std::lock_guard lock(m_lock);
    return m_sample.values.*text;
}

WORD CDriveStatus::GetAdvancedStatusWord() { return SampleWord(&Layout::advancedStatus, &Values::advancedStatus); }
WORD CDriveStatus::GetAdvancedCommandWord() { return SampleWord(&Layout::advancedCommand, &Values::advancedCommand); }
CString CDriveStatus::GetFrequency() { return SampleText(&Values::frequency); }
CString CDriveStatus::GetCurrent() { return SampleText(&Values::current); }
CString CDriveStatus::GetPower() { return SampleText(&Values::power); }
CString CDriveStatus::GetSpeed() { return SampleText(&Values::speed); }

WORD CDriveStatus::GetFaultLoggerCount() {
    std::lock_guard lock(m_lock);
    return m_layout.faultLoggerCount;
}

// --- publishing what was read (the caller holds the bus lock) ---

void CDriveStatus::PublishStatusWord() {
    const DWORD word = m_pReader->StatusWord();
    {
        std::lock_guard lock(m_lock);
        m_sample.statusWord = word;
    }
    // The panel follows the control place the word shows, whoever read it.
    if (CControlPanel* panel = m_values.ControlPanel()) panel->StatusWordRead(word);
}

void CDriveStatus::PublishValues() {
    Values values = m_values.Sample();
    std::lock_guard lock(m_lock);
    m_sample.values = std::move(values);
}

// --- reads on request ---

bool CDriveStatus::UploadStatusWord() {
    const WORD status = ReadStatusWordOnRequest();
    if (status == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, status));
    return false;
}

bool CDriveStatus::RefreshStatusWord() { return ReadStatusWordOnRequest() == 0; }

// A tick holds the bus lock across its reads, which a line that answers late
// makes long; it lets the lock go after its status word while a request waits.
WORD CDriveStatus::ReadStatusWordOnRequest() {
    const unsigned since = m_statusReadsBegun.load();
    CHeldMessages held;
    std::unique_lock bus(m_busLock, std::defer_lock);
    {
        const RequestWaiting waiting(m_requestsWaiting);
        // Tried and looked at in turn (not a timed lock: the thread checker
        // of the test build does not follow one, and takes its unlock for a fault).
        while (!bus.try_lock()) {
            if (m_newestStatusPublished.load() > since) return 0;
            std::this_thread::sleep_for(kRequestLookEvery);
        }
    }
    const unsigned number = ++m_statusReadsBegun;
    const WORD status = m_pReader->ReadStatusWord();
    if (status != 0) return status;
    PublishStatusWord();
    Picture(m_pReader->StatusWord());
    StatusPublished(number);
    return 0;
}

void CDriveStatus::StatusPublished(unsigned number) {
    unsigned newest = m_newestStatusPublished.load();
    while (newest < number && !m_newestStatusPublished.compare_exchange_weak(newest, number)) {}
}

void CDriveStatus::TakeAnsweredStatusWord(DWORD word) {
    std::lock_guard lock(m_lock);
    m_sample.statusWord = word;
}

bool CDriveStatus::UpdateDriveStatus() {
    std::optional<RequestWaiting> waiting(std::in_place, m_requestsWaiting);
    BusGuard bus(m_busLock);
    waiting.reset();
    const StatusValues& values = m_values.Get();
    if (!values.advancedStatus || !values.advancedCommand) return false;
    if (!UploadStatusWord()) return false;
    const WORD statusRead = values.advancedStatus->Upload();
    const WORD commandRead = values.advancedCommand->Upload();
    PublishValues();
    bus.Unlock();
    if (statusRead == 0 && commandRead == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, statusRead) +
                            CCommunicationFacade::GetErrorMessage(commandRead, false));
    return false;
}

WORD CDriveStatus::UpdateOperationPoint() {
    BusGuard bus(m_busLock);
    const WORD status = m_values.ReadOperatingPoint();
    PublishValues();
    if (status != 0) return status;
    if (CControlPanel* panel = m_values.ControlPanel()) panel->UploadCommandWord();
    return 0;
}

WORD CDriveStatus::GetError(WORD index) {
    BusGuard bus(m_busLock);
    return m_values.ReadLoggedFault(index);
}

WORD CDriveStatus::GetLastError() { return GetError(0); }

CString CDriveStatus::GetErrorCode(WORD index) {
    BusGuard bus(m_busLock);
    return m_pReader->FaultText(index, IsWarning(), IsFault());
}

CString CDriveStatus::GetLastErrorCode() { return GetErrorCode(0); }

// --- the tick ---

bool CDriveStatus::TimerExpired(CTimerEvent*) {
    const CTickMark mark(this);
    std::vector<CHeldMessages::Message> raised;
    bool goOn = true;
    {
        CHeldMessages held;
        if (!HasStatusListener()) goOn = true;
        // Whoever met the drive going, the bus tells: no need to wait for a read of our own.
        else if (m_lostWatch.BusLostTheDrive()) goOn = ReportDriveLost();
        else if (m_lostWatch.ReadsStopped()) goOn = WatchTick();
        else goOn = Tick();
        raised = held.Take();
    }
    m_tickMessages.ShowNew(raised);
    {
        // Back to the set rate once a change has been followed.
        std::lock_guard lock(m_threadLock);
        if (m_pStatusThread) m_pStatusThread->SetInterval(CurrentIntervalLocked());
    }
    return goOn;
}

bool CDriveStatus::HasStatusListener() {
    std::lock_guard lock(m_listenerLock);
    return m_pStatusListener != nullptr;
}

bool CDriveStatus::ReportDriveLost() {
    ++m_lossesReported;
    std::lock_guard lock(m_listenerLock);
    TellUnknown();
    if (!m_pDriveLostListener) return true;
    // The operations under way and to come fail at once until the reconnection scans.
    CCommunicationFacade::DeclareDriveLost(m_lostWatch.Node());
    if (!m_lostReported.exchange(true)) m_pDriveLostListener->DriveLost();
    return false;
}

void CDriveStatus::WatchTheBus(bool watch) {
    // Whichever thread's operation finds the drive going tells it at once: the
    // status thread may be waiting behind that thread's operations.
    if (watch) m_lostWatch.Watch(this, [this] { ReportDriveLost(); });
    else CDriveLostWatch::Unwatch(this);
}

bool CDriveStatus::StatusReadFailed(WORD status, bool lost, bool libraryTextFirst) {
    if (m_lostWatch.ReadFailed(status, lost, libraryTextFirst) == CDriveLostWatch::Verdict::lost)
        return ReportDriveLost();
    return true;
}

bool CDriveStatus::WatchTick() {
    TellUnknown();
    WORD status = 0;
    bool lost = false;
    {
        BusGuard bus(m_busLock);
        status = m_pReader->ProbeStatusWord();
        lost = m_pReader->IsLostStatus(status);
    }
    if (m_lostWatch.Probed(status, lost) == CDriveLostWatch::Verdict::lost) return ReportDriveLost();
    return true;
}

void CDriveStatus::Deliver(const Report& report) {
    std::lock_guard lock(m_listenerLock);
    if (!m_pStatusListener) return;
    m_unknownTold = false;
    m_reportAll = false;
    m_pStatusListener->StatusUpdated(report.maintenance, report.running, report.forward, report.warning, report.fault,
                                     report.faultText, report.values.advancedStatus, report.values.advancedStatus2,
                                     report.values.advancedCommand, report.values.advancedCommand2,
                                     report.values.frequency, report.values.current, report.values.power,
                                     report.values.speed);
}

void CDriveStatus::TellUnknown() {
    m_picture.StatusUnknown();
    std::lock_guard lock(m_listenerLock);
    if (!m_pStatusListener) return;
    m_reportAll = true;
    if (m_unknownTold.exchange(true)) return;
    m_pStatusListener->StatusUnknown();
}

void CDriveStatus::Picture(DWORD statusWord) {
    CDrivePicture::Reading reading;
    {
        std::lock_guard lock(m_lock);
        reading.running = m_masks.IsRunning(statusWord);
        reading.reverse = !m_masks.IsForward(statusWord);
        reading.fault = m_masks.IsFault(statusWord);
        reading.directionShown = m_masks.ShowsDirection();
        if (m_masks.control != 0) reading.pcControl = (statusWord & m_masks.control) != 0;
    }
    // The reference the PC gave is what the drive holds while it takes the PC's commands.
    if (reading.pcControl.value_or(false)) reading.reference = m_pReader->ReferenceRead();
    m_picture.StatusRead(reading, CDrivePicture::Clock::now());
}

void CDriveStatus::NoticePending() {
    std::lock_guard lock(m_listenerLock);
    if (m_pNoticeListener) m_pNoticeListener->NoticePending();
}

CDriveStatus::Report CDriveStatus::SampleReport() {
    std::lock_guard lock(m_lock);
    const bool sap = m_layout.sap;
    Report report;
    const DWORD word = m_sample.statusWord;
    report.maintenance = sap && m_masks.IsMaintenanceRequested(word);
    report.running = m_masks.IsRunning(word);
    report.forward = m_masks.IsForward(word);
    report.warning = m_masks.IsWarning(word);
    report.fault = m_masks.IsFault(word);
    report.values = m_sample.values;
    if (!sap) {
        report.values.advancedStatus2 = 0;
        report.values.advancedCommand2 = 0;
    }
    return report;
}

// The fault text, then the values: both kinds read the fault text before the
// values and report the sample when it differs from the last report.
bool CDriveStatus::CollectReport(DWORD statusWord, Report& report, WORD& lost) {
    const CString faultText = m_pReader->TickFaultText(IsWarning(), IsFault());
    const bool read = m_pReader->ReadTickValues(lost);
    // Values that failed are published as not current, so the report goes out.
    if (read || lost != 0) PublishValues();
    if (!read) return false;
    report = SampleReport();
    report.faultText = faultText;
    const CStatusSample reported{statusWord, report.values};
    // A control the PC held and lost between two reads leaves the same word as
    // the last report: the loss itself is news, so that the windows learn of it.
    CControlPanel* panel = m_values.ControlPanel();
    const bool controlLost = panel && panel->LostControlSinceTake();
    if (!m_reportAll && reported == m_lastReported && report.faultText == m_lastFaultText &&
        controlLost == m_lastControlLost)
        return false;
    m_lastReported = reported;
    m_lastFaultText = report.faultText;
    m_lastControlLost = controlLost;
    return true;
}

bool CDriveStatus::Tick() {
    if (!HasStatusListener()) return true;
    IDriveStatusReader::TickRead read;
    WORD lost = 0;
    Report report;
    bool changed = false;
    bool notice = false;
    {
        BusGuard bus(m_busLock);
        const unsigned number = ++m_statusReadsBegun;
        read = m_pReader->ReadTickStatusWord();
        if (read.skip) return true;
        if (read.status != 0) {
            bus.Unlock();
            TellUnknown();
            return StatusReadFailed(read.status, read.lost, read.libraryTextFirst);
        }
        m_lostWatch.ReadAnswered();
        PublishStatusWord();
        Picture(read.word);
        StatusPublished(number);
        // A read on request (a command's look at the drive) waits: it goes
        // first, and the values are read and reported at the next tick.
        if (m_requestsWaiting.load() > 0) {
            m_reportAll = true;
            return true;
        }
        if (!m_hidden) {
            changed = CollectReport(read.word, report, lost);
            // A tick that yielded to a read on request reports at the next one.
            if (!changed && lost == 0 && m_values.Yielding()) m_reportAll = true;
            // A report held back while the drive's background messages run
            // goes out at the next tick that may report, whatever it holds then:
            // the sample it holds counts as reported already.
            if (changed && m_pReader->HoldsReport()) {
                m_reportAll = true;
                return true;
            }
        }
        notice = m_pReader->NoticePending(read.word);
    }
    if (lost != 0) {
        TellUnknown();
        return StatusReadFailed(lost, true, false);
    }
    if (changed) Deliver(report);
    if (notice) NoticePending();
    return true;
}
