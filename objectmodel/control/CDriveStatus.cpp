#include "CDriveStatus.h"

#include <algorithm>
#include <cmath>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CControlParameter.h"
#include "CErrorStorage.h"
#include "CHeldMessages.h"
#include "CLibraryFrame.h"
#include "CSAPDriveTexts.h"
#include "CSAPNoticeListener.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "CommStatus.h"
#include "IDriveLostListener.h"
#include "IStatusUpdateListener.h"
#include "ValueText.h"

namespace {
constexpr DWORD kPanelLinkReverseRequested = 0x0400;
constexpr WORD kSapConnectionDropped1 = 0x9001;
constexpr WORD kSapConnectionDropped2 = 0x9003;
constexpr WORD kNoActiveAlarm = 0x901B;
constexpr const wchar_t* kFatalNoPanel = L"Fatal error. No m_prControlPanel while StatusUpdate\n";
constexpr const wchar_t* kFaultLoggerReadFailed = L"Error getting error\nCDriveStatus::GetError(WORD)";

bool IsLostStatus(WORD status, bool sap) {
    return pvn::comm::IsDriveLost(status) || (sap && status == pvn::comm::kConnectionLost);
}

CString CommunicationError(UINT textId, WORD status) {
    return CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false);
}

void Append(CString& text, const CString& more) {
    if (!text.IsEmpty()) text += L", ";
    text += more;
}

// The status whose tick runs on this thread, if any.
thread_local const CDriveStatus* t_tickingStatus = nullptr;
} // namespace

// Marks this thread as the status's own while a tick runs on it.
class CDriveStatus::TickMark {
public:
    explicit TickMark(const CDriveStatus* status) : m_previous(t_tickingStatus) { t_tickingStatus = status; }
    ~TickMark() { t_tickingStatus = m_previous; }
    TickMark(const TickMark&) = delete;
    TickMark& operator=(const TickMark&) = delete;

private:
    const CDriveStatus* m_previous;
};

CDriveStatus::StatusValues::StatusValues() = default;
CDriveStatus::StatusValues::~StatusValues() = default;
CDriveStatus::StatusValues::StatusValues(StatusValues&&) noexcept = default;
CDriveStatus::StatusValues& CDriveStatus::StatusValues::operator=(StatusValues&&) noexcept = default;

CDriveStatus::CDriveStatus() = default;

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
    m_prControlPanel = nullptr;
}

// --- set-up ---

void CDriveStatus::SetControlParameters(StatusValues values) {
    BusGuard bus(m_busLock);
    m_pAdvancedStatus = std::move(values.advancedStatus);
    m_pAdvancedStatus2 = std::move(values.advancedStatus2);
    m_pAdvancedCommand = std::move(values.advancedCommand);
    m_pAdvancedCommand2 = std::move(values.advancedCommand2);
    m_pStatusWord = std::move(values.statusWord);
    m_pFaultLogger = std::move(values.faultLogger);
    m_pSpeed = std::move(values.speed);
    m_pPower = std::move(values.power);
    m_pCurrent = std::move(values.current);
    m_pFrequency = std::move(values.frequency);
    // The node the status word is read from: the one the bus addresses unless the value names its own.
    const WORD node = m_pStatusWord ? m_pStatusWord->GetSlaveAddress() : kAddressedNode;
    m_watchedNode = node == 0xFFFF ? kAddressedNode : node;
    {
        std::lock_guard lock(m_lock);
        m_layout.sap = !m_pStatusWord;
        m_layout.panelLink = m_pStatusWord && m_pStatusWord->IsPanelLinkParameter();
        m_layout.advancedStatus = m_pAdvancedStatus != nullptr;
        m_layout.advancedCommand = m_pAdvancedCommand != nullptr;
    }
    PublishStatusWord();
    PublishValues();
}

void CDriveStatus::SetMasks(DWORD running, DWORD fault, DWORD warning, DWORD control, DWORD reverse,
                            DWORD maintenanceRequest) {
    std::lock_guard lock(m_lock);
    m_runningMask = running;
    m_faultMask = fault;
    m_warningMask = warning;
    m_controlMask = control;
    m_reverseMask = reverse;
    m_maintenanceMask = maintenanceRequest;
}

bool CDriveStatus::SetFaultTexts(CStringArray names, CStringArray texts) {
    BusGuard bus(m_busLock);
    m_pFaultCodeNames = std::make_unique<CStringArray>(std::move(names));
    m_pFaultDescriptions = std::make_unique<CStringArray>(std::move(texts));
    return true;
}

bool CDriveStatus::SetFaultLoggerRegisters(CWordArray registers) {
    BusGuard bus(m_busLock);
    m_pFaultLoggerRegisters = std::make_unique<CWordArray>(std::move(registers));
    std::lock_guard lock(m_lock);
    m_layout.faultLoggerCount = static_cast<WORD>(m_pFaultLoggerRegisters->size());
    return true;
}

void CDriveStatus::SetDriveTexts(CSAPDriveTexts* texts) {
    BusGuard bus(m_busLock);
    m_pDriveTexts = texts;
}

// A tick uses the panel under the bus lock: once this returns, no tick uses the one held before.
void CDriveStatus::SetControlPanel(CControlPanel* panel) {
    BusGuard bus(m_busLock);
    m_prControlPanel = panel;
}

void CDriveStatus::SetSAPNoticeListener(CSAPNoticeListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_pNoticeListener = listener;
}

void CDriveStatus::SetStatusListener(IStatusUpdateListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_pStatusListener = listener;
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

void CDriveStatus::SetStatusWordRegister(WORD reg) {
    BusGuard bus(m_busLock);
    if (m_pStatusWord) m_pStatusWord->SetRegister(reg);
}

void CDriveStatus::SetFaultLoggerRegister(WORD reg) {
    BusGuard bus(m_busLock);
    if (m_pFaultLogger) m_pFaultLogger->SetRegister(reg);
}

void CDriveStatus::SetNode(WORD node) {
    BusGuard bus(m_busLock);
    m_node = node;
    m_watchedNode = node == 0xFFFF ? kAddressedNode : node;
    for (CControlParameter* value : {m_pStatusWord.get(), m_pFaultLogger.get(), m_pSpeed.get(), m_pPower.get(),
                                     m_pCurrent.get(), m_pFrequency.get()})
        if (value) value->SetSlaveAddress(node);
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

bool CDriveStatus::OnStatusThread() const { return t_tickingStatus == this; }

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
                m_watchingSince = std::chrono::steady_clock::now().time_since_epoch().count();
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
}

bool CDriveStatus::IsStatusUpdateRunning() const {
    std::lock_guard lock(m_threadLock);
    return m_running;
}

// --- status flags, from the sample ---

bool CDriveStatus::RunningIn(DWORD word) const {
    if (m_layout.panelLink) return (word & m_runningMask) == m_runningMask;
    return (word & m_runningMask) != 0;
}

bool CDriveStatus::ForwardIn(DWORD word) const {
    if (m_layout.panelLink && !RunningIn(word)) return (word & kPanelLinkReverseRequested) == 0;
    return (word & m_reverseMask) == 0;
}

DWORD CDriveStatus::GetStatusWord() {
    std::lock_guard lock(m_lock);
    return m_sample.statusWord;
}

bool CDriveStatus::IsRunning() {
    std::lock_guard lock(m_lock);
    return RunningIn(m_sample.statusWord);
}

bool CDriveStatus::IsStopped() {
    {
        std::lock_guard lock(m_lock);
        if (!m_layout.sap) return (m_sample.statusWord & m_runningMask) == 0;
    }
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
    return false;
}

bool CDriveStatus::IsForward() {
    std::lock_guard lock(m_lock);
    return ForwardIn(m_sample.statusWord);
}

bool CDriveStatus::IsReverse() { return !IsForward(); }

bool CDriveStatus::IsWarning() {
    std::lock_guard lock(m_lock);
    return (m_sample.statusWord & m_warningMask) != 0;
}

bool CDriveStatus::IsFault() {
    std::lock_guard lock(m_lock);
    return (m_sample.statusWord & m_faultMask) != 0;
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
    const DWORD word = m_pStatusWord ? m_pStatusWord->GetValue() : m_sapStatusWord;
    std::lock_guard lock(m_lock);
    m_sample.statusWord = word;
}

void CDriveStatus::PublishValues() {
    Values values;
    const auto valueOf = [](const std::unique_ptr<CControlParameter>& value) -> WORD {
        return value ? value->GetValue() : 0;
    };
    values.advancedStatus = valueOf(m_pAdvancedStatus);
    values.advancedStatus2 = valueOf(m_pAdvancedStatus2);
    values.advancedCommand = valueOf(m_pAdvancedCommand);
    values.advancedCommand2 = valueOf(m_pAdvancedCommand2);
    // A value whose last read failed is not current: it is published empty.
    values.speed = m_valueFailed[0] ? CString() : ValueText(m_pSpeed.get());
    values.power = m_valueFailed[1] ? CString() : ValueText(m_pPower.get());
    values.current = m_valueFailed[2] ? CString() : ValueText(m_pCurrent.get());
    values.frequency = m_valueFailed[3] ? CString() : ValueText(m_pFrequency.get());
    std::lock_guard lock(m_lock);
    m_sample.values = std::move(values);
}

CString CDriveStatus::ValueText(CControlParameter* value) {
    if (!value) return CString();
    if (value->IsPanelLinkParameter()) return value->GetFloatStringValue() + L" " + value->GetUnit();
    const int resolution = value->GetResolution();
    const auto raw = static_cast<std::int16_t>(value->GetValue());
    const int decimals = resolution > 0 ? static_cast<int>(std::log10(resolution)) : 0;
    const double number = resolution > 0 ? static_cast<double>(raw) / resolution : raw;
    return CString::FormatC(L"%ls %ls", dtoa(number, decimals).GetString(), value->GetUnit().GetString());
}

// --- reads on request ---

WORD CDriveStatus::ReadStatusWord() {
    if (m_pStatusWord) return m_pStatusWord->Upload();
    if (!m_prControlPanel) return 0;
    DWORD status = m_sapStatusWord;
    const WORD result = m_prControlPanel->ReadStatus(status);
    if (result == 0) m_sapStatusWord = status;
    return result;
}

bool CDriveStatus::UploadStatusWord() {
    WORD status = 0;
    {
        BusGuard bus(m_busLock);
        status = ReadStatusWord();
        if (status == 0) PublishStatusWord();
    }
    if (status == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, status));
    return false;
}

bool CDriveStatus::UpdateDriveStatus() {
    BusGuard bus(m_busLock);
    if (!m_pAdvancedStatus || !m_pAdvancedCommand) return false;
    if (!UploadStatusWord()) return false;
    const WORD statusRead = m_pAdvancedStatus->Upload();
    const WORD commandRead = m_pAdvancedCommand->Upload();
    PublishValues();
    bus.Unlock();
    if (statusRead == 0 && commandRead == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, statusRead) +
                            CCommunicationFacade::GetErrorMessage(commandRead, false));
    return false;
}

// --- operating point ---

WORD CDriveStatus::UploadOperationPoint() {
    CControlParameter* const values[] = {m_pSpeed.get(), m_pPower.get(), m_pCurrent.get(), m_pFrequency.get()};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        if (!values[i]) continue;
        const WORD status = values[i]->Upload();
        m_valueFailed[i] = status != 0;
        if (status != 0) return status;
    }
    return 0;
}

WORD CDriveStatus::TickOperationPoint() {
    CControlParameter* const values[] = {m_pSpeed.get(), m_pPower.get(), m_pCurrent.get(), m_pFrequency.get()};
    WORD first = 0;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        if (!values[i]) continue;
        const WORD status = values[i]->Upload();
        m_valueFailed[i] = status != 0;
        if (status != 0 && first == 0) first = status;
        // The drive going is seen at once, not after the other values timed out too.
        if (IsLostStatus(status, false)) {
            for (std::size_t k = i + 1; k < std::size(values); ++k) m_valueFailed[k] = true;
            break;
        }
    }
    PublishValues();
    if (first != 0 || !m_prControlPanel) return first;
    // The tick's refresh of the command word shows no box of its own: a drive
    // going is told once, by the reconnection, and a busy or failing answer
    // passes with the next tick.
    CHeldMessages quiet;
    m_prControlPanel->UploadCommandWord();
    quiet.Take();
    return 0;
}

WORD CDriveStatus::UpdateOperationPoint() {
    BusGuard bus(m_busLock);
    const WORD status = UploadOperationPoint();
    PublishValues();
    if (status != 0) return status;
    if (m_prControlPanel) m_prControlPanel->UploadCommandWord();
    return 0;
}

// --- faults ---

WORD CDriveStatus::GetError(WORD index) {
    BusGuard bus(m_busLock);
    if (!m_pFaultLoggerRegisters || !m_pFaultLogger || index >= m_pFaultLoggerRegisters->size()) return 0;
    m_pFaultLogger->SetRegister((*m_pFaultLoggerRegisters)[index]);
    if (m_pFaultLogger->Upload() != 0) {
        CLibraryFrame::ShowMessage(kFaultLoggerReadFailed);
        return 0;
    }
    return m_pFaultLogger->GetValue();
}

WORD CDriveStatus::GetLastError() { return GetError(0); }

CString CDriveStatus::GetErrorCode(WORD index) {
    BusGuard bus(m_busLock);
    if (!m_pStatusWord) return SapFaultText();
    if (m_pStatusWord->IsPanelLinkParameter()) return PanelLinkFaultText();
    return RegisterFaultText(index);
}

CString CDriveStatus::GetLastErrorCode() { return GetErrorCode(0); }

void CDriveStatus::ReportMissingTextOnce(CWordArray& reported, WORD code, UINT textId) {
    if (std::find(reported.begin(), reported.end(), code) != reported.end()) return;
    CErrorStorage::AddError(CString::FormatC(L"%ls %d", CLibraryFrame::LoadText(textId).GetString(), code));
    reported.push_back(code);
}

CString CDriveStatus::SapFaultText() {
    if (!m_pDriveTexts) return CString();
    CString text;
    CDriveObject* drive = CCommunicationFacade::SAPGetDrive();
    if (IsFault()) {
        WORD code = 0;
        const WORD status = drive->ReadActiveFaultCode(0, code);
        CString found;
        if (status != 0) CErrorStorage::AddError(CommunicationError(kTextFaultCodeRead, status));
        else if (m_pDriveTexts->GetFaultText(code, found)) text = found;
        else ReportMissingTextOnce(m_faultCodesWithoutText, code, kTextFaultWithoutText);
    }
    if (IsWarning()) {
        WORD kind = 0;
        std::vector<WORD> codes, values;
        std::vector<BYTE> message, attributes;
        const WORD display = CCommunicationFacade::SAPGetPanelDisplayObject()->ReagLongDisplayMessage(
            0, kind, codes, values, message, attributes);
        if (display != 0) CErrorStorage::AddError(CommunicationError(kTextAlarmRead, display));
        WORD code = 0;
        const WORD status = drive->ReadAlarm(0, code);
        CString found;
        if (status == kNoActiveAlarm) Append(text, CLibraryFrame::LoadText(kTextNoActiveAlarms));
        else if (status != 0)
            CErrorStorage::AddError(CLibraryFrame::LoadText(kTextAlarmRead) + L" " +
                                    CCommunicationFacade::GetErrorMessage(status, false));
        else if (m_pDriveTexts->GetAlarmText(code, found)) Append(text, found);
        else ReportMissingTextOnce(m_alarmCodesWithoutText, code, kTextAlarmWithoutText);
    }
    return text;
}

CString CDriveStatus::PanelLinkFaultText() {
    CString text;
    WORD code = 0;
    return CCommunicationFacade::PLReadFaultText(0, text, code) == 0 ? text : CString();
}

CString CDriveStatus::RegisterFaultText(WORD index) {
    if (!m_pFaultCodeNames || !m_pFaultDescriptions) return CString();
    const WORD code = GetError(index);
    if (code == 0) return CString();
    const CString name = CString::FormatC(L"Code%d", code);
    const CStringArray& names = *m_pFaultCodeNames;
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == name && i < m_pFaultDescriptions->size()) return (*m_pFaultDescriptions)[i];
    return CLibraryFrame::LoadText(kTextFaultNotFound);
}

// --- the tick ---

bool CDriveStatus::TimerExpired(CTimerEvent*) {
    const TickMark mark(this);
    std::vector<CHeldMessages::Message> raised;
    bool goOn = true;
    {
        CHeldMessages held;
        if (!HasStatusListener()) goOn = true;
        // Whoever met the drive going, the bus tells: no need to wait for a read of our own.
        else if (BusLostTheDrive()) goOn = ReportDriveLost();
        else if (m_readsStopped) goOn = WatchTick();
        else goOn = IsSap() ? TickSap() : TickRegister();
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

bool CDriveStatus::BusLostTheDrive() const {
    const WORD node = m_watchedNode;
    if (CCommunicationFacade::IsDriveLostDeclared(node)) return true;
    DWORD silentMs = 0;
    if (!CCommunicationFacade::HasLostTheDrive(node, kUnansweredOperationsForLost, silentMs)) return false;
    // Only a silence that began while this status watched the drive counts: not
    // one left over from before (a drive gone earlier).
    const auto watching = std::chrono::steady_clock::now() -
                          std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_watchingSince.load()));
    return std::chrono::milliseconds(silentMs) < watching;
}

bool CDriveStatus::ReportDriveLost() {
    std::lock_guard lock(m_listenerLock);
    if (!m_pDriveLostListener) return true;
    // The operations under way and to come fail at once until the reconnection scans.
    CCommunicationFacade::DeclareDriveLost(m_watchedNode);
    if (!m_lostReported.exchange(true)) m_pDriveLostListener->DriveLost();
    return false;
}

void CDriveStatus::WatchTheBus(bool watch) {
    if (!watch) {
        CCommunicationFacade::ClearDriveLostHandler(this);
        return;
    }
    // Whichever thread's operation finds the drive going tells it at once: the
    // status thread may be waiting behind that thread's operations.
    CCommunicationFacade::SetDriveLostHandler(this, m_watchedNode, kUnansweredOperationsForLost,
                                              [this] { ReportDriveLost(); });
}

bool CDriveStatus::StatusReadFailed(WORD status, bool lost, bool libraryTextFirst) {
    // Whatever failed: once nothing usable has come from the drive for as long
    // as the bus takes to find it lost (silent, garbling or answering too late
    // for good), the drive is lost.
    if (BusLostTheDrive()) return ReportDriveLost();
    if (lost) {
        // One operation without a usable answer may be a passing fault (a lost,
        // garbled or late answer); the drive is lost once the bus has had none
        // from it for longer than that.
        if (pvn::comm::IsDriveLost(status)) return true;
        return ReportDriveLost();
    }
    // A drive that answered busy, failing or out of step is still there: the
    // updates go on, so that they notice when it is lost.
    if (pvn::comm::IsPassingFailure(status)) return true;
    // A refusal now and then is not the drive refusing for good.
    if (pvn::comm::IsDriveRefusal(status) && ++m_refusedTicks < kRefusedTicksBeforeStop) return true;
    if (!m_readsStopped) {
        if (libraryTextFirst) CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false));
        CErrorStorage::AddError(kTextStatusUpdateFailed);
        m_readsStopped = true;
    }
    // The ticks go on, watching for a lost drive.
    return true;
}

bool CDriveStatus::WatchTick() {
    WORD status = 0;
    {
        BusGuard bus(m_busLock);
        if (m_pStatusWord) {
            status = m_pStatusWord->Upload();
        } else if (m_prControlPanel) {
            DWORD word = 0;
            status = m_prControlPanel->ReadStatus(word);
        }
    }
    if (status == 0) {
        // The drive answers the status again: the updates resume.
        m_refusedTicks = 0;
        m_readsStopped = false;
        return true;
    }
    if (BusLostTheDrive() || (IsLostStatus(status, IsSap()) && !pvn::comm::IsDriveLost(status)))
        return ReportDriveLost();
    return true;
}

void CDriveStatus::Deliver(const Report& report) {
    std::lock_guard lock(m_listenerLock);
    if (!m_pStatusListener) return;
    m_pStatusListener->StatusUpdated(report.maintenance, report.running, report.forward, report.warning, report.fault,
                                     report.faultText, report.values.advancedStatus, report.values.advancedStatus2,
                                     report.values.advancedCommand, report.values.advancedCommand2,
                                     report.values.frequency, report.values.current, report.values.power,
                                     report.values.speed);
}

void CDriveStatus::NoticePending() {
    std::lock_guard lock(m_listenerLock);
    if (m_pNoticeListener) m_pNoticeListener->NoticePending();
}

CDriveStatus::Report CDriveStatus::SampleReport(bool sap) {
    std::lock_guard lock(m_lock);
    Report report;
    const DWORD word = m_sample.statusWord;
    report.maintenance = sap && (word & m_maintenanceMask) != 0;
    report.running = RunningIn(word);
    report.forward = ForwardIn(word);
    report.warning = (word & m_warningMask) != 0;
    report.fault = (word & m_faultMask) != 0;
    report.values = m_sample.values;
    if (!sap) {
        report.values.advancedStatus2 = 0;
        report.values.advancedCommand2 = 0;
    }
    return report;
}

bool CDriveStatus::Changed(const Report& report, DWORD statusWord) {
    return statusWord != m_lastReported.statusWord || report.faultText != m_lastFaultText ||
           !(report.values == m_lastReported.values);
}

void CDriveStatus::Remember(const Report& report, DWORD statusWord) {
    m_lastReported.statusWord = m_pStatusWord ? static_cast<WORD>(statusWord) : statusWord;
    m_lastReported.values = report.values;
    m_lastFaultText = report.faultText;
}

// The rest of a register or panel-link drive's tick after its status word was
// read: true when there is something new to report. The caller holds the bus lock.
bool CDriveStatus::CollectRegisterReport(Report& report, WORD& lost) {
    CString faultText;
    if (m_pStatusWord->IsPanelLinkParameter() ? (IsWarning() || IsFault()) : IsFault()) faultText = GetErrorCode(0);
    if (!m_prControlPanel || !m_pSpeed || !m_pPower || !m_pCurrent || !m_pFrequency || !m_pAdvancedStatus ||
        !m_pAdvancedCommand) {
        CLibraryFrame::ShowMessage(kFatalNoPanel);
        return false;
    }
    // A read of the tick that finds the drive lost ends it: the drive is lost
    // as when the status word itself went unanswered, and is seen at once
    // rather than after the tick's other reads have timed out too.
    const auto lostBy = [&lost](WORD status) {
        if (IsLostStatus(status, false)) lost = status;
        return lost != 0;
    };
    const WORD pointRead = TickOperationPoint();
    if (lostBy(pointRead)) return false;
    const WORD commandRead = m_pAdvancedCommand->Upload();
    if (lostBy(commandRead)) return false;
    const WORD statusRead = m_pAdvancedStatus->Upload();
    if (lostBy(statusRead)) return false;
    // Values that failed are published as not current, so the report goes out.
    return ReportIfChanged(false, faultText, GetStatusWord(), report);
}

// Publishes the values just read and takes the report of the sample when it
// differs from the last one delivered. The caller holds the bus lock.
bool CDriveStatus::ReportIfChanged(bool sap, const CString& faultText, DWORD statusWord, Report& report) {
    PublishValues();
    report = SampleReport(sap);
    report.faultText = faultText;
    if (!Changed(report, statusWord)) return false;
    Remember(report, statusWord);
    return true;
}

bool CDriveStatus::TickRegister() {
    if (!HasStatusListener()) return true;
    WORD failed = 0;
    Report report;
    bool changed = false;
    {
        BusGuard bus(m_busLock);
        failed = m_pStatusWord->Upload();
        if (failed == 0) {
            m_refusedTicks = 0;
            PublishStatusWord();
            if (m_hidden) return true;
            changed = CollectRegisterReport(report, failed);
        }
    }
    if (failed != 0) return StatusReadFailed(failed, IsLostStatus(failed, false), false);
    if (changed) Deliver(report);
    return true;
}

// The rest of a SAP drive's tick after its status word was read and published:
// true when there is something new to report. The caller holds the bus lock.
bool CDriveStatus::CollectSapReport(DWORD statusWord, Report& report) {
    CString faultText;
    if (IsWarning() || IsFault()) faultText = GetErrorCode(0);
    if (!m_pSpeed || !m_pPower || !m_pCurrent || !m_pFrequency || !m_pAdvancedStatus || !m_pAdvancedCommand ||
        !m_pAdvancedStatus2 || !m_pAdvancedCommand2) {
        CLibraryFrame::ShowMessage(kFatalNoPanel);
        return false;
    }
    TickOperationPoint();
    m_pAdvancedCommand->Upload();
    m_pAdvancedStatus->Upload();
    m_pAdvancedCommand2->Upload();
    m_pAdvancedStatus2->Upload();
    // Values that failed are published as not current, so the report goes out.
    return ReportIfChanged(true, faultText, statusWord, report);
}

bool CDriveStatus::TickSap() {
    if (!HasStatusListener()) return true;
    DWORD statusWord = 0;
    Report report;
    bool changed = false;
    {
        BusGuard bus(m_busLock);
        CControlPanel* panel = m_prControlPanel;
        if (!panel) return true;
        WORD status = panel->ReadStatus(statusWord);
        if ((status == kSapConnectionDropped1 || status == kSapConnectionDropped2) &&
            CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0)
            status = panel->ReadStatus(statusWord);
        if (CCommunicationFacade::SAPIsBackgroundMessagingInProgress()) {
            if (status == 0) return true;
            bus.Unlock();
            const bool lost = status == pvn::comm::kNoAnswer || status == pvn::comm::kConnectionLost;
            return StatusReadFailed(status, lost, false);
        }
        if (status != 0) {
            bus.Unlock();
            return StatusReadFailed(status, IsLostStatus(status, true), true);
        }
        m_sapStatusWord = statusWord;
        m_refusedTicks = 0;
        PublishStatusWord();
        if (!m_hidden) {
            changed = CollectSapReport(statusWord, report);
            if (changed && CCommunicationFacade::SAPIsBackgroundMessagingInProgress()) return true;
        }
    }
    if (changed) Deliver(report);
    if (statusWord & kNoticePendingBit) NoticePending();
    return true;
}
