#include "CDocumentReaders.h"

#include "CAppSettings.h"
#include "CDriveDoc.h"
#include "CDriveStatusPanel.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "IBrowserView.h"

namespace {
constexpr DWORD kDefaultUpdateRateMs = 2000;

CDriveStatusPanel* StatusPanel() {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame ? frame->GetStatusPanel() : nullptr;
}
} // namespace

void CDocumentReaders::StopStatusUpdates(CTarget* drive) {
    if (CDriveStatusPanel* panel = StatusPanel()) panel->DetachTarget(drive);
}

void CDocumentReaders::StartStatusUpdates(CTarget* drive) {
    CDriveStatusPanel* panel = StatusPanel();
    if (!panel) return;
    CMainApp* app = CMainApp::Get();
    const DWORD rate = app ? static_cast<DWORD>(app->GetSettings()->GetStatusPanelUpdateRate()) : kDefaultUpdateRateMs;
    panel->AttachTarget(drive, rate);
}

void CDocumentReaders::StopRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StopRefreshThread();
}

void CDocumentReaders::StartRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StartRefreshThread();
}
