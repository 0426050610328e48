/*
 * Drives a register drive's control panel over the bus: it takes and gives back control, sends
 * commands and references, and judges whether a Stop worked. The control values must be handed in
 * first; SetLocalMode() then takes the drive and starts the watchdog, whose failing write ends
 * local mode. Start, direction and reset commands read the status word, build a whole command word
 * from it and download it under the value lock. Stop goes another way: it uses the status already
 * known and a separately locked copy of the command word's address, then reads the status to
 * confirm.
 */
#include "CControlPanelSmall.h"

#include <cstdint>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CStepFunction.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "CommStatus.h"
#include "ReferenceNumber.h"
#include "ValueText.h"

namespace {
constexpr const wchar_t* kNoStringReference =
    L"BUG: CControlPanelSmall::GetReferenceStringValue() should not be used with smaller drives";
constexpr const wchar_t* kDCMasksSignature =
    L"void CDCControlPanel::SetMasks(WORD wIsRemoteMask, WORD wIsRunningMask, WORD wIsContactorOpenMask, "
    L"WORD wIsContactorClosedMask, WORD wStartMask, WORD wStopMask, WORD wResetMask, WORD wOpenContactorMask, "
    L"WORD wCloseContactorMask) ";
} // namespace

CControlPanelSmall::CControlPanelSmall() = default;

// The watchdog thread holds a pointer to this panel, so it has to end before the members go.
CControlPanelSmall::~CControlPanelSmall() { StopTimers(); }

// --- helpers ---

bool CControlPanelSmall::WriteValue(CControlParameter* value, DWORD raw, UINT errorText) {
    // A missing value fails without an error text. Bus errors go to the error store rather than a
    // message box, so the take and the watchdog timer, which write through here, do not wait for a
    // user.
    if (!value) return false;
    value->SetDWValue(raw);
    return TransferValue(value, false, errorText, Report::ErrorStore);
}

void CControlPanelSmall::StoreCommunicationError(UINT textId, WORD status) {
    CErrorStorage::AddError(CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false));
}

void CControlPanelSmall::ShowCommunicationError(UINT textId, WORD status) {
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false));
}

void CControlPanelSmall::ReportNotForThisDrive(const wchar_t* operation) {
    CLibraryFrame::ShowMessage(CString(operation) + CLibraryFrame::LoadText(kTextNotForThisDrive));
}

// Status 0 is success. Any other status is turned into text and goes where report says, so callers
// need to pass on no more than the bool.
bool CControlPanelSmall::TransferValue(CControlParameter* value, bool upload, UINT errorText, Report report) {
    if (!value) return false;
    const WORD status = upload ? value->Upload() : value->Download();
    if (status == 0) return true;
    if (report == Report::MessageBox) ShowCommunicationError(errorText, status);
    else StoreCommunicationError(errorText, status);
    return false;
}

void CControlPanelSmall::StoreControlValues(ControlValues& values, CDriveStatus* status) {
    // The values are moved out of the caller's struct and owned here from now on, while the drive
    // status stays a plain pointer that must outlive its use by this panel. The stop address is a
    // copy taken from the command word, so it is renewed before the value lock is released.
    const auto lock = LockValues();
    m_pServiceRegister = std::move(values.serviceRegister);
    m_pServiceDataRegister = std::move(values.serviceDataRegister);
    m_pCommandWord = std::move(values.commandWord);
    m_pWatchdogRegister = std::move(values.watchdogRegister);
    m_pReference = std::move(values.reference);
    m_pDriveStatus = status;
    AddressStopWord();
}

void CControlPanelSmall::AddressStopWord() {
    // A Stop reads this copy under m_stopLock and so need not wait for the value lock, which
    // SendCommand() holds during a whole download. Callers take the value lock first and this one
    // second; keep that order. After each change of the command word or its register the copy must
    // be renewed, or a Stop would go to the old address.
    std::lock_guard stop(m_stopLock);
    if (!m_pCommandWord) {
        // Without a command word there is no address, and OrderFor() then gives an empty order.
        m_stopAddress.reset();
        return;
    }
    StopAddress address;
    address.reg = m_pCommandWord->GetRegister();
    address.slave = m_pCommandWord->GetSlaveAddress();
    address.panelLink = m_pCommandWord->IsPanelLinkParameter();
    m_pCommandWord->GetLargeDriveParameter(address.group, address.index);
    m_stopAddress = address;
}

std::optional<CControlPanelSmall::StopAddress> CControlPanelSmall::GetStopAddress() {
    std::lock_guard stop(m_stopLock);
    return m_stopAddress;
}

CDriveStatus* CControlPanelSmall::StatusOrReport() {
    if (!m_pDriveStatus) ShowText(kTextNoDriveStatus);
    return m_pDriveStatus;
}

CControlParameter* CControlPanelSmall::ReferenceOrReport() {
    if (!m_pReference) ShowText(kTextNoReference);
    return m_pReference.get();
}

void CControlPanelSmall::ShowText(UINT textId) { CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(textId)); }

void CControlPanelSmall::StartWatchdog(DWORD intervalMs) {
    // The interval counts just when the thread object is created. One that still exists, after it
    // ended by itself or was paused, is started again with the interval it had.
    if (!m_pWatchdogThread) m_pWatchdogThread = std::make_unique<CTimerThread>(nullptr, this, intervalMs, false);
    m_pWatchdogThread->Start();
}

void CControlPanelSmall::StopWatchdog() {
    if (!m_pWatchdogThread) return;
    m_pWatchdogThread->Stop();
    m_pWatchdogThread.reset();
}

bool CControlPanelSmall::IsWatchdogRunning() const { return m_pWatchdogThread && m_pWatchdogThread->IsRunning(); }

void CControlPanelSmall::StopTimers() {
    StopWatchdog();
    StopStepTimer();
}

// --- configuration ---

void CControlPanelSmall::GetMasks(DWORD* remoteStatus, DWORD* runningStatus, DWORD* reverseStatus, DWORD* start,
                                  DWORD* stop, DWORD* reset, DWORD* forward, DWORD* reverse, DWORD* control) {
    // A null target is skipped, so a caller may ask for some of the masks alone.
    const auto put = [](DWORD* target, DWORD value) {
        if (target) *target = value;
    };
    put(remoteStatus, wIsRemoteMask);
    put(runningStatus, wIsRunningMask);
    put(reverseStatus, m_reverseStatusMask);
    put(start, wStartMask);
    put(stop, wStopMask);
    put(reset, wResetMask);
    put(forward, m_forwardValue);
    put(reverse, m_reverseValue);
    put(control, wControlMask);
}

bool CControlPanelSmall::IsExtendedStatusSet() { return false; }

bool CControlPanelSmall::HasTextReference() { return false; }

void CControlPanelSmall::SetResetAckValue(WORD value) { m_resetAckValue = value; }

bool CControlPanelSmall::SetsReferenceAsText() { return false; }

// The readback is owned by the parameter and destroyed when the call ends, as this panel sets no
// reference as text.
void CControlPanelSmall::SetReferenceReadback(std::unique_ptr<CControlParameter>) {}

// Ten masks choose this overload, which shows a message and changes none of the panel's masks; the
// nine-mask overload below is the one that stores them.
void CControlPanelSmall::SetMasks(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {
    ReportNotForThisDrive(kDCMasksSignature);
}

void CControlPanelSmall::SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD reverseStatus, DWORD start,
                                  DWORD stop, DWORD reset, DWORD forward, DWORD reverse, DWORD control) {
    wIsRemoteMask = remoteStatus;
    wIsRunningMask = runningStatus;
    m_reverseStatusMask = reverseStatus;
    wStartMask = start;
    wStopMask = stop;
    wResetMask = reset;
    m_forwardValue = forward;
    m_reverseValue = reverse;
    wControlMask = control;
}

bool CControlPanelSmall::SetControlParameters(ControlValues& values, CDriveStatus* status) {
    // This is checked before anything is moved, so after a false the caller still owns all its
    // values and the panel keeps its former ones.
    if (!values.serviceRegister || !values.serviceDataRegister || !values.commandWord || !values.watchdogRegister ||
        !values.reference || !status)
        return false;
    StoreControlValues(values, status);
    return true;
}

// The watchdog (a DC drive's reads the status) waits while the status is
// replaced and goes on after, unless it ended by itself meanwhile.
void CControlPanelSmall::ReplaceDriveStatus(CDriveStatus* status) {
    // Stop() here leaves the thread object in place, unlike StopWatchdog(), so it can be started
    // again below. TimerExpired() clears m_localMode when its write fails, and a watchdog that
    // gave up in that way stays down.
    const bool watching = IsWatchdogRunning();
    if (m_pWatchdogThread) m_pWatchdogThread->Stop();
    CControlPanel::ReplaceDriveStatus(status);
    if (watching && m_localMode) m_pWatchdogThread->Start();
}

void CControlPanelSmall::SetCommandRegister(WORD reg) {
    const auto lock = LockValues();
    // Changing the register and renewing the stop address happen under one value lock, so no
    // command can go to the new register while a renewed address is still owed.
    if (m_pCommandWord) m_pCommandWord->SetRegister(reg);
    AddressStopWord();
}

void CControlPanelSmall::SetReferenceRegister(WORD reg) {
    const auto lock = LockValues();
    if (m_pReference) m_pReference->SetRegister(reg);
}

// --- local mode ---

bool CControlPanelSmall::SetLocalMode() {
    // A second take would repeat the service data exchange, whose exclusive or
    // gives the register back its value of before the first one.
    if (m_localMode) return false;
    // A direction given before this take went to a drive the panel did not
    // hold: one that kept the PC's control (a take or watchdog write whose
    // answer was lost) took it, one under its remote control ignored it. It
    // counts for a Stop until a status read begun after it tells.
    m_directionUnconfirmed = true;
    // The order matters: this code opens the service access that the following service writes rely
    // on. A failure at any step leaves m_localMode false, so the take can be tried again from
    // here.
    if (!WriteValue(m_pServiceRegister.get(), m_serviceCodes.clearLock, kTextClearLock)) return false;
    // A panel without a service data register skips the exchange and goes on with the take.
    if (m_pServiceDataRegister) {
        const WORD status = m_pServiceDataRegister->Upload();
        if (status != 0) {
            StoreCommunicationError(kTextServiceDataUpload, status);
            return false;
        }
        // With the default mask 0x5555, a register read as 0x1234 is written back as 0x4761. Doing
        // it again would give 0x1234, which is why a second take is refused above.
        const DWORD changed = m_pServiceDataRegister->GetValue() ^ m_serviceCodes.serviceDataMask;
        if (!WriteValue(m_pServiceDataRegister.get(), changed, kTextServiceDataDownload)) return false;
    }
    // A failed read does not end the take; the result is left unused on purpose of the steps
    // below. In this class IsRemoteMode() looks at m_localMode alone, not at the status word.
    UploadStatusWord();
    if (!IsRemoteMode()) return false;
    // The take's status read has told the drive's direction, or failed: the
    // direction given before is none of the taken drive's now. A take that
    // fails after the drive took the PC's control must not leave a direction
    // the drive ignored for the next Stop.
    m_commandedDirection = 0;
    m_directionUnconfirmed = false;
    if (!WriteValue(m_pServiceRegister.get(), m_serviceCodes.busControlOn, kTextBusControlOn)) return false;
    if (!WriteValue(m_pServiceRegister.get(), m_serviceCodes.hiddenOn, kTextHiddensOn)) return false;
    // Set once both writes have succeeded, and before the watchdog starts: if its first write
    // failed at once, a later assignment here would cover up that control was lost.
    m_localMode = true;
    StartWatchdog(kWatchdogIntervalMs);
    StepControlTaken();
    return true;
}

bool CControlPanelSmall::SetRemoteMode() {
    // The watchdog ends first, so that none of its writes follows the code that gives control
    // back.
    StopWatchdog();
    if (!WriteValue(m_pServiceRegister.get(), m_serviceCodes.busControlOff, kTextBusControlOff)) {
        // The drive did not leave bus control: keep it alive rather than leave a
        // panel that believes it holds control without a watchdog.
        if (m_localMode) StartWatchdog(kWatchdogIntervalMs);
        return false;
    }
    // Bus control is off now, whatever the next write gives.
    m_localMode = false;
    // A false from this write still means that bus control was given back. Callers that need to
    // know who holds the drive should ask IsLocalMode(), not rely on the return value.
    return WriteValue(m_pServiceRegister.get(), m_serviceCodes.hiddenOff, kTextHiddensOn);
}

bool CControlPanelSmall::IsLocalMode() { return m_localMode; }

bool CControlPanelSmall::IsRemoteMode() { return !m_localMode; }

bool CControlPanelSmall::TimerExpired(CTimerEvent*) {
    // One failed write is enough to give up local mode; there is no second try. The error store
    // then holds two entries for a bus error, the one from WriteValue() and the one below. The
    // thread object stays, and the next StartWatchdog() uses it again.
    if (WriteWatchdog()) return true;
    m_localMode = false;
    StepControlLeft();
    CErrorStorage::AddError(kTextWatchdogFailed);
    return false;
}

bool CControlPanelSmall::WriteWatchdog() {
    return WriteValue(m_pWatchdogRegister.get(), 1, kTextWatchdogDownload);
}

// --- commands ---

void CControlPanelSmall::FollowChange(DWORD milliseconds) {
    if (m_pDriveStatus) m_pDriveStatus->FollowChange(milliseconds);
}

bool CControlPanelSmall::Start() {
    // SendCommand() also gives true when the drive already runs and nothing was written, so true
    // means the drive was told to run or was running. A failed status read ends it before any
    // command is sent.
    const bool sent = UploadStatusWord() && SendCommand(kStart);
    if (sent) FollowChange(kFollowChangeMs);
    return sent;
}

bool CControlPanelSmall::Stop() {
    // No status is read before the write, and the word goes out even when the drive is believed to
    // be stopped, so an outdated status cannot hold back a Stop.
    StopOutcome outcome = StopOutcome::kNotSent;
    {
        // Nothing the bus believes of the drive keeps these operations off the wire.
        const CCommunicationFacade::StopCommand onTheWire;
        outcome = SendStop(StopWordFor(LastKnownStatusWord()));
    }
    // The bool merges two cases, a drive at rest and one still ramping down; the stored outcome
    // keeps them apart, and tells why a false was given.
    m_stopOutcome = outcome;
    if (outcome != StopOutcome::kNotSent) FollowChange(kFollowChangeMs);
    return outcome == StopOutcome::kStopped || outcome == StopOutcome::kTaken;
}

// Unlike GetStatusWord() this shows no message when there is no drive status, so a Stop is not
// held up by one. The 0 then carries no reverse bit, and a direction commanded earlier still
// counts.
DWORD CControlPanelSmall::LastKnownStatusWord() { return m_pDriveStatus ? m_pDriveStatus->GetStatusWord() : 0; }

// The direction the panel commanded last counts before a status read earlier:
// the drive turns as it was told while the tool holds control.
DWORD CControlPanelSmall::StopWordFor(DWORD statusWord) {
    int commanded = m_commandedDirection;
    // Reads are compared by number. If 7 had begun when an unanswered Reverse went out, a
    // published read 7 is older than the command and reverse still counts; read 8 began after it,
    // so the status bit decides instead. A confirmed direction skips this test.
    if (commanded != 0 && m_directionUnconfirmed && m_pDriveStatus &&
        m_pDriveStatus->NewestStatusPublished() > m_readsBegunAtDirection)
        commanded = 0;
    const bool reverse = commanded == 0 ? (statusWord & m_reverseStatusMask) != 0 : commanded == kReverse;
    // The reverse value is kept in the word so that a reversed drive is stopped without being told
    // to turn round. With a stop mask of 0x01 and a reverse value of 0x04, for example, it gets
    // 0x05, and a forward one 0x01.
    return wStopMask | (reverse ? m_reverseValue : 0);
}

CControlPanel::StopOutcome CControlPanelSmall::SendStop(DWORD word) {
    const CStopOrder order = OrderFor(word);
    // An empty order ends here, before any status read. Once a write was tried, the outcome comes
    // from ConfirmStop(), even when the write failed.
    if (order.IsEmpty()) return StopOutcome::kNotSent;
    return ConfirmStop(order.Send() == 0);
}

// A plain register, or a panel-link value stored as the command word's
// download stores it.
CStopOrder CControlPanelSmall::OrderFor(DWORD word) {
    const std::optional<StopAddress> address = GetStopAddress();
    if (!address) return {};
    const StopAddress to = *address;
    const WORD value = static_cast<WORD>(word & 0xFFFF);
    // The lambda holds copies of the address and the word and no pointer to the panel, so the
    // order can be sent later, whatever has become of the panel's values.
    return CStopOrder([to, value] {
        if (to.panelLink) {
            DWORD stored = 0;
            return CCommunicationFacade::PLStoreParameterValue(to.group, to.index, value, stored);
        }
        // Slave 0xFFFF stands for no address of its own, and the write then uses the overload
        // without one.
        return to.slave == 0xFFFF ? CCommunicationFacade::WriteRegister(to.reg, value)
                                  : CCommunicationFacade::WriteRegister(to.slave, to.reg, value);
    });
}

// The word and address are fixed at this call. After a change of direction or of the command
// register, an order fetched earlier is out of date and has to be fetched again.
CStopOrder CControlPanelSmall::GetStopOrder() { return OrderFor(StopWordFor(LastKnownStatusWord())); }

// A failed write may have reached the drive all the same (only its answer was
// lost), an answered one may leave a drive that ramps down, or one under its
// remote control that ignored it: the status says which. No status is never
// taken for a stop.
CControlPanel::StopOutcome CControlPanelSmall::ConfirmStop(bool answered) {
    // The arguments carry both halves of the evidence: whether the write was answered, and what a
    // status read made after it shows.
    return StopOutcomeFor(CCommandOutcome::Judge(CCommandOutcome::Command::kStop, answered, LookAtDrive()));
}

CControlPanel::StopOutcome CControlPanelSmall::StopOutcomeFor(CCommandOutcome::Result result) {
    using Result = CCommandOutcome::Result;
    switch (result) {
    case Result::kDone: return StopOutcome::kStopped;
    case Result::kUnderWay: return StopOutcome::kTaken;
    case Result::kRemote: return StopOutcome::kRemoteControl;
    // SendStop() has already dealt with an order that could not be sent, so from here even
    // kNotSent counts as a stop that was tried and not confirmed.
    case Result::kNotDone:
    case Result::kUnknown:
    case Result::kNotSent: break;
    }
    return StopOutcome::kNotConfirmed;
}

CCommandOutcome::Look CControlPanelSmall::LookAtDrive() {
    // When the refresh fails, a default Look is returned rather than one from the older status,
    // which could show a drive as it was before the command.
    if (!m_pDriveStatus || !m_pDriveStatus->RefreshStatusWord()) return {};
    return LookAtSample();
}

CCommandOutcome::Look CControlPanelSmall::LookAtSample() {
    CCommandOutcome::Look look;
    // This works on the status as it stands and asks for no refresh; LookAtDrive() is the way to a
    // fresh one.
    if (!m_pDriveStatus) return look;
    look.read = true;
    look.running = m_pDriveStatus->IsRunning();
    look.reverse = m_pDriveStatus->IsReverse();
    look.fault = m_pDriveStatus->IsFault();
    look.pcControl = ShowsPcControl(m_pDriveStatus->GetStatusWord());
    look.directionShown = m_pDriveStatus->ShowsDirection();
    SawControlPlace(look.pcControl);
    return look;
}

bool CControlPanelSmall::ShowsPcControl(DWORD statusWord) const {
    // A set remote bit means that the PC has control. With a mask of 0 the status word cannot
    // tell, and the panel's own belief takes its place.
    return wIsRemoteMask != 0 ? (statusWord & wIsRemoteMask) != 0 : m_localMode.load();
}

void CControlPanelSmall::SawControlPlace(bool) {}

// The status is read first because GenerateCommandWord() takes the run bit from it: an outdated
// word could leave out the start mask of a running drive.
bool CControlPanelSmall::Forward() { return UploadStatusWord() && SendCommand(kForward); }

bool CControlPanelSmall::Reverse() { return UploadStatusWord() && SendCommand(kReverse); }

bool CControlPanelSmall::ToggleDirection() {
    if (!UploadStatusWord()) return false;
    // The status read above serves the choice here and the word that SendCommand() builds.
    return SendCommand(IsReverse() ? kForward : kReverse);
}

bool CControlPanelSmall::Reset() {
    // The acknowledge word goes first, and the reset word is sent just when that write succeeded.
    // Both keep the run and direction bits, so a running drive is not told to stop by them.
    return UploadStatusWord() && SendCommand(kResetAcknowledge) && SendCommand(kReset);
}

bool CControlPanelSmall::SendCommand(int command) {
    const int value = GenerateCommandWord(command, GetStatusWord());
    // -1 means there is nothing to write, mostly because the drive is already in the state asked
    // for; that counts as success.
    if (value == -1) return true;
    // The lock is held from setting the value to the end of its download, so no other command can
    // change the word in between. DownloadCommandWord() takes the same lock again, so it must
    // allow being locked twice by one thread.
    const auto lock = LockValues();
    if (!m_pCommandWord) return false;
    m_pCommandWord->SetValue(static_cast<WORD>(value & 0xFFFF));
    bool sent = false;
    // The count is this thread's own, so traffic of other threads does not disturb it. It tells a
    // write that failed on the wire from one that never left.
    const unsigned long framesBefore = CCommunicationFacade::FramesSentOnThisThread();
    // The guard has to live during the download, which is why the call stands in both branches
    // instead of once after them.
    if (ActsOnEachWrite(command)) {
        const CCommunicationFacade::CommandWord once;
        sent = DownloadCommandWord();
    } else {
        sent = DownloadCommandWord();
    }
    const bool wentOut = CCommunicationFacade::FramesSentOnThisThread() != framesBefore;
    if (wentOut) ++m_commandsOnWire;
    if (command == kForward || command == kReverse) {
        // A direction the drive took is the one a Stop keeps. One whose write
        // went out unconfirmed may have been taken, or not: a status read begun
        // after it tells; until then the direction the user gave counts, for
        // the status read before it would turn back a drive that took it.
        if (sent || wentOut) {
            // The count is taken after the download, so a read that began while the write was
            // under way is treated as older than the command and cannot overrule it in
            // StopWordFor().
            if (m_pDriveStatus) m_readsBegunAtDirection = m_pDriveStatus->StatusReadsBegun();
            m_commandedDirection = command;
            m_directionUnconfirmed = !sent;
        }
    }
    return sent;
}

bool CControlPanelSmall::ActsOnEachWrite(int command) const {
    // A reset or its acknowledgement has an effect with each write, whereas the start and
    // direction words describe a state to be in.
    return command == kReset || command == kResetAcknowledge;
}

int CControlPanelSmall::GenerateCommandWord(int command, DWORD statusWord) {
    // A write replaces the whole command word, so the bits the command does not concern must be
    // carried over from the status. For example, with a start mask of 0x01 and a reverse value of
    // 0x04, Reverse on a running drive gives 0x05; 0x04 alone would drop the start bit.
    const bool running = (statusWord & wIsRunningMask) != 0;
    const bool reverse = (statusWord & m_reverseStatusMask) != 0;
    const DWORD keepRun = running ? wStartMask : 0;
    const DWORD keepReverse = reverse ? m_reverseValue : 0;
    switch (command) {
    case kStart: return IsRunning() ? -1 : static_cast<int>(wStartMask | keepReverse);
    // Stop() does not come this way but through StopWordFor(), so the -1 for a drive that is not
    // running does not suppress it.
    case kStop: return !IsRunning() ? -1 : static_cast<int>(wStopMask | keepReverse);
    case kReverse: return IsReverse() ? -1 : static_cast<int>(m_reverseValue | keepRun);
    // The test is !IsReverse() and not IsForward(), so a drive that shows neither direction gets
    // no forward command.
    case kForward: return !IsReverse() ? -1 : static_cast<int>(m_forwardValue | keepRun);
    case kReset: return static_cast<int>(wResetMask | keepRun | keepReverse);
    case kResetAcknowledge: return static_cast<int>(m_resetAckValue | keepRun | keepReverse);
    default: return -1;
    }
}

bool CControlPanelSmall::OpenContactor() {
    ReportNotForThisDrive(L"CControlPanelSmall::OpenContactor() ");
    return false;
}

bool CControlPanelSmall::CloseContactor() {
    ReportNotForThisDrive(L"CControlPanelSmall::CloseContactor() ");
    return false;
}

// False here and from IsContactorClosed() together does not describe a contactor; neither question
// is answered for this drive.
bool CControlPanelSmall::IsContactorOpened() {
    ReportNotForThisDrive(L"bool CControlPanelSmall::IsContactorOpened() ");
    return false;
}

bool CControlPanelSmall::IsContactorClosed() {
    ReportNotForThisDrive(L"bool CControlPanelSmall::IsContactorClosed() ");
    return false;
}

// --- values ---

bool CControlPanelSmall::SetReference(WORD raw) {
    const auto lock = LockValues();
    if (!m_pReference) return false;
    // The raw reference is signed where the reference goes below 0, as the control bar reads it.
    const double minimum = m_pReference->GetMinValue();
    const int resolution = m_pReference->GetResolution();
    // With a minimum of -50, raw 0xFF9C is read as -100 counts; at a resolution of 10 that is
    // -10.0 and can pass the limits. Read as unsigned it would be 65436, or 6543.6. The cast is
    // for the check alone: the raw word is what gets written.
    const double counts = minimum < 0.0 ? static_cast<double>(static_cast<std::int16_t>(raw)) : raw;
    const valuetext::TypedRange range =
        valuetext::ReferenceRange(minimum, m_pReference->GetMaxValue(), resolution, m_pReference->GetUnit(), false);
    // A resolution of 0 or less leaves the counts undivided. A value outside the limits is refused
    // before the held reference is changed.
    if (!referencenumber::WithinLimits(resolution > 0 ? counts / resolution : counts, range)) return false;
    m_pReference->SetValue(raw);
    const bool written = DownloadReference();
    if (written) FollowChange(kFollowChangeMs);
    return written;
}

bool CControlPanelSmall::SetReferenceStringValue(CString) { return false; }

WORD CControlPanelSmall::GetReference() {
    const auto lock = LockValues();
    // This gives the held value without a bus read; UploadReference() fetches the drive's. A 0 may
    // also mean that there is no reference, which the message shown then tells.
    CControlParameter* reference = ReferenceOrReport();
    return reference ? reference->GetValue() : 0;
}

// The text is returned as if it were the value, with no message shown, so ask HasTextReference()
// first, which is false here.
CString CControlPanelSmall::GetReferenceStringValue() { return kNoStringReference; }

WORD CControlPanelSmall::GetCommandWord() {
    const auto lock = LockValues();
    if (!m_pCommandWord) {
        ShowText(kTextNoCommandWord);
        return 0;
    }
    return m_pCommandWord->GetValue();
}

DWORD CControlPanelSmall::GetStatusWord() {
    CDriveStatus* status = StatusOrReport();
    return status ? status->GetStatusWord() : 0;
}

double CControlPanelSmall::GetReferenceMax() {
    const auto lock = LockValues();
    CControlParameter* reference = ReferenceOrReport();
    return reference ? reference->GetMaxValue() : 0.0;
}

double CControlPanelSmall::GetReferenceMin() {
    const auto lock = LockValues();
    CControlParameter* reference = ReferenceOrReport();
    return reference ? reference->GetMinValue() : 0.0;
}

int CControlPanelSmall::GetReferenceResolution() {
    const auto lock = LockValues();
    CControlParameter* reference = ReferenceOrReport();
    return reference ? reference->GetResolution() : 0;
}

CString CControlPanelSmall::GetReferenceUnit() {
    const auto lock = LockValues();
    CControlParameter* reference = ReferenceOrReport();
    return reference ? reference->GetUnit() : CString();
}

bool CControlPanelSmall::UploadReference() {
    const auto lock = LockValues();
    return TransferValue(m_pReference.get(), true, kTextReferenceUpload, Report::ErrorStore);
}

bool CControlPanelSmall::DownloadReference() {
    const auto lock = LockValues();
    if (!m_pReference) return false;
    const WORD status = m_pReference->Download();
    // An unconfirmed write may have reached the drive, so it is noted like a good one, yet it is
    // still shown as an error and returns false.
    if (status == pvn::comm::kOk || status == pvn::comm::kNotConfirmed) ReferenceMayHaveGone();
    if (status == pvn::comm::kOk) return true;
    ShowCommunicationError(kTextReferenceDownload, status);
    return false;
}

bool CControlPanelSmall::UploadCommandWord() {
    const auto lock = LockValues();
    return TransferValue(m_pCommandWord.get(), true, kTextCommandWordUpload, Report::MessageBox);
}

bool CControlPanelSmall::DownloadCommandWord() {
    const auto lock = LockValues();
    return TransferValue(m_pCommandWord.get(), false, kTextCommandWordDownload, Report::ErrorStore);
}

// --- step function ---

void CControlPanelSmall::SetStepReference(double reference) {
    CreateStepFunction();
    // No step function may exist even after the call above; setters then do nothing and getters
    // return 0.
    if (m_pStepFunction) m_pStepFunction->SetStepReference(reference);
}

double CControlPanelSmall::GetStepReference() {
    CreateStepFunction();
    return m_pStepFunction ? m_pStepFunction->GetStepReference() : 0.0;
}

void CControlPanelSmall::SetStepDuration(long milliseconds) {
    CreateStepFunction();
    if (m_pStepFunction) m_pStepFunction->SetStepDuration(milliseconds);
}

long CControlPanelSmall::GetStepDuration() {
    CreateStepFunction();
    return m_pStepFunction ? m_pStepFunction->GetStepDuration() : 0;
}

// A step writes references: refused, as a reference is, once the PC lost the
// control it held.
bool CControlPanelSmall::RunStepFunction() {
    if (LostControlSinceTake()) return false;
    CreateStepFunction();
    if (!m_pStepFunction || !m_pStepFunction->RunStepFunction()) return false;
    // The step and the drive's way back after it are followed on the status panel.
    FollowChange(static_cast<DWORD>(m_pStepFunction->GetStepDuration()) + kFollowChangeMs);
    return true;
}

// --- status ---

bool CControlPanelSmall::UploadStatusWord() { return m_pDriveStatus && m_pDriveStatus->UploadStatusWord(); }

// Without a drive status, IsRunning() and IsStopped() are both false, and so are IsForward() and
// IsReverse(). Do not replace one by the negation of the other.
bool CControlPanelSmall::IsRunning() {
    CDriveStatus* status = StatusOrReport();
    return status && status->IsRunning();
}

bool CControlPanelSmall::IsStopped() {
    CDriveStatus* status = StatusOrReport();
    return status && status->IsStopped();
}

bool CControlPanelSmall::IsForward() {
    CDriveStatus* status = StatusOrReport();
    return status && status->IsForward();
}

bool CControlPanelSmall::IsReverse() {
    CDriveStatus* status = StatusOrReport();
    return status && status->IsReverse();
}
