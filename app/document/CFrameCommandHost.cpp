#include "CFrameCommandHost.h"

#include <QApplication>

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
