#pragma once
// What the sequence programming tool's rules ask of the tool itself: whether it
// works on the drive (online) or on its document's parameters alone (offline),
// where its requests to its document's browser go, and the shape of its drive's
// programme. The drive document owns the online flag and the browser requests;
// the tool's window makes one of these that asks its own document, decides the
// shape when it is first updated, and hands it to its bindings, run control,
// status bar, state sheet and settings dialogs, which ask it at the moment they
// act. Two tools of two documents thus each follow their own. Without a question
// the tool is offline and has no browser to ask; until decided the shape is 8
// states in the basic layout. User-interface thread only.
#include <functional>
#include <utility>

#include "SPBrowserFlags.h"
#include "SPProgrammeShape.h"

class SPToolState {
public:
    using OnlineQuestion = std::function<bool()>;
    using BrowserFlagsQuestion = std::function<SPBrowserFlags*()>;

    SPToolState() = default;
    explicit SPToolState(OnlineQuestion online, BrowserFlagsQuestion browserFlags = {})
        : m_online(std::move(online)), m_browserFlags(std::move(browserFlags)) {}

    bool IsOnline() const { return m_online && m_online(); }
    // The requests to the browser of the tool's document; null without one.
    SPBrowserFlags* BrowserFlags() const { return m_browserFlags ? m_browserFlags() : nullptr; }
    const SPProgrammeShape& Shape() const { return m_shape; }
    SPProgrammeShape& Shape() { return m_shape; }

private:
    OnlineQuestion m_online;
    BrowserFlagsQuestion m_browserFlags;
    SPProgrammeShape m_shape;
};
