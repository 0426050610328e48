/*
 * Links the holds living on a thread into a stack through m_outer; Hold adds to the innermost one.
 * Holds must therefore end in the reverse order of their creation, on the thread that made them.
 */
#include "CHeldMessages.h"

#include <utility>

#include "MessageSink.h"

namespace {
thread_local CHeldMessages* t_innermostHold = nullptr;
}

CHeldMessages::CHeldMessages() : m_outer(t_innermostHold) { t_innermostHold = this; }

CHeldMessages::~CHeldMessages() {
    // Unlinked before anything is shown, so that a box raised during the showing is not added to
    // this dying hold.
    t_innermostHold = m_outer;
    std::vector<Message> left = std::move(m_messages);
    if (m_outer) {
        for (Message& message : left) m_outer->m_messages.push_back(std::move(message));
        return;
    }
    for (const Message& message : left) pvn::MessageSink::Show(message.text, message.caption, message.style);
}

std::vector<CHeldMessages::Message> CHeldMessages::Take() { return std::exchange(m_messages, {}); }

bool CHeldMessages::Hold(const CString& text, const CString& caption, UINT style) {
    if (!t_innermostHold || !pvn::MessageSink::NeedsNoAnswer(style)) return false;
    t_innermostHold->m_messages.push_back({text, caption, style});
    return true;
}
