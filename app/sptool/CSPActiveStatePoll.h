#pragma once
// The read of the active-state parameter (01.68) that the diagram view makes on
// each tick of its timer, done on a thread of its own so that a slow bus does not
// stall the window. The view asks for one read at a time: while a read is still
// running a tick asks for none. The result (read or failed, and the value read)
// is handed to the view on the user-interface thread.
//
// The poll thread touches nothing of Qt: it leaves its result under a lock, and
// the user-interface thread collects it (a short timer runs while a read is on
// its way). The read holds the parameter tree lock as the browsers' refresh
// threads do: tried again after short pauses, given up when the thread is asked
// to stop, so stopping never waits for the lock. Stop waits for a running read,
// so the drive may go afterwards; Pause does the same until Resume.
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "WinTypes.h"

class CParameter;

class CSPActiveStatePoll {
public:
    // How often the user-interface thread looks for the result of a running read.
    static constexpr int kCollectMs = 5;
    using ResultHandler = std::function<void(bool read, WORD value)>;

    explicit CSPActiveStatePoll(ResultHandler handler);
    ~CSPActiveStatePoll();
    CSPActiveStatePoll(const CSPActiveStatePoll&) = delete;
    CSPActiveStatePoll& operator=(const CSPActiveStatePoll&) = delete;

    // User-interface thread: starts a read of the parameter from the drive; false,
    // and nothing started, while the last read has not been collected or after Stop.
    bool Request(CParameter* parameter);
    // User-interface thread: hands a finished read's result to the handler; false
    // while none is there.
    bool Collect();
    // User-interface thread: waits for a running read and ends the thread; a result
    // not collected yet is dropped.
    void Stop();
    // User-interface thread: as Stop, but Resume lets reads be requested again.
    void Pause();
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

private:
    struct Result {
        bool read;
        WORD value;
    };
    void Run(std::stop_token stop);
    void EndThread();

    ResultHandler m_handler;
    QTimer m_collect;
    bool m_reading = false;   // user-interface thread only
    bool m_stopped = false;
    bool m_paused = false;    // user-interface thread only
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    CParameter* m_request = nullptr;   // guarded by m_mutex
    std::optional<Result> m_result;    // guarded by m_mutex
    std::jthread m_thread;
};
