#pragma once
// Routes the libraries' message boxes (pvn::MessageSink) into the prompt service,
// under the program's title.
//
// On the user-interface thread a box is shown at once and its answer returned.
// From any other thread a message is posted to the UI thread and the call returns
// at once with the box's default answer, so a timer or worker thread never waits
// for the user. Posted messages are de-duplicated: a text already waiting or on
// screen is dropped, and so is the same text again within the quiet period after
// its box was closed; a failure repeated on every timer tick gives one box, not
// one per tick. A question (Yes/No, OK/Cancel) from another thread needs its
// answer: that thread waits for the UI thread, so it must not be one the UI
// thread may be waiting for. A posted message whose subject is over by the
// time the UI thread comes to it (a fault it reports has cleared meanwhile,
// as the over function says) is dropped: a box never reports a fault that is
// already gone.
#include <chrono>
#include <functional>
#include <memory>

#include "CString.h"
#include "WinTypes.h"

class IUserPrompt;

class CMessageSinkHandler {
public:
    static constexpr std::chrono::milliseconds kDefaultQuietPeriod{10000};

    // Whether the subject of a posted message's text is over (the UI thread
    // asks it as the message's turn comes); none: never.
    using OverFunction = std::function<bool(const CString& text)>;

    // Installs itself as the process's message handler; the prompt must outlive it.
    explicit CMessageSinkHandler(IUserPrompt& prompt, std::chrono::milliseconds quietPeriod = kDefaultQuietPeriod,
                                 OverFunction over = {});
    // Restores the default handler; messages still queued are dropped.
    ~CMessageSinkHandler();
    CMessageSinkHandler(const CMessageSinkHandler&) = delete;
    CMessageSinkHandler& operator=(const CMessageSinkHandler&) = delete;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
