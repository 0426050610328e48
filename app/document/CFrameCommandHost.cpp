#include "CFrameCommandHost.h"

#include <QApplication>

#include "CDriveControlBar.h"
#include "CDriveStatusPanel.h"
#include "CMainFrame.h"
#include "CStepFunctionSettingsDlg.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"

CDriveControlBar* CFrameCommandHost::Bar() {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame ? frame->GetDriveControlBar() : nullptr;
}

bool CFrameCommandHost::ConfirmAction(UINT question) {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame && frame->ConfirmAction(question);
}

void CFrameCommandHost::UpdateControlPanel(int mode, int driveType) {
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->UpdateControlPanel(mode, driveType);
}

void CFrameCommandHost::ReadStatus(CTarget* drive) {
    if (CDriveStatusPanel* panel = programcontext::StatusPanel()) panel->UpdateFromTarget(drive, true);
}

void CFrameCommandHost::ShowControlMode(bool remote) {
    if (CDriveStatusPanel* panel = programcontext::StatusPanel()) panel->SetControlModeText(remote);
}

bool CFrameCommandHost::HasControlBar() { return Bar() != nullptr; }

bool CFrameCommandHost::IsReferenceTextMode() { return Bar() && Bar()->IsLargeDrive(); }

CString CFrameCommandHost::ReferenceText() { return Bar() ? Bar()->GetReferenceText() : CString(); }

WORD CFrameCommandHost::ReferenceValue() { return Bar() ? Bar()->GetReferenceValue() : 0; }

void CFrameCommandHost::ShowReference(WORD raw) {
    if (CDriveControlBar* bar = Bar()) bar->UpdateReferenceText(raw);
}

void CFrameCommandHost::Tell(const CString& text, UINT icon) { m_prompt.Tell(text, icon); }

void CFrameCommandHost::EditStepFunction(CTarget* drive, bool useStoredStep) {
    CStepFunctionSettingsDlg dialog(m_prompt, CMainFrame::GetMainFrame());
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
