#include "CDriveStatus.h"

#include <algorithm>
#include <cmath>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CControlParameter.h"
#include "CSAPNoticeListener.h"
#include "IDriveLostListener.h"
#include "IStatusUpdateListener.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CSAPDriveTexts.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "CommStatus.h"
#include "ValueText.h"

namespace {
constexpr DWORD kPanelLinkReverseRequested = 0x0400;
constexpr WORD kSapConnectionDropped1 = 0x9001;
constexpr WORD kSapConnectionDropped2 = 0x9003;
constexpr WORD kNoActiveAlarm = 0x901B;
constexpr const wchar_t* kFatalNoPanel = L"Fatal error. No m_prControlPanel while StatusUpdate\n";
constexpr const wchar_t* kFaultLoggerReadFailed = L"Error getting error\nCDriveStatus::GetError(WORD)";

bool IsLostStatus(WORD status, bool sap) {
    using namespace pvn::comm;
    return status == kNoAnswer || status == kBadCrc || status == kPortError || (sap && status == kConnectionLost);
}

CString CommunicationError(UINT textId, WORD status) {
    return CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false);
}

void Append(CString& text, const CString& more) {
    if (!text.IsEmpty()) text += L", ";
    text += more;
}
} // namespace

CDriveStatus::StatusValues::StatusValues() = default;
CDriveStatus::StatusValues::~StatusValues() = default;
CDriveStatus::StatusValues::StatusValues(StatusValues&&) noexcept = default;
CDriveStatus::StatusValues& CDriveStatus::StatusValues::operator=(StatusValues&&) noexcept = default;

CDriveStatus::CDriveStatus() = default;

CDriveStatus::~CDriveStatus() {
    m_pStatusListener = nullptr;
    m_pDriveLostListener = nullptr;
    m_prControlPanel = nullptr;
    std::lock_guard lock(m_threadLock);
    if (m_pStatusThread) m_pStatusThread->Stop();
    m_pStatusThread.reset();
}

// --- set-up ---

void CDriveStatus::SetControlParameters(StatusValues values) {
    std::lock_guard lock(m_lock);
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
    std::lock_guard lock(m_lock);
    m_pFaultCodeNames = std::make_unique<CStringArray>(std::move(names));
    m_pFaultDescriptions = std::make_unique<CStringArray>(std::move(texts));
    return true;
}

bool CDriveStatus::SetFaultLoggerRegisters(CWordArray registers) {
    std::lock_guard lock(m_lock);
    m_pFaultLoggerRegisters = std::make_unique<CWordArray>(std::move(registers));
    return true;
}

void CDriveStatus::SetDriveTexts(CSAPDriveTexts* texts) {
    std::lock_guard lock(m_lock);
    m_pDriveTexts = texts;
}

void CDriveStatus::SetSAPNoticeListener(CSAPNoticeListener* listener) { m_pNoticeListener = listener; }

void CDriveStatus::SetControlPanel(CControlPanel* panel) { m_prControlPanel = panel; }

void CDriveStatus::SetStatusListener(IStatusUpdateListener* listener) { m_pStatusListener = listener; }

void CDriveStatus::RemoveStatusListener() { m_pStatusListener = nullptr; }

void CDriveStatus::AddDriveListener(IDriveLostListener* listener) { m_pDriveLostListener = listener; }

void CDriveStatus::SetStatusUpdateRate(DWORD milliseconds) {
    std::lock_guard lock(m_threadLock);
    m_updateRate = milliseconds;
}

DWORD CDriveStatus::GetStatusUpdateRate() const {
    std::lock_guard lock(m_threadLock);
    return m_updateRate;
}

void CDriveStatus::SetStatusHiddened(bool hidden) { m_hidden = hidden; }

void CDriveStatus::SetStatusWordRegister(WORD reg) {
    std::lock_guard lock(m_lock);
    if (m_pStatusWord) m_pStatusWord->SetRegister(reg);
}

void CDriveStatus::SetFaultLoggerRegister(WORD reg) {
    std::lock_guard lock(m_lock);
    if (m_pFaultLogger) m_pFaultLogger->SetRegister(reg);
}

void CDriveStatus::SetNode(WORD node) {
    std::lock_guard lock(m_lock);
    m_node = node;
    for (CControlParameter* value : {m_pStatusWord.get(), m_pFaultLogger.get(), m_pSpeed.get(), m_pPower.get(),
                                     m_pCurrent.get(), m_pFrequency.get()})
        if (value) value->SetSlaveAddress(node);
}

// --- the status thread ---

void CDriveStatus::StartStatusUpdate() {
    std::lock_guard lock(m_threadLock);
    if (!m_pStatusThread) {
        if (IsSap() && m_updateRate > kSapMaxUpdateRateMs) m_updateRate = kSapMaxUpdateRateMs;
        m_pStatusThread = std::make_unique<CTimerThread>(nullptr, this, m_updateRate, false);
    }
    m_pStatusThread->Start();
    m_running = true;
}

void CDriveStatus::StopStatusUpdate() {
    std::lock_guard lock(m_threadLock);
    if (!m_running || !m_pStatusThread) return;
    m_pStatusThread->Stop();
    m_pStatusThread.reset();
    m_running = false;
}

bool CDriveStatus::IsStatusUpdateRunning() const {
    std::lock_guard lock(m_threadLock);
    return m_running;
}

// --- status flags ---

bool CDriveStatus::IsPanelLink() const { return m_pStatusWord && m_pStatusWord->IsPanelLinkParameter(); }

DWORD CDriveStatus::GetStatusWord() {
    std::lock_guard lock(m_lock);
    return m_pStatusWord ? m_pStatusWord->GetValue() : m_sapStatusWord;
}

bool CDriveStatus::IsRunning() {
    std::lock_guard lock(m_lock);
    const DWORD status = GetStatusWord();
    if (IsPanelLink()) return (status & m_runningMask) == m_runningMask;
    return (status & m_runningMask) != 0;
}

bool CDriveStatus::IsStopped() {
    std::lock_guard lock(m_lock);
    if (IsSap()) {
        CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
        return false;
    }
    return (GetStatusWord() & m_runningMask) == 0;
}

bool CDriveStatus::IsForward() {
    std::lock_guard lock(m_lock);
    const DWORD status = GetStatusWord();
    if (IsPanelLink() && !IsRunning()) return (status & kPanelLinkReverseRequested) == 0;
    return (status & m_reverseMask) == 0;
}

bool CDriveStatus::IsReverse() { return !IsForward(); }

bool CDriveStatus::IsWarning() {
    std::lock_guard lock(m_lock);
    return (GetStatusWord() & m_warningMask) != 0;
}

bool CDriveStatus::IsFault() {
    std::lock_guard lock(m_lock);
    return (GetStatusWord() & m_faultMask) != 0;
}

// --- reads on request ---

WORD CDriveStatus::ReadStatusWord() {
    std::lock_guard lock(m_lock);
    if (m_pStatusWord) return m_pStatusWord->Upload();
    CControlPanel* panel = m_prControlPanel;
    if (!panel) return 0;
    DWORD status = m_sapStatusWord;
    const WORD result = panel->ReadStatus(status);
    if (result == 0) m_sapStatusWord = status;
    return result;
}

bool CDriveStatus::UploadStatusWord() {
    const WORD status = ReadStatusWord();
    if (status == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, status));
    return false;
}

bool CDriveStatus::UpdateDriveStatus() {
    std::lock_guard lock(m_lock);
    if (!m_pAdvancedStatus || !m_pAdvancedCommand) return false;
    if (!UploadStatusWord()) return false;
    const WORD statusRead = m_pAdvancedStatus->Upload();
    const WORD commandRead = m_pAdvancedCommand->Upload();
    if (statusRead == 0 && commandRead == 0) return true;
    CErrorStorage::AddError(CommunicationError(kTextStatusWordUpload, statusRead) +
                            CCommunicationFacade::GetErrorMessage(commandRead, false));
    return false;
}

WORD CDriveStatus::GetAdvancedStatusWord() {
    std::lock_guard lock(m_lock);
    if (m_pAdvancedStatus) return m_pAdvancedStatus->GetValue();
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
    return 0;
}

WORD CDriveStatus::GetAdvancedCommandWord() {
    std::lock_guard lock(m_lock);
    if (m_pAdvancedCommand) return m_pAdvancedCommand->GetValue();
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoStatusWord));
    return 0;
}

// --- operating point ---

WORD CDriveStatus::UploadOperationPoint() {
    std::lock_guard lock(m_lock);
    for (CControlParameter* value : {m_pSpeed.get(), m_pPower.get(), m_pCurrent.get(), m_pFrequency.get()}) {
        if (!value) continue;
        if (const WORD status = value->Upload()) return status;
    }
    return 0;
}

WORD CDriveStatus::UpdateOperationPoint() {
    const WORD status = UploadOperationPoint();
    if (status != 0) return status;
    if (CControlPanel* panel = m_prControlPanel) panel->UploadCommandWord();
    return 0;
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

CString CDriveStatus::GetFrequency() {
    std::lock_guard lock(m_lock);
    return ValueText(m_pFrequency.get());
}

CString CDriveStatus::GetCurrent() {
    std::lock_guard lock(m_lock);
    return ValueText(m_pCurrent.get());
}

CString CDriveStatus::GetPower() {
    std::lock_guard lock(m_lock);
    return ValueText(m_pPower.get());
}

CString CDriveStatus::GetSpeed() {
    std::lock_guard lock(m_lock);
    return ValueText(m_pSpeed.get());
}

// --- faults ---

WORD CDriveStatus::GetFaultLoggerCount() {
    std::lock_guard lock(m_lock);
    return m_pFaultLoggerRegisters ? static_cast<WORD>(m_pFaultLoggerRegisters->size()) : 0;
}

WORD CDriveStatus::GetError(WORD index) {
    std::lock_guard lock(m_lock);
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
    std::lock_guard lock(m_lock);
    if (IsSap()) return SapFaultText();
    if (IsPanelLink()) return PanelLinkFaultText();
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

bool CDriveStatus::TimerExpired(CTimerEvent*) { return IsSap() ? TickSap() : TickRegister(); }

bool CDriveStatus::StatusReadFailed(WORD status, bool lost, bool libraryTextFirst) {
    if (lost) {
        IDriveLostListener* listener = m_pDriveLostListener;
        if (!listener) return true;
        listener->DriveLost();
        return false;
    }
    if (libraryTextFirst) CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false));
    CErrorStorage::AddError(kTextStatusUpdateFailed);
    return false;
}

CDriveStatus::Report CDriveStatus::Collect(bool sap) {
    Report report;
    report.maintenance = sap && (m_sapStatusWord & m_maintenanceMask) != 0;
    report.running = IsRunning();
    report.forward = IsForward();
    report.warning = IsWarning();
    report.fault = IsFault();
    report.advancedStatus = m_pAdvancedStatus->GetValue();
    report.advancedCommand = m_pAdvancedCommand->GetValue();
    if (sap) {
        report.advancedStatus2 = m_pAdvancedStatus2->GetValue();
        report.advancedCommand2 = m_pAdvancedCommand2->GetValue();
    }
    report.frequency = GetFrequency();
    report.current = GetCurrent();
    report.power = GetPower();
    report.speed = GetSpeed();
    return report;
}

bool CDriveStatus::Changed(const Report& report, DWORD statusWord) {
    const bool wordChanged = IsSap() ? statusWord != m_lastSapStatusWord : statusWord != m_lastStatusWord;
    return wordChanged || report.faultText != m_lastFaultText || report.advancedStatus != m_lastAdvancedStatus ||
           report.advancedCommand != m_lastAdvancedCommand || report.advancedStatus2 != m_lastAdvancedStatus2 ||
           report.advancedCommand2 != m_lastAdvancedCommand2 || report.frequency != m_lastFrequency ||
           report.current != m_lastCurrent || report.power != m_lastPower || report.speed != m_lastSpeed;
}

void CDriveStatus::Remember(const Report& report, DWORD statusWord) {
    if (IsSap()) m_lastSapStatusWord = statusWord;
    else m_lastStatusWord = static_cast<WORD>(statusWord);
    m_lastFaultText = report.faultText;
    m_lastAdvancedStatus = report.advancedStatus;
    m_lastAdvancedCommand = report.advancedCommand;
    m_lastAdvancedStatus2 = report.advancedStatus2;
    m_lastAdvancedCommand2 = report.advancedCommand2;
    m_lastFrequency = report.frequency;
    m_lastCurrent = report.current;
    m_lastPower = report.power;
    m_lastSpeed = report.speed;
}

namespace {
void Deliver(IStatusUpdateListener* listener, const auto& report) {
    listener->StatusUpdated(report.maintenance, report.running, report.forward, report.warning, report.fault,
                            report.faultText, report.advancedStatus, report.advancedStatus2,
                            report.advancedCommand, report.advancedCommand2, report.frequency, report.current,
                            report.power, report.speed);
}
} // namespace

bool CDriveStatus::TickRegister() {
    IStatusUpdateListener* listener = m_pStatusListener;
    if (!listener) return true;
    std::unique_lock lock(m_lock);
    const WORD status = m_pStatusWord->Upload();
    if (status != 0) {
        lock.unlock();
        return StatusReadFailed(status, IsLostStatus(status, false), false);
    }
    if (m_hidden) return true;
    Report report;
    if (IsPanelLink() ? (IsWarning() || IsFault()) : IsFault()) report.faultText = GetErrorCode(0);
    if (!m_prControlPanel || !m_pSpeed || !m_pPower || !m_pCurrent || !m_pFrequency || !m_pAdvancedStatus ||
        !m_pAdvancedCommand) {
        lock.unlock();
        CLibraryFrame::ShowMessage(kFatalNoPanel);
        return true;
    }
    const WORD pointRead = UpdateOperationPoint();
    const WORD commandRead = m_pAdvancedCommand->Upload();
    const WORD statusRead = m_pAdvancedStatus->Upload();
    if (pointRead != 0 && commandRead != 0 && statusRead != 0) return true;
    CString faultText = report.faultText;
    report = Collect(false);
    report.faultText = faultText;
    const DWORD statusWord = GetStatusWord();
    if (!Changed(report, statusWord)) return true;
    Remember(report, statusWord);
    lock.unlock();
    Deliver(listener, report);
    return true;
}

bool CDriveStatus::TickSap() {
    IStatusUpdateListener* listener = m_pStatusListener;
    CControlPanel* panel = m_prControlPanel;
    if (!listener || !panel) return true;
    DWORD statusWord = 0;
    WORD status = panel->ReadStatus(statusWord);
    if ((status == kSapConnectionDropped1 || status == kSapConnectionDropped2) &&
        CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0)
        status = panel->ReadStatus(statusWord);
    if (CCommunicationFacade::SAPIsBackgroundMessagingInProgress()) {
        if (status == 0) return true;
        const bool lost = status == pvn::comm::kNoAnswer || status == pvn::comm::kConnectionLost;
        return StatusReadFailed(status, lost, false);
    }
    if (status != 0) return StatusReadFailed(status, IsLostStatus(status, true), true);

    std::unique_lock lock(m_lock);
    m_sapStatusWord = statusWord;
    bool report = false;
    Report values;
    if (!m_hidden) {
        if (IsWarning() || IsFault()) values.faultText = GetErrorCode(0);
        if (!m_pSpeed || !m_pPower || !m_pCurrent || !m_pFrequency || !m_pAdvancedStatus || !m_pAdvancedCommand ||
            !m_pAdvancedStatus2 || !m_pAdvancedCommand2) {
            CLibraryFrame::ShowMessage(kFatalNoPanel);
        } else {
            const WORD pointRead = UpdateOperationPoint();
            const WORD commandRead = m_pAdvancedCommand->Upload();
            const WORD statusRead = m_pAdvancedStatus->Upload();
            m_pAdvancedCommand2->Upload();
            m_pAdvancedStatus2->Upload();
            if (pointRead == 0 || commandRead == 0 || statusRead == 0) {
                const CString faultText = values.faultText;
                values = Collect(true);
                values.faultText = faultText;
                if (Changed(values, statusWord)) {
                    Remember(values, statusWord);
                    if (CCommunicationFacade::SAPIsBackgroundMessagingInProgress()) return true;
                    report = true;
                }
            }
        }
    }
    lock.unlock();
    if (report) Deliver(listener, values);
    CSAPNoticeListener* notice = m_pNoticeListener;
    if ((statusWord & kNoticePendingBit) && notice) notice->NoticePending();
    return true;
}
