#include "CDocumentReaders.h"

#include "CDriveDoc.h"
#include "CDriveStatusPanel.h"
#include "IBrowserView.h"
#include "ProgramContext.h"

using programcontext::StatusPanel;

void CDocumentReaders::StopStatusUpdates(CTarget* drive) {
    if (CDriveStatusPanel* panel = StatusPanel()) panel->DetachTarget(drive);
}

void CDocumentReaders::StartStatusUpdates(CTarget* drive) {
    if (CDriveStatusPanel* panel = StatusPanel()) panel->AttachTarget(drive, programcontext::StatusUpdateRate());
}

void CDocumentReaders::StopRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StopRefreshThread();
}

void CDocumentReaders::StartRefreshThreads() {
    for (IBrowserView* view : m_document.BrowserViews()) view->StartRefreshThread();
}
