#include "CMessageSinkHandler.h"

#include <future>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "IUserPrompt.h"
#include "MessageSink.h"
#include "UiThread.h"

namespace {

using Key = std::tuple<std::wstring, std::wstring, UINT>;
using Clock = std::chrono::steady_clock;

bool NeedsAnswer(UINT style) { return (style & 0x0F) != pvn::MB_OK; }

} // namespace

struct CMessageSinkHandler::State {
    std::mutex mutex;
    IUserPrompt* prompt = nullptr;      // null once the handler is gone
    std::chrono::milliseconds quietPeriod{};
    std::set<Key> waiting;              // posted or on screen
    std::map<Key, Clock::time_point> closedAt;
    OverFunction over;   // UI thread only

    // A posted message may go out: not waiting, not within its quiet period.
    bool Admit(const Key& key) {
        std::lock_guard lock(mutex);
        if (!prompt || waiting.count(key)) return false;
        const auto closed = closedAt.find(key);
        if (closed != closedAt.end()) {
            if (Clock::now() - closed->second < quietPeriod) return false;
            closedAt.erase(closed);
        }
        waiting.insert(key);
        return true;
    }

    void Closed(const Key& key) {
        std::lock_guard lock(mutex);
        waiting.erase(key);
        closedAt[key] = Clock::now();
    }

    // Dropped before it showed: the same text may come again at once.
    void Dropped(const Key& key) {
        std::lock_guard lock(mutex);
        waiting.erase(key);
    }

    IUserPrompt* Prompt() {
        std::lock_guard lock(mutex);
        return prompt;
    }
};

CMessageSinkHandler::CMessageSinkHandler(IUserPrompt& prompt, std::chrono::milliseconds quietPeriod, OverFunction over)
    : m_state(std::make_shared<State>()) {
    m_state->prompt = &prompt;
    m_state->quietPeriod = quietPeriod;
    m_state->over = std::move(over);
    std::weak_ptr<State> weak = m_state;
    // A library's box carries the program's title: the caption a library gives
    // is its own internal name ("pvnbo32"), which means nothing to the user.
    pvn::MessageSink::Install([weak](const CString& text, const CString& caption, UINT style) -> int {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return pvn::MessageSink::DefaultAnswer(style);
        if (UiThread::IsCurrent()) {
            IUserPrompt* prompt = state->Prompt();
            return prompt ? prompt->Ask(text, style) : pvn::MessageSink::DefaultAnswer(style);
        }
        if (NeedsAnswer(style)) {
            auto answer = std::make_shared<std::promise<int>>();
            std::future<int> result = answer->get_future();
            const bool posted = UiThread::Post([state, answer, text, style] {
                IUserPrompt* prompt = state->Prompt();
                answer->set_value(prompt ? prompt->Ask(text, style) : pvn::MessageSink::DefaultAnswer(style));
            });
            if (!posted) return pvn::MessageSink::DefaultAnswer(style);
            try {
                return result.get();
            } catch (const std::future_error&) {
                // The application ended before the question could be shown.
                return pvn::MessageSink::DefaultAnswer(style);
            }
        }
        const Key key{text.str(), caption.str(), style};
        if (state->Admit(key)) {
            const bool posted = UiThread::Post([state, key, text, style] {
                if (state->over && state->over(text)) {
                    state->Dropped(key);
                    return;
                }
                if (IUserPrompt* prompt = state->Prompt()) prompt->Ask(text, style);
                state->Closed(key);
            });
            if (!posted) state->Closed(key);
        }
        return pvn::MessageSink::DefaultAnswer(style);
    });
}

CMessageSinkHandler::~CMessageSinkHandler() {
    pvn::MessageSink::Install({});
    std::lock_guard lock(m_state->mutex);
    m_state->prompt = nullptr;
}
