#pragma once
// What the sequence programming tool's rules ask of the tool itself: whether it
// works on the drive (online) or on its document's parameters alone (offline).
// The drive document owns that flag and switches it; the tool's window makes one
// of these that asks its own document, and hands it to its bindings, run
// control, status bar, state sheet and settings dialogs, which ask it at the
// moment they act. Two tools of two documents thus each follow their own.
// Without a question the tool is offline. User-interface thread only.
#include <functional>
#include <utility>

class SPToolState {
public:
    using OnlineQuestion = std::function<bool()>;

    SPToolState() = default;
    explicit SPToolState(OnlineQuestion online) : m_online(std::move(online)) {}

    bool IsOnline() const { return m_online && m_online(); }

private:
    OnlineQuestion m_online;
};
