#include "CDocumentReaders.h"

#include "CDriveDoc.h"
#include "CView.h"
#include "IDriveStatusPanel.h"
#include "IBrowserView.h"
#include "IDrivePollingView.h"
#include "ProgramContext.h"

using programcontext::StatusPanel;

void CDocumentReaders::StopStatusUpdates(CTarget* drive) {
    if (IDriveStatusPanel* panel = StatusPanel()) panel->DetachTarget(drive);
}

void CDocumentReaders::StartStatusUpdates(CTarget* drive) {
    if (IDriveStatusPanel* panel = StatusPanel()) panel->AttachTarget(drive, programcontext::StatusUpdateRate());
}

void CDocumentReaders::StopRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StopRefreshThread();
    for (CView* view : m_document.GetViews())
        if (auto* polling = dynamic_cast<IDrivePollingView*>(view)) polling->PausePolling();
}

void CDocumentReaders::StartRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StartRefreshThread();
    for (CView* view : m_document.GetViews())
        if (auto* polling = dynamic_cast<IDrivePollingView*>(view)) polling->ResumePolling();
}
