/*
 * Holds what the panels of all drive kinds share: the answers for operations a kind lacks, and the
 * handling of a user's reference while a step may be running. GiveReference and GiveReferenceText
 * end the step, then send through the panel's own virtual write. The step function calls back into
 * the panel, so its timer must stand still before the panel goes or its drive status is exchanged.
 */
#include "CControlPanel.h"

#include <typeinfo>

#include "CControlParameter.h"
#include "CLibraryFrame.h"
#include "CStepFunction.h"

namespace {
constexpr const wchar_t* kNotImplemented = L"Not implemented here!";
}

// Defined here because deleting through the unique_ptr members needs the complete
// CControlParameter, which the header only declares.
CControlPanel::ControlValues::ControlValues() = default;
CControlPanel::ControlValues::~ControlValues() = default;
CControlPanel::ControlValues::ControlValues(ControlValues&&) noexcept = default;
CControlPanel::ControlValues& CControlPanel::ControlValues::operator=(ControlValues&&) noexcept = default;

CControlPanel::CControlPanel() : m_pStepFunction(std::make_unique<CStepFunction>(this)) {}

// Only a backstop: the derived part is gone by now, and a tick would meet pure virtual functions.
CControlPanel::~CControlPanel() { StopStepTimer(); }

void CControlPanel::GetMasks(DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*) {}

bool CControlPanel::IsExtendedStatusSet() { return false; }

bool CControlPanel::HasTextReference() { return false; }

// Nonzero, so the caller takes it for a failed read; the status argument stays untouched.
WORD CControlPanel::ReadStatus(DWORD&) { return 12; }

void CControlPanel::SetResetAckValue(WORD) {}

bool CControlPanel::SetsReferenceAsText() { return false; }

void CControlPanel::CreateStepFunction() {
    if (!m_pStepFunction) m_pStepFunction = std::make_unique<CStepFunction>(this);
}

bool CControlPanel::OpenContactor() {
    CLibraryFrame::ShowMessage(kNotImplemented);
    return false;
}

bool CControlPanel::CloseContactor() {
    CLibraryFrame::ShowMessage(kNotImplemented);
    return false;
}

CStopOrder CControlPanel::GetStopOrder() { return {}; }

bool CControlPanel::ReferenceLimitsKnown() { return true; }

CCommandOutcome::Look CControlPanel::LookAtDrive() { return {}; }

void CControlPanel::StatusWordRead(DWORD) {}

bool CControlPanel::TakeLostControl() { return false; }

std::optional<bool> CControlPanel::StatusShowsPcControl() { return std::nullopt; }

bool CControlPanel::HoldsControl() { return IsLocalMode(); }

bool CControlPanel::IsStepUnderWay() const { return m_pStepFunction && m_pStepFunction->IsStepUnderWay(); }

void CControlPanel::StepControlLeft() {
    if (m_pStepFunction) m_pStepFunction->ControlLeft();
}

void CControlPanel::StepControlTaken() {
    if (m_pStepFunction) m_pStepFunction->ControlTaken();
}

bool CControlPanel::StopStepFunction() {
    CLibraryFrame::ShowMessage(kNotImplemented);
    return false;
}

bool CControlPanel::LostControlSinceTake() { return false; }

void CControlPanel::TakeUserReference(CControlPanel& before) {
    // typeid compares the exact classes, so a panel of another kind hands over nothing.
    if (typeid(before) != typeid(*this) || !before.m_pStepFunction || !m_pStepFunction) return;
    if (const std::optional<CStepFunction::Base> base = before.m_pStepFunction->EndAndTakeBase())
        m_pStepFunction->OweBase(*base);
}

// A refused reference leaves a step's owed base as it is: nothing was given.
bool CControlPanel::GiveReference(WORD raw) {
    if (LostControlSinceTake()) return false;
    if (m_pStepFunction) m_pStepFunction->ReferenceGiven();
    // Cleared before the write, because SetReference itself may raise it through
    // ReferenceMayHaveGone. Clearing it afterwards would lose that sign and let the step's base
    // overwrite the user's reference.
    m_referenceMayHaveGone = false;
    return StepGoesOnIfNotTaken(SetReference(raw));
}

bool CControlPanel::GiveReferenceText(CString text) {
    if (LostControlSinceTake()) return false;
    if (m_pStepFunction) m_pStepFunction->ReferenceGiven();
    m_referenceMayHaveGone = false;
    return StepGoesOnIfNotTaken(SetReferenceStringValue(std::move(text)));
}

// A reference that never reached the drive leaves it the stepped one: the
// step it ended still owes the base. One whose answer alone was lost may be
// the drive's now, and the base must not overwrite it.
bool CControlPanel::StepGoesOnIfNotTaken(bool taken) {
    if (!taken && !m_referenceMayHaveGone && m_pStepFunction) m_pStepFunction->ReferenceNotTaken();
    return taken;
}

void CControlPanel::ReferenceMayHaveGone() { m_referenceMayHaveGone = true; }

CString CControlPanel::GetGivenReferenceText() { return GetReferenceStringValue(); }

void CControlPanel::StopStepTimer() {
    if (m_pStepFunction) m_pStepFunction->StopTimer();
}

void CControlPanel::ReplaceDriveStatus(CDriveStatus* status) {
    // The pointer is a plain one that ticks may use, so the timer must pause before it changes.
    if (m_pStepFunction) m_pStepFunction->PauseTimer();
    m_pDriveStatus = status;
    if (m_pStepFunction) m_pStepFunction->ResumeTimer();
}
