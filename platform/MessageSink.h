#pragma once
// Where the libraries' message boxes go. The GUI installs a handler that shows a
// real box; tests install a recorder; without either, messages go to stderr and
// the box's default answer is returned.
//
// A box with MB_NOWAIT in its style needs no answer and must not block its
// caller: the handler queues it (for the user-interface thread) and returns.
// Boxes raised on a thread marked NoWaitThread (the libraries' timer threads)
// that need no answer get MB_NOWAIT on their way to the handler.
#include <functional>
#include <memory>

#include "CString.h"
#include "WinTypes.h"

namespace pvn {

class MessageSink {
public:
    // text, caption, style (MessageBoxStyle bits) -> answer (MessageBoxAnswer)
    using Handler = std::function<int(const CString& text, const CString& caption, UINT style)>;

    // Replaces the handler for the whole process; an empty handler restores stderr.
    static void Install(Handler handler);
    static int Show(const CString& text, const CString& caption = CString(), UINT style = MB_OK);
    // A text that needs no answer, handed over without waiting (MB_NOWAIT added).
    static void Post(const CString& text, const CString& caption = CString(), UINT style = MB_OK);
    // The answer a box of this style gives when nobody is there to answer it.
    static int DefaultAnswer(UINT style);
    // A box of this style asks nothing: OK is its only button.
    static bool NeedsNoAnswer(UINT style);

    // Marks the thread it lives on as one that never waits for a message box.
    class NoWaitThread {
    public:
        NoWaitThread();
        ~NoWaitThread();
        NoWaitThread(const NoWaitThread&) = delete;
        NoWaitThread& operator=(const NoWaitThread&) = delete;

    private:
        bool m_previous;
    };
    static bool IsNoWaitThread();
};

// Installs a handler for the lifetime of the object and restores stderr output after.
class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageSink::Handler handler) { MessageSink::Install(std::move(handler)); }
    ~ScopedMessageHandler() { MessageSink::Install({}); }
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;
};

} // namespace pvn
