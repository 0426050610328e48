#include "CSAPControlPanel.h"

#include <cmath>
#include <limits>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CStepFunction.h"
#include "CommStatus.h"
#include "ReferenceNumber.h"
#include "ValueText.h"

namespace {
constexpr DWORD kExtendedStatusBits = (1u << 27) | (1u << 28) | (1u << 29);
constexpr DWORD kPercentReference = 0x4000;
constexpr DWORD kRpmReference = 1u << 20;
constexpr DWORD kKeepDirectionAndControl = 1u << 23;
constexpr DWORD kActualToReference1 = 1u << 24;
constexpr DWORD kActualToReference2 = 1u << 25;
constexpr double kScale = 1000.0;
// Far below a thousandth, far above a double's error at the values a reference takes.
constexpr double kScaleSlack = 1e-6;
constexpr int kResolution = 10;
} // namespace

CSAPControlPanel::CSAPControlPanel(const bool& hvacFamily, const bool& dcMode)
    : m_hvacFamily(hvacFamily), m_dcMode(dcMode) {}

CSAPControlPanel::~CSAPControlPanel() { StopTimers(); }

bool CSAPControlPanel::TimerExpired(CTimerEvent*) { return true; }

bool CSAPControlPanel::IsExtendedStatusSet() { return (GetStatusWord() & kExtendedStatusBits) != 0; }

bool CSAPControlPanel::HasTextReference() { return true; }

bool CSAPControlPanel::SetControlParameters(ControlValues& values, CDriveStatus* status) {
    StoreControlValues(values, status);
    return status != nullptr;
}

// --- the special reference message ---

WORD CSAPControlPanel::SendReferenceMessage(DWORD commandWord, DWORD& statusWord) {
    UINT answer = 0;
    int actual = 0, minimum = 0, maximum = 0;
    const unsigned long framesBefore = CCommunicationFacade::FramesSentOnThisThread();
    const WORD status = CCommunicationFacade::SAPGetDrive()->SpecialReferenceMessage(
        0, commandWord, m_references->first, m_references->second, answer, actual, minimum, maximum);
    // A message that failed leaves the kept word as it is: a status read without
    // an answer hands nothing back, and a failed command puts back the word it
    // replaced (SendCommand).
    if (status != 0) {
        const bool wentOut = CCommunicationFacade::FramesSentOnThisThread() != framesBefore;
        if (wentOut && !IsRefusedByTheDrive(status)) MayHaveTaken(commandWord);
        return status;
    }
    m_directionKnown = (answer & kReverseBit) ? kDirectionReverse : kDirectionForward;
    statusWord = answer;
    m_actualReference = actual;
    m_referenceMinimum = minimum;
    m_referenceMaximum = maximum;
    m_limitsKnown = true;
    ApplyAnswerRules(answer);
    return 0;
}

void CSAPControlPanel::MayHaveTaken(DWORD commandWord) {
    if (commandWord & wControlMask)
        m_directionKnown = (commandWord & m_reverseValue) ? kDirectionReverse : kDirectionForward;
}

DWORD CSAPControlPanel::DirectionValue(DWORD statusWord) const {
    const int known = m_directionKnown;
    const bool reverse = known == kDirectionUnknown ? (statusWord & kReverseBit) != 0 : known == kDirectionReverse;
    return reverse ? m_reverseValue : 0;
}

void CSAPControlPanel::ApplyAnswerRules(DWORD statusWord) {
    if (statusWord & kKeepDirectionAndControl) {
        DWORD kept = 0;
        if (statusWord & kReverseBit) kept |= m_reverseValue;
        if (statusWord & wIsRemoteMask) kept |= wControlMask;
        Keep(kept);
    }
    if (statusWord & kActualToReference1) m_references->first = m_actualReference.load();
    if (statusWord & kActualToReference2) m_references->second = m_actualReference.load();
}

WORD CSAPControlPanel::ReadStatus(DWORD& status) {
    DWORD answer = 0;
    const WORD result = SendReferenceMessage(KeptWordNow(), answer);
    if (result == 0) status = answer;
    return result;
}

void CSAPControlPanel::Keep(DWORD word) {
    m_lossesWhenKept = LossesReported();
    m_keptCommandWord = word;
}

DWORD CSAPControlPanel::KeptWordNow() {
    const unsigned losses = LossesReported();
    if (m_lossesWhenKept.exchange(losses) != losses) m_keptCommandWord &= ~static_cast<DWORD>(wControlMask);
    return m_keptCommandWord;
}

unsigned CSAPControlPanel::LossesReported() const { return m_pDriveStatus ? m_pDriveStatus->LossesReported() : 0; }

void CSAPControlPanel::ReadStatusOnce() {
    if (m_statusReadOnce.exchange(true)) return;
    DWORD scratch = 0;
    ReadStatus(scratch);
}

// --- commands ---

bool CSAPControlPanel::SendCommand(int command) {
    const DWORD keptBefore = m_keptCommandWord;
    const int value = GenerateCommandWord(command, GetStatusWord());
    if (value == -1) return true;
    DWORD answer = 0;
    WORD status = 0;
    const unsigned long framesBefore = CCommunicationFacade::FramesSentOnThisThread();
    if (ActsOnEachWrite(command)) {
        // A reset acts on each message the drive takes: it goes out once.
        const CCommunicationFacade::CommandWord once;
        status = SendReferenceMessage(static_cast<DWORD>(value), answer);
    } else {
        status = SendReferenceMessage(static_cast<DWORD>(value), answer);
    }
    const bool sent = CCommunicationFacade::FramesSentOnThisThread() != framesBefore;
    if (sent) ++m_commandsOnWire;
    if (status == 0) return true;
    // A command the drive may have carried out (its answer garbled, lost, or
    // late) leaves its word kept: the status reads send what the user asked
    // last, never the word it replaced, which would undo a give-back the drive
    // took. Only one the drive surely never carried out (it refused it, or
    // nothing went out) puts the word it replaced back.
    if (!sent || IsRefusedByTheDrive(status)) m_keptCommandWord = keptBefore;
    CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false));
    return false;
}

bool CSAPControlPanel::IsRefusedByTheDrive(WORD status) {
    // A SAP drive's own status words lie from 0x8000 up; exception answers are refusals too.
    return pvn::comm::IsDriveRefusal(status) ||
           (status >= 0x8000 && status != pvn::comm::kBlockReadDone && status != pvn::comm::kBlockWriteDone);
}

int CSAPControlPanel::GenerateCommandWord(int command, DWORD statusWord) {
    const DWORD direction = DirectionValue(statusWord);
    const DWORD control = (statusWord & wIsRemoteMask) ? wControlMask : 0;
    const DWORD keepRunning = (statusWord & wIsRunningMask) ? wStartMask : 0;
    DWORD value = 0;
    bool keepsWord = true;   // the kept command word becomes the command word
    switch (command) {
    case kStart:
        value = wStartMask | direction | control;
        Keep(direction | control);
        return static_cast<int>(value);
    case kStop:
        value = wStopMask | direction | control;
        Keep(direction | control);
        return static_cast<int>(value);
    case kReverse: value = m_reverseValue | control; break;
    case kForward: value = m_forwardValue | control; break;
    case kReset:
        value = wResetMask | keepRunning | direction | control;
        keepsWord = false;
        break;
    case kTakeControl: value = wControlMask | direction; break;
    case kReleaseControl: value = direction; break;
    case kDCStart: value = direction | control; break;
    case kDCStop:
    case kDCCloseContactorSecond: value = kDCOffBit | direction | control; break;
    case kDCCloseContactorFirst: value = wStartMask | kDCOffBit | direction | control; break;
    case kDCUnused: value = wStopMask | kDCOffBit | direction | control; break;
    case kTakeControlFirst: value = wControlMask | kTakeControlBit | direction; break;
    default: return -1;
    }
    if (keepsWord) Keep(value);
    return static_cast<int>(value);
}

// The drive is taken as it is: one that runs under its own control runs on,
// now under the PC's, until the user stops it (a take never stops a drive the
// user did not ask to stop). A step cut short by an earlier give-back owes the
// drive the reference the user gave: it goes back into the references first,
// so that the take itself carries it, never the stepped one.
bool CSAPControlPanel::SetLocalMode() {
    if (IsRemoteMode()) StepControlTaken();
    const bool first = SendCommand(kTakeControlFirst);
    if (!m_dcMode) return first;
    const bool second = SendCommand(kTakeControl);
    return first && second;
}

bool CSAPControlPanel::SetRemoteMode() { return SendCommand(kReleaseControl); }

bool CSAPControlPanel::Start() {
    if (!m_dcMode) return CControlPanelSmall::Start();
    return UploadStatusWord() && SendCommand(kDCStart);
}

DWORD CSAPControlPanel::StopWordFor(DWORD statusWord) {
    // The reverse value acts while it is in the word: the stop keeps the
    // direction the drive was last told or last showed.
    const DWORD direction = DirectionValue(statusWord);
    const DWORD word = (m_dcMode ? kDCOffBit : wStopMask) | direction | wControlMask;
    // The status reads that follow keep the control and direction; a DC-mode
    // drive stays off.
    Keep(m_dcMode ? word : direction | wControlMask);
    return word;
}

CStopOrder CSAPControlPanel::OrderFor(DWORD word) {
    // The references as they are when the order goes: a step's put-back after
    // the order was made must not be undone by it.
    return CStopOrder([word, references = m_references] {
        UINT answer = 0;
        int actual = 0, minimum = 0, maximum = 0;
        return CCommunicationFacade::SAPGetDrive()->SpecialReferenceMessage(
            0, word, references->first, references->second, answer, actual, minimum, maximum);
    });
}

// The answer is the drive's status word after the stop: it is the look at the drive.
CControlPanel::StopOutcome CSAPControlPanel::SendStop(DWORD word) {
    DWORD answer = 0;
    if (SendReferenceMessage(word, answer) != 0) return StopOutcome::kNotConfirmed;
    CCommandOutcome::Look look;
    if (m_pDriveStatus) {
        m_pDriveStatus->TakeAnsweredStatusWord(answer);
        look = LookAtSample();
    } else {
        look.read = true;
        look.running = (answer & wIsRunningMask) != 0;
        look.pcControl = ShowsPcControl(answer);
    }
    return StopOutcomeFor(CCommandOutcome::Judge(CCommandOutcome::Command::kStop, true, look));
}

bool CSAPControlPanel::OpenContactor() {
    if (!m_dcMode || !UploadStatusWord()) return false;
    const bool first = SendCommand(kTakeControlFirst);
    const bool second = SendCommand(kTakeControl);
    return first && second;
}

bool CSAPControlPanel::CloseContactor() {
    if (!m_dcMode || !UploadStatusWord()) return false;
    const bool first = SendCommand(kDCCloseContactorFirst);
    const bool second = SendCommand(kDCCloseContactorSecond);
    return first && second;
}

bool CSAPControlPanel::IsLocalMode() { return (GetStatusWord() & wIsRemoteMask) != 0; }

bool CSAPControlPanel::IsRemoteMode() { return !IsLocalMode(); }

// --- reference ---

bool CSAPControlPanel::SetReference(WORD) { return false; }

bool CSAPControlPanel::SetReferenceStringValue(CString text) {
    if (text.IsEmpty()) return false;
    double value = 0.0;
    if (!referencenumber::Read(text, value)) return false;
    // Limits not known yet bound nothing: the drive is asked for them once
    // more, and without them the reference is refused.
    if (!ReferenceLimitsKnown()) {
        DWORD scratch = 0;
        ReadStatus(scratch);
    }
    if (!ReferenceLimitsKnown()) {
        CErrorStorage::AddError(CLibraryFrame::LoadText(kReferenceLimitsUnknown) + text);
        return false;
    }
    // Kept and sent with every reference message: a value outside the drive's limits never is.
    if (!referencenumber::WithinLimits(value, valuetext::ReferenceRange(GetReferenceMin(), GetReferenceMax(),
                                                                        kResolution, GetReferenceUnit(), true)))
        return false;
    const std::optional<int> scaled = Thousandths(text);
    if (!scaled) {
        CErrorStorage::AddError(CLibraryFrame::LoadText(kReferenceOutOfRange) + text);
        return false;
    }
    if (GetStatusWord() & kPercentReference) m_references->second = *scaled;
    else m_references->first = *scaled;
    // Sent with the next message where this one fails.
    ReferenceMayHaveGone();
    DWORD scratch = 0;
    return ReadStatus(scratch) == 0;
}

// Digits past the thousandths are dropped; the binary error of a decimal
// fraction (32.3 x 1000 = 32299.99...) must not take a thousandth off.
std::optional<int> CSAPControlPanel::Thousandths(const CString& text) {
    double value = 0.0;
    if (!referencenumber::Read(text, value)) return std::nullopt;
    const double scaled = std::trunc(value * kScale + std::copysign(kScaleSlack, value));
    if (scaled < std::numeric_limits<int>::min() || scaled > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(scaled);
}

// The base of a step goes where the step wrote: the reference of the set the
// status word selected.
void CSAPControlPanel::TakeUserReference(CControlPanel& before) {
    auto* panel = dynamic_cast<CSAPControlPanel*>(&before);
    if (!panel) return;
    const std::optional<CStepFunction::Base> base =
        panel->m_pStepFunction ? panel->m_pStepFunction->EndAndTakeBase() : std::nullopt;
    int reference1 = panel->m_references->first, reference2 = panel->m_references->second;
    if (const std::optional<int> given = base ? Thousandths(base->text) : std::nullopt) {
        if (panel->LastKnownStatusWord() & kPercentReference) reference2 = *given;
        else reference1 = *given;
    }
    m_references->first = reference1;
    m_references->second = reference2;
}

bool CSAPControlPanel::UploadReference() { return true; }

WORD CSAPControlPanel::GetReference() { return 0; }

CString CSAPControlPanel::GetReferenceStringValue() {
    return CString::FormatC(L"%.1f", m_actualReference / kScale);
}

CString CSAPControlPanel::GetGivenReferenceText() {
    const int given = (GetStatusWord() & kPercentReference) ? m_references->second.load() : m_references->first.load();
    // Thousandths, written without the zeros that end them: 25000 is "25", 12500 "12.5".
    CString text = CString::FormatC(L"%.3f", given / kScale);
    text.TrimRight(L"0");
    text.TrimRight(L".");
    return text;
}

// The drive gives its reference limits in thousandths: 1500 is 1.5, not 1.
double CSAPControlPanel::GetReferenceMax() {
    ReadStatusOnce();
    return m_referenceMaximum / kScale;
}

double CSAPControlPanel::GetReferenceMin() {
    ReadStatusOnce();
    return m_referenceMinimum / kScale;
}

int CSAPControlPanel::GetReferenceResolution() { return kResolution; }

bool CSAPControlPanel::ReferenceLimitsKnown() { return m_limitsKnown; }

CString CSAPControlPanel::GetReferenceUnit() {
    ReadStatusOnce();
    const DWORD status = GetStatusWord();
    if (status & kPercentReference) return L"%";
    if (status & kRpmReference) return L"rpm";
    return L"Hz";
}
