#include "CPanelLinkControlPanel.h"

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "ReferenceNumber.h"
#include "ValueText.h"

namespace {
constexpr WORD kOnStatus = 0x0001;
constexpr WORD kRunStatus = 0x0002;
constexpr WORD kReverseStatus = 0x0800;
constexpr WORD kOnBit = 1;
constexpr WORD kRunBit = 2;
constexpr WORD kReverseBit = 1024;
constexpr DWORD kKeepRunning = 8;          // a direction change of a running drive keeps it running
constexpr DWORD kReferenceSetBits = 0xC000;
constexpr WORD kFirstReferenceIndex = 3;
constexpr WORD kFirstReadbackIndex = 4;
constexpr const wchar_t* kNoReadback = L"Out of memory";

// The limits of the reference set in force, the reference exchanged as text.
valuetext::TypedRange ReferenceRangeOf(CControlParameter& reference) {
    return valuetext::ReferenceRange(reference.GetMinValue(), reference.GetMaxValue(), reference.GetResolution(),
                                     reference.GetUnit(), true);
}
} // namespace

CPanelLinkControlPanel::CPanelLinkControlPanel() { m_resetAckValue = 0; }

CPanelLinkControlPanel::~CPanelLinkControlPanel() { StopTimers(); }

bool CPanelLinkControlPanel::SetsReferenceAsText() { return true; }

void CPanelLinkControlPanel::SetReferenceReadback(std::unique_ptr<CControlParameter> readback) {
    m_pReadback = std::move(readback);
}

bool CPanelLinkControlPanel::SetControlParameters(ControlValues& values, CDriveStatus* status) {
    if (!values.commandWord || !values.reference || !status) return false;
    const auto lock = LockValues();
    m_pCommandWord = std::move(values.commandWord);
    m_pReference = std::move(values.reference);
    m_pDriveStatus = status;
    AddressStopWord();
    return true;
}

void CPanelLinkControlPanel::SetCommandRegister(WORD) {}

void CPanelLinkControlPanel::SetReferenceRegister(WORD) {}

// --- control mode ---

void CPanelLinkControlPanel::RefreshBitWords() {
    const DWORD status = GetStatusWord();
    m_onBit = (status & kOnStatus) ? kOnBit : 0;
    m_runBit = (status & kRunStatus) ? kRunBit : 0;
    m_reverseBit = (status & kReverseStatus) ? kReverseBit : 0;
}

bool CPanelLinkControlPanel::IsRemoteMode() {
    WORD mode = 0;
    const WORD status = CCommunicationFacade::PLChangeControlMode(kAskMode, mode);
    const bool underToolControl = status == 0 && mode == kToolControl;
    if (status == 0 && !underToolControl && m_localMode) ControlFoundGone();
    else if (status == 0) m_localMode = underToolControl;
    // A drive found under the tool's control gets its watchdog back.
    if (underToolControl && !IsWatchdogRunning()) {
        StartWatchdog(kWatchdogIntervalMs);
        if (UploadStatusWord()) RefreshBitWords();
    }
    return !underToolControl;
}

bool CPanelLinkControlPanel::IsLocalMode() { return !IsRemoteMode(); }

// Asked on a step's timer thread: the mode the panel keeps, without a request.
bool CPanelLinkControlPanel::HoldsControl() { return m_localMode; }

// Only a status read after the take counts. The drive acts, the moment it
// grants the control, on the last command word it got while it refused it (a
// Stop the user has withdrawn since, a word from before the program): first
// it gets the word of the drive as its status shows it, and the user takes
// the drive as it is. A drive whose status cannot be read, or that did not
// answer that word, is not taken.
bool CPanelLinkControlPanel::SetLocalMode() {
    if (!IsRemoteMode()) return false;
    m_place.Restart();
    if (!UploadStatusWord() || !WriteWordOfTheStatus()) return false;
    WORD mode = 0;
    const WORD status = CCommunicationFacade::PLChangeControlMode(kToolControl, mode);
    if (status != 0 || mode != kToolControl) return false;
    if (UploadStatusWord()) RefreshBitWords();
    m_localMode = true;
    StartWatchdog(kWatchdogIntervalMs);
    StepControlTaken();
    return true;
}

// The drive leaving the tool's control because the user gives it back is no loss.
bool CPanelLinkControlPanel::SetRemoteMode() {
    if (!IsLocalMode()) return false;
    m_place.Restart();
    StopWatchdog();
    WORD mode = 0;
    const WORD status = CCommunicationFacade::PLChangeControlMode(kGiveBack, mode);
    if (status == 0 && mode != kToolControl) {
        m_localMode = false;
        return true;
    }
    // The drive kept (or may have kept) the tool's control: keep it alive, so that
    // the panel never holds control without its watchdog.
    StartWatchdog(kWatchdogIntervalMs);
    return false;
}

// Nothing is asked as if the tool held the drive once it no longer does. The
// drive is asked its mode before it is told to keep the tool's control: one
// whose own watchdog lapsed, or that was switched at its side, has taken its
// control, and the keep-alive must not take it back without the user.
bool CPanelLinkControlPanel::TimerExpired(CTimerEvent*) {
    if (!m_localMode) return false;
    CCommunicationFacade::PLRequestWatchDog();
    WORD mode = 0;
    WORD status = CCommunicationFacade::PLChangeControlMode(kAskMode, mode);
    if (status == 0 && mode == kToolControl) status = CCommunicationFacade::PLChangeControlMode(kToolControl, mode);
    if (status == 0 && mode == kToolControl) return true;
    // The drive answered with the tool's control gone (its control place
    // switched at the drive): the control is lost without a failure to tell.
    if (status == 0) {
        ControlFoundGone();
        return false;
    }
    CErrorStorage::AddError(kTextWatchdogFailed);
    if (m_localMode.exchange(false)) {
        m_place.Lost();
        StepControlLeft();
    }
    return false;
}

// The drive's status is read at once, so that it shows what the drive answered
// when the loss is told (a read that shows the drive out of the tool's control
// ends the local mode itself); a local mode it left ends as a loss all the same.
void CPanelLinkControlPanel::ControlFoundGone() {
    if (m_pDriveStatus) m_pDriveStatus->RefreshStatusWord();
    if (m_localMode.exchange(false)) m_place.Lost();
    StepControlLeft();
}

// --- commands ---

bool CPanelLinkControlPanel::ToggleDirection() { return false; }

// The drive under its remote control answered the stop word and keeps it: it
// would act on it once the tool takes its control again. The word of the
// drive as the stop's look showed it replaces it.
bool CPanelLinkControlPanel::Stop() {
    const bool taken = CControlPlacePanel::Stop();
    if (m_stopOutcome == StopOutcome::kRemoteControl) WriteWordOfTheStatus();
    return taken;
}

bool CPanelLinkControlPanel::WriteWordOfTheStatus() {
    RefreshBitWords();
    const auto lock = LockValues();
    if (!m_pCommandWord) return false;
    m_pCommandWord->SetValue(static_cast<WORD>(m_onBit | m_runBit | m_reverseBit));
    return DownloadCommandWord();
}

int CPanelLinkControlPanel::GenerateCommandWord(int command, DWORD statusWord) {
    if (!m_pDriveStatus) return -1;
    // The drive runs only while every bit of its running mask is set: run
    // enabled alone is a standing drive, which a direction must not start.
    const bool running = wIsRunningMask != 0 && (statusWord & wIsRunningMask) == wIsRunningMask;
    const DWORD keepRunning = running ? kKeepRunning : 0;
    DWORD value = 0;
    switch (command) {
    case kStart:
        if (IsRunning()) return -1;
        value = wStartMask;
        m_runBit = kRunBit;
        break;
    case kStop:
        if (!IsRunning()) return -1;
        value = wStopMask;
        m_runBit = 0;
        break;
    case kReverse:
        if (IsReverse()) return -1;
        value = m_reverseValue | keepRunning;
        m_reverseBit = kReverseBit;
        break;
    case kForward:
        if (!IsReverse()) return -1;
        value = m_forwardValue | keepRunning;
        m_reverseBit = 0;
        break;
    case kReset:
        if (!m_pDriveStatus->IsFault()) return -1;
        value = wResetMask;
        break;
    case kResetAcknowledge:
        if (!m_pDriveStatus->IsFault()) return -1;
        value = m_resetAckValue;
        break;
    default: return -1;
    }
    return static_cast<int>(value | m_onBit | m_runBit | m_reverseBit);
}

DWORD CPanelLinkControlPanel::StopWordFor(DWORD) {
    m_runBit = 0;
    return wStopMask | m_onBit | m_reverseBit;
}

CStopOrder CPanelLinkControlPanel::OrderFor(DWORD word) {
    const std::optional<StopAddress> address = GetStopAddress();
    if (!address) return {};
    const WORD group = address->group, index = address->index;
    return CStopOrder(
        [group, index, word] { return CCommunicationFacade::PLWriteOperationalParameterValue(group, index, word); });
}

bool CPanelLinkControlPanel::UploadCommandWord() { return false; }

bool CPanelLinkControlPanel::DownloadCommandWord() {
    const auto lock = LockValues();
    if (!m_pCommandWord) return false;
    const WORD status = m_pCommandWord->WriteOperationalValue();
    if (status == 0) return true;
    StoreCommunicationError(kTextCommandWordDownload, status);
    return false;
}

// --- reference ---

void CPanelLinkControlPanel::SelectReferenceSet(CControlParameter& value, std::atomic<int>& selected, WORD firstIndex,
                                                DWORD statusWord) {
    const int set = static_cast<int>((statusWord & kReferenceSetBits) >> 14);
    if (set == selected.exchange(set)) return;
    value.SetLargeDriveParameter(kReferenceGroup, static_cast<WORD>(firstIndex + 2 * set));
    value.ReadPanelLinkInfo();
}

bool CPanelLinkControlPanel::SetReference(WORD raw) {
    const auto lock = LockValues();
    if (!m_pReference) return false;
    const int resolution = m_pReference->GetResolution();
    const double value = resolution == 0 ? raw : static_cast<double>(raw) / resolution;
    if (!referencenumber::WithinLimits(value, ReferenceRangeOf(*m_pReference))) return false;
    m_pReference->SetFloatValue(CString::FormatC(L"%f", value));
    return DownloadReference();
}

bool CPanelLinkControlPanel::SetReferenceStringValue(CString text) {
    if (!m_pReference || text.IsEmpty()) return false;
    double number = 0.0;
    if (!referencenumber::Read(text, number)) return false;
    const DWORD statusWord = GetStatusWord();
    const auto lock = LockValues();
    SelectReferenceSet(*m_pReference, m_selectedReference, kFirstReferenceIndex, statusWord);
    if (!referencenumber::WithinLimits(number, ReferenceRangeOf(*m_pReference))) return false;
    if (!m_pReference->SetFloatValue(text)) return false;
    return DownloadReference();
}

bool CPanelLinkControlPanel::UploadReference() {
    if (!m_pReadback) return false;
    const DWORD statusWord = GetStatusWord();
    const auto lock = LockValues();
    SelectReferenceSet(*m_pReadback, m_selectedReadback, kFirstReadbackIndex, statusWord);
    return m_pReadback->Upload() == 0;
}

WORD CPanelLinkControlPanel::GetReference() { return 0; }

CString CPanelLinkControlPanel::GetReferenceStringValue() {
    const auto lock = LockValues();
    return m_pReadback ? m_pReadback->GetFloatStringValue() : CString(kNoReadback);
}

CString CPanelLinkControlPanel::GetGivenReferenceText() {
    if (!m_pReference) return {};
    const DWORD statusWord = GetStatusWord();
    const auto lock = LockValues();
    SelectReferenceSet(*m_pReference, m_selectedReference, kFirstReferenceIndex, statusWord);
    if (m_pReference->Upload() != 0) return {};
    return m_pReference->GetFloatStringValue();
}

CString CPanelLinkControlPanel::GetReferenceUnit() {
    const auto lock = LockValues();
    return m_pReadback ? m_pReadback->GetUnit() : CString();
}
