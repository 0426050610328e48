/*
 * Routes message boxes to one process-wide handler, or to stderr with a default answer when none
 * is installed. A mutex guards the handler, while the no-wait mark is kept per thread, so it
 * affects boxes raised on that thread alone.
 */
#include "MessageSink.h"

#include <cstdio>
#include <mutex>

namespace pvn {
namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageSink::Handler& CurrentHandler() {
    static MessageSink::Handler handler;
    return handler;
}

thread_local bool t_noWaitThread = false;

} // namespace

void MessageSink::Install(Handler handler) {
    std::lock_guard lock(HandlerMutex());
    CurrentHandler() = std::move(handler);
}

int MessageSink::DefaultAnswer(UINT style) {
    // The low four bits hold the buttons, the rest icons and flags: MB_YESNO with MB_ICONQUESTION
    // is 0x24, masked to 0x4, so IDYES.
    switch (style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

bool MessageSink::NeedsNoAnswer(UINT style) { return (style & 0xF) == MB_OK; }

int MessageSink::Show(const CString& text, const CString& caption, UINT style) {
    if (IsNoWaitThread() && NeedsNoAnswer(style)) style |= MB_NOWAIT;
    Handler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = CurrentHandler();
    }
    // The handler runs outside the lock: it may block on the user, and a box may
    // come from several threads at once.
    if (handler) return handler(text, caption, style);
    std::fprintf(stderr, "[%s] %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return DefaultAnswer(style);
}

void MessageSink::Post(const CString& text, const CString& caption, UINT style) {
    Show(text, caption, style | MB_NOWAIT);
}

// The earlier mark is kept and restored, so nested objects don't end the outer one's effect.
MessageSink::NoWaitThread::NoWaitThread() : m_previous(t_noWaitThread) { t_noWaitThread = true; }

MessageSink::NoWaitThread::~NoWaitThread() { t_noWaitThread = m_previous; }

bool MessageSink::IsNoWaitThread() { return t_noWaitThread; }

} // namespace pvn
