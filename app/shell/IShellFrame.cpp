/*
 * Holds the installed frame and the mailbox that carries messages to it from other threads. The
 * mutex guards the mailbox pointer only; g_frame has no lock and belongs to the UI thread.
 */
#include "IShellFrame.h"

#include <mutex>

#include "CMDIFrameWnd.h"
#include "CPostTarget.h"

namespace {

// The frame (UI thread) and its mailbox for other threads.
IShellFrame* g_frame = nullptr;
std::mutex g_mailboxMutex;
std::shared_ptr<CPostTarget> g_mailbox;

}   // namespace

IShellFrame* IShellFrame::Get() { return g_frame; }

QWidget* IShellFrame::GetWindow() { return g_frame ? g_frame->GetFrameWindow() : nullptr; }

void IShellFrame::Install(IShellFrame* frame) { g_frame = frame; }

void IShellFrame::SetMailbox(std::shared_ptr<CPostTarget> mailbox) {
    std::lock_guard lock(g_mailboxMutex);
    g_mailbox = std::move(mailbox);
}

void IShellFrame::ReleaseMailbox(const std::shared_ptr<CPostTarget>& mailbox) {
    std::lock_guard lock(g_mailboxMutex);
    mailbox->Detach();
    // A different mailbox set in the meantime stays in use.
    if (g_mailbox == mailbox) g_mailbox.reset();
}

bool IShellFrame::PostFrameMessage(UINT message, quintptr wParam) {
    // This copy keeps the mailbox alive once the lock is dropped, so Post runs outside it.
    std::shared_ptr<CPostTarget> mailbox;
    {
        std::lock_guard lock(g_mailboxMutex);
        mailbox = g_mailbox;
    }
    if (!mailbox) return false;
    return mailbox->Post([message, wParam] {
        // The frame may have gone between posting and delivery, so it is looked up here.
        if (g_frame) g_frame->OnAppMessage(message, wParam);
    });
}
