#pragma once
// Where the libraries' message boxes go. The GUI installs a handler that shows a
// real box; tests install a recorder; without either, messages go to stderr and
// the box's default answer is returned.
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
    // The answer a box of this style gives when nobody is there to answer it.
    static int DefaultAnswer(UINT style);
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
