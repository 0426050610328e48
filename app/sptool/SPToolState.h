#pragma once
// What the sequence programming tool's rules ask of the tool itself: whether it
// works on the drive (online) or on its document's parameters alone (offline),
// and the shape of its drive's programme. The drive document owns the online
// flag and switches it; the tool's window makes one of these that asks its own
// document, decides the shape when it is first updated, and hands it to its
// bindings, run control, status bar, state sheet and settings dialogs, which ask
// it at the moment they act. Two tools of two documents thus each follow their
// own. Without a question the tool is offline; until decided the shape is 8
// states in the basic layout. User-interface thread only.
#include <functional>
#include <utility>

#include "SPProgrammeShape.h"

class SPToolState {
public:
    using OnlineQuestion = std::function<bool()>;

    SPToolState() = default;
    explicit SPToolState(OnlineQuestion online) : m_online(std::move(online)) {}

    bool IsOnline() const { return m_online && m_online(); }
    const SPProgrammeShape& Shape() const { return m_shape; }
    SPProgrammeShape& Shape() { return m_shape; }

private:
    OnlineQuestion m_online;
    SPProgrammeShape m_shape;
};
