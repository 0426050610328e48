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

} // namespace

void MessageSink::Install(Handler handler) {
    std::lock_guard lock(HandlerMutex());
    CurrentHandler() = std::move(handler);
}

int MessageSink::DefaultAnswer(UINT style) {
    switch (style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

int MessageSink::Show(const CString& text, const CString& caption, UINT style) {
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

} // namespace pvn
