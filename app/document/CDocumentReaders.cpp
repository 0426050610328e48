/*
 * Stops and restarts whatever reads the drive in the background for one document. The status panel
 * is looked up at each call, and without one the status calls do nothing. Views are found by
 * interface casts over the document's current list, so a view opened between stop and start is
 * started too.
 */
#include "CDocumentReaders.h"

#include "CDocument.h"
#include "CView.h"
#include "IDriveStatusPanel.h"
#include "IBrowserView.h"
#include "IDrivePollingView.h"
#include "ProgramContext.h"

using programcontext::StatusPanel;

namespace {
std::vector<IBrowserView*> BrowserViews(const CDocument& document) {
    std::vector<IBrowserView*> views;
    for (CView* view : document.GetViews())
        if (auto* browser = dynamic_cast<IBrowserView*>(view)) views.push_back(browser);
    return views;
}
} // namespace

void CDocumentReaders::StopStatusUpdates(CTarget* drive) {
    if (IDriveStatusPanel* panel = StatusPanel()) panel->DetachTarget(drive);
}

// The rate is fetched at each attach, so a changed setting counts from the next start.
void CDocumentReaders::StartStatusUpdates(CTarget* drive) {
    if (IDriveStatusPanel* panel = StatusPanel()) panel->AttachTarget(drive, programcontext::StatusUpdateRate());
}

void CDocumentReaders::StopRefreshThreads() {
    for (IBrowserView* view : BrowserViews(m_document)) view->StopRefreshThread();
    for (CView* view : m_document.GetViews())
        if (auto* polling = dynamic_cast<IDrivePollingView*>(view)) polling->PausePolling();
}

void CDocumentReaders::StartRefreshThreads() {
    for (IBrowserView* view : BrowserViews(m_document)) view->StartRefreshThread();
    for (CView* view : m_document.GetViews())
        if (auto* polling = dynamic_cast<IDrivePollingView*>(view)) polling->ResumePolling();
}
