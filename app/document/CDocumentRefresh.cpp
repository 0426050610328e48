/*
 * Runs one refresh from the connection check to the closing message. Each browser view in turn
 * reloads its values and images, then the drive's structure is reloaded and the view's texts
 * follow. Because the boxes let events through, the document and the view are tested again after
 * each step that may have shown one.
 */
#include "CDocumentRefresh.h"

#include <algorithm>
#include <functional>

#include "AppTexts.h"
#include "CErrorStorage.h"
#include "CGoingOnline.h"
#include "CParameterTreeLock.h"
#include "CPleaseWaitDlg.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "DocumentTexts.h"
#include "IBrowserView.h"
#include "IDriveStatusPanel.h"
#include "IMainFrame.h"
#include "IParameterDocument.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"

namespace {

using namespace DocumentText;

using programcontext::Frame;
using programcontext::Prompt;

} // namespace

void CDocumentRefresh::Run() {
    const std::function<bool()> isOpen = m_document.WatchOpen();
    const bool connected = CGoingOnline::CheckConnection();
    // A document closed while the scan's box was open is left alone.
    if (!isOpen()) return;
    if (!connected) {
        Prompt().Tell(AppTexts::Load(kNoDrivesFound));
        return;
    }
    // Tested only after the connection check, so a second Refresh still checks the connection
    // before it ends here.
    if (m_running) return;
    bool result = false;
    {
        // This block ends before the messages below, so the wait cursor is gone and m_running is
        // false while they are open.
        const CWaitCursor wait;
        if (IMainFrame* frame = Frame()) frame->SetRefreshFinished(false);
        m_running = true;
        // Each wait box lets events through: the document may close meanwhile.
        const auto closed = [&isOpen] {
            if (isOpen()) return false;
            if (IMainFrame* frame = Frame()) frame->SetRefreshFinished(true);
            return true;
        };
        for (IBrowserView* view : m_document.BrowserViews()) {
            // A browser window closed during an earlier view's boxes is skipped.
            const auto shown = [this, view] { return std::ranges::count(m_document.BrowserViews(), view) != 0; };
            // Only the pointer is compared with the current list; the view itself is not touched
            // until it is known to be there.
            if (!shown()) continue;
            view->RefreshValues(true, true);
            if (closed()) return;
            if (!shown()) continue;
            view->UpdateItemImages();
            if (m_document.GetTarget()) {
                CPleaseWaitDlg wait;
                wait.ShowResourceText(kRefreshingStructure);
                // Showing the box lets posted events run: the document may have
                // closed and let go of its drive meanwhile.
                CTarget* drive = isOpen() ? m_document.GetTarget() : nullptr;
                bool changed = false;
                if (drive) {
                    const CParameterTreeLock::Guard lock;
                    drive->ReloadParameterStructure(changed);
                }
                // The drive is tested first: it is null once the document has closed, and shown()
                // would then ask that document for its views.
                if (drive && shown()) view->RefreshItemTexts();
                wait.Close();
            }
            if (closed()) return;
        }
        IDriveStatusPanel* panel = programcontext::StatusPanel();
        // An online document succeeds without a panel read; an offline one without a panel counts
        // as failed.
        result = m_document.IsOnline() || (panel && panel->UpdateFromTarget(m_document.GetTarget(), true));
        if (IMainFrame* frame = Frame()) frame->SetRefreshFinished(true);
        m_running = false;
    }
    if (!result) {
        Prompt().Tell(AppTexts::Load(kPanelUpdateFailed), pvn::MB_ICONWARNING);
        return;
    }
    // Stored errors or warnings replace the success message, though a failed panel update has
    // already returned above.
    if (CErrorStorage::IsError() || CErrorStorage::IsWarning()) {
        if (IMainFrame* frame = Frame()) frame->ShowReportedErrors();
        return;
    }
    Prompt().Tell(AppTexts::Load(m_document.IsOnline() ? kBrowserUpdated : kBrowserAndPanelUpdated),
                  pvn::MB_ICONINFORMATION);
}
