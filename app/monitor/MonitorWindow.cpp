/*
 * Finds, opens or configures the monitor of a drive document. The document's own list of views is
 * the only record of an open monitor, so no pointer is kept here that could outlive its window.
 */
#include "MonitorWindow.h"

#include "CDriveDoc.h"
#include "CFrameWnd.h"
#include "IRunningProgram.h"
#include "CMonitorController.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CMultiDocTemplate.h"
#include "UiThread.h"

namespace MonitorWindow {

CMonitorView* FindView(const CDriveDoc& document) {
    for (CView* view : document.GetViews())
        if (auto* monitor = dynamic_cast<CMonitorView*>(view)) return monitor;
    return nullptr;
}

CMonitorView* Open(CDriveDoc& document) {
    PVN_CHECK_UI_THREAD();
    // Looking first is what keeps a document from getting a second monitor window.
    if (CMonitorView* existing = FindView(document)) {
        if (CFrameWnd* frame = existing->GetParentFrame()) frame->ActivateFrame();
        return existing;
    }
    CMultiDocTemplate* monitors = IRunningProgram::Get().GetMonitorTemplate();
    if (!monitors) return nullptr;
    CFrameWnd* frame = monitors->CreateNewFrame(&document);
    if (!frame) return nullptr;
    monitors->InitialUpdateFrame(frame, &document);
    // The view is looked up only after the initial update; null if the active view is of another
    // kind.
    return dynamic_cast<CMonitorView*>(frame->GetActiveView());
}

void RunSettings(CDriveDoc& document) {
    PVN_CHECK_UI_THREAD();
    // A view that has no controller yet counts as none, and the dialog runs on its own.
    if (CMonitorView* view = FindView(document); view && view->Controller()) {
        view->Controller()->OnMonitorSettings();
        return;
    }
    CMonitorSettingsDlg dialog;
    dialog.SetTarget(document.GetTarget());
    dialog.DoModal();
}

} // namespace MonitorWindow
