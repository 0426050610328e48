#pragma once
// Keeps the texts of the message boxes shown while it lives; every box answers OK.
#include <vector>

#include "CString.h"
#include "MessageSink.h"

namespace drivetest {

class MessageRecorder {
public:
    std::vector<CString> m_messages;

private:
    pvn::ScopedMessageHandler m_handler{[this](const CString& text, const CString&, UINT) {
        m_messages.push_back(text);
        return static_cast<int>(pvn::IDOK);
    }};
};

} // namespace drivetest
