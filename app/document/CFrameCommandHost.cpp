#include "CFrameCommandHost.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include "AppTexts.h"
#include "CMDIFrameWnd.h"
#include "CPcRun.h"
#include "CStepFunctionSettingsDlg.h"
#include "IDriveControlBar.h"
#include "IDriveStatusPanel.h"
#include "IMainFrame.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"

IDriveControlBar* CFrameCommandHost::Bar() {
    IMainFrame* frame = IMainFrame::Get();
    return frame ? frame->GetControlBar() : nullptr;
}

bool CFrameCommandHost::ConfirmAction(UINT question) {
    IMainFrame* frame = IMainFrame::Get();
    return frame && frame->ConfirmAction(question);
}

void CFrameCommandHost::UpdateControlPanel(int mode, int driveType) {
    if (IMainFrame* frame = IMainFrame::Get()) frame->UpdateControlPanel(mode, driveType);
}

void CFrameCommandHost::ReadStatus(CTarget* drive) {
    if (IDriveStatusPanel* panel = programcontext::StatusPanel()) panel->UpdateFromTarget(drive, true);
}

void CFrameCommandHost::ShowControlMode(bool remote) {
    if (IDriveStatusPanel* panel = programcontext::StatusPanel()) panel->SetControlModeText(remote);
}

bool CFrameCommandHost::HasControlBar() { return Bar() != nullptr; }

bool CFrameCommandHost::IsReferenceTextMode() { return Bar() && Bar()->IsLargeDrive(); }

CString CFrameCommandHost::ReferenceText() { return Bar() ? Bar()->GetReferenceText() : CString(); }

WORD CFrameCommandHost::ReferenceValue() { return Bar() ? Bar()->GetReferenceValue() : 0; }

bool CFrameCommandHost::CheckTypedReference() { return !Bar() || Bar()->CheckTypedReference(); }

void CFrameCommandHost::ShowReference(WORD raw) {
    if (IDriveControlBar* bar = Bar()) bar->UpdateReferenceText(raw);
}

void CFrameCommandHost::Tell(const CString& text, UINT icon) { m_prompt.Tell(text, icon); }

void CFrameCommandHost::EditStepFunction(CTarget* drive, bool useStoredStep) {
    CStepFunctionSettingsDlg dialog(m_prompt, IRunningProgram::Get().GetMainWindow());
    dialog.SetTarget(drive);
    dialog.SetUseStepReference(useStoredStep);
    dialog.DoModal();
}

void CFrameCommandHost::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitDepth;
    } else if (m_waitDepth > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitDepth;
    }
}

void CFrameCommandHost::DriveStarted() {
    if (m_run) m_run->Started();
    // What an earlier Stop came to is over.
    IMainFrame* frame = IMainFrame::Get();
    if (QMainWindow* window = frame ? frame->GetFrameWindow() : nullptr) window->statusBar()->clearMessage();
}

void CFrameCommandHost::DriveHandedBack() {
    if (m_run) m_run->HandedBack();
}

void CFrameCommandHost::DriveStopped(CControlPanel::StopOutcome outcome) {
    using Outcome = CControlPanel::StopOutcome;
    if (m_run) m_run->Stopped(outcome);
    const bool known = outcome == Outcome::kStopped || outcome == Outcome::kTaken;
    const UINT text = outcome == Outcome::kStopped   ? kStopped
                      : outcome == Outcome::kTaken   ? kStopTaken
                      : outcome == Outcome::kNotSent ? kStopNotSent
                                                     : kStopNotConfirmed;
    // The status bar says what the last Stop came to, whatever an earlier one said.
    IMainFrame* frame = IMainFrame::Get();
    if (QMainWindow* window = frame ? frame->GetFrameWindow() : nullptr)
        window->statusBar()->showMessage(AppTexts::LoadQ(text));
    if (!known) m_prompt.Tell(AppTexts::Load(text), pvn::MB_ICONWARNING);
}
