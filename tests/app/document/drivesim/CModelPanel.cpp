#include "CModelPanel.h"

#include <cmath>

#include "CStepFunction.h"
#include "ReferenceNumber.h"

namespace drivesim {

using Drive = CFieldDrive::Command;

CModelPanel::~CModelPanel() { StopStepTimer(); }

// A command word goes once (it is never carried out twice); a value goes
// again until the drive answers, as the bus sends it.
CFieldDrive::Exchange CModelPanel::Write(Drive command, double value) {
    if (m_line.declaredLost && command != Drive::kStop) return {};
    ++m_commandsOnWire;
    if (command == Drive::kReference) m_written.push_back(value);
    const int attempts = command == Drive::kReference ? kValueAttempts : 1;
    CFieldDrive::Exchange exchange;
    for (int attempt = 0; attempt < attempts && !exchange.answered; ++attempt) {
        exchange = m_drive.Transact(m_line.now);
        if (exchange.heard) m_drive.Hear(command, value, m_line.now);
    }
    return exchange;
}

// A command word is built from the status read just before it, as the
// program's panels build it: without that read nothing is sent.
bool CModelPanel::Command(Drive command) {
    if (m_line.declaredLost || !m_drive.Transact(m_line.now).answered) return false;
    return Write(command).answered;
}

CCommandOutcome::Look CModelPanel::LookAtDrive() {
    CCommandOutcome::Look look;
    if (!m_line.declaredLost) {
        const CFieldDrive::Exchange read = m_drive.Transact(m_line.now);
        look.read = read.answered;
    }
    if (!look.read) return look;
    look.running = m_drive.Running();
    look.reverse = m_drive.Reverse();
    look.fault = m_drive.FaultShown();
    look.pcControl = m_drive.PcControl();
    look.directionShown = m_drive.Traits().directionShownStanding;
    m_seen = look;
    if (m_onLook) m_onLook(look);
    // A drive seen out of the PC's control is no longer held in local control.
    if (!look.pcControl) m_local = false;
    return look;
}

bool CModelPanel::SetLocalMode() {
    const bool answered = Write(Drive::kTakeControl).answered;
    if (answered) m_local = true;
    return answered;
}

// A release the drive did not answer leaves the panel holding control (and
// its watchdog going), as the program's panels do.
bool CModelPanel::SetRemoteMode() {
    if (!Write(Drive::kRelease).answered) return false;
    m_local = false;
    return true;
}

bool CModelPanel::Stop() {
    const bool answered = Write(Drive::kStop).answered;
    const CCommandOutcome::Look look = LookAtDrive();
    using Result = CCommandOutcome::Result;
    switch (CCommandOutcome::Judge(CCommandOutcome::Command::kStop, answered, look)) {
    case Result::kDone: m_stopOutcome = StopOutcome::kStopped; break;
    case Result::kUnderWay: m_stopOutcome = StopOutcome::kTaken; break;
    case Result::kRemote: m_stopOutcome = StopOutcome::kRemoteControl; break;
    case Result::kNotSent: m_stopOutcome = StopOutcome::kNotSent; break;
    default: m_stopOutcome = StopOutcome::kNotConfirmed; break;
    }
    return m_stopOutcome == StopOutcome::kStopped || m_stopOutcome == StopOutcome::kTaken;
}

CStopOrder CModelPanel::GetStopOrder() {
    return CStopOrder([this] {
        ++m_commandsOnWire;
        const CFieldDrive::Exchange exchange = m_drive.Transact(m_line.now);
        if (exchange.heard) m_drive.Hear(Drive::kStop, 0.0, m_line.now);
        return static_cast<WORD>(exchange.answered ? 0 : 1);
    });
}

CString CModelPanel::Text(double value) const { return CString::FormatC(L"%g", value); }

bool CModelPanel::GiveToDrive(double value) {
    m_given = value;
    m_raw = static_cast<WORD>(std::lround(value * m_drive.Traits().resolution));
    return Write(Drive::kReference, value).answered;
}

bool CModelPanel::SetReference(WORD raw) { return GiveToDrive(static_cast<double>(raw) / m_drive.Traits().resolution); }

bool CModelPanel::SetReferenceStringValue(CString text) {
    double value = 0.0;
    if (!referencenumber::Read(text, value)) return false;
    return GiveToDrive(value);
}

// A register drive's reference register holds what the PC wrote; a text
// drive reads back its actual value.
bool CModelPanel::UploadReference() {
    if (m_line.declaredLost || !m_drive.Transact(m_line.now).answered) return false;
    if (m_drive.Traits().textReference) m_readBackText = Text(m_drive.Speed());
    else m_raw = static_cast<WORD>(std::lround(m_drive.Reference() * m_drive.Traits().resolution));
    return true;
}

bool CModelPanel::DownloadReference() { return Write(Drive::kReference, m_given).answered; }

void CModelPanel::SetStepReference(double reference) {
    if (!m_pStepFunction) CreateStepFunction();
    m_pStepFunction->SetStepReference(reference);
}

double CModelPanel::GetStepReference() {
    if (!m_pStepFunction) CreateStepFunction();
    return m_pStepFunction->GetStepReference();
}

bool CModelPanel::RunStepFunction() {
    if (!m_pStepFunction) CreateStepFunction();
    m_pStepFunction->SetStepDuration(kRealStepMs);
    if (!m_pStepFunction->RunStepFunction()) return false;
    m_stepEnd = m_line.now + milliseconds(m_stepDuration);
    return true;
}

// The step's timer fires unless the step function stopped it (a reference
// given meanwhile ends the step).
void CModelPanel::StepEnds() {
    if (!m_stepEnd || m_line.now < *m_stepEnd) return;
    m_stepEnd.reset();
    if (m_pStepFunction->IsStepUnderWay()) m_pStepFunction->TimerExpired(nullptr);
}

}   // namespace drivesim
