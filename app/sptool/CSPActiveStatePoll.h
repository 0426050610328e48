#pragma once
// The read of the active-state parameter (01.68) that the diagram view makes on
// each tick of its timer, done on a thread of its own so that a slow bus does not
// stall the window. The view asks for one read at a time: while a read is still
// running a tick asks for none. The result (read or failed, and the value read)
// comes back to the view on the user-interface thread.
//
// While a read runs, the poll thread is the only one that touches the
// parameter; the view does not use it until the result has arrived. Stop waits
// for a running read, so the drive may go afterwards.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "WinTypes.h"

class CParameter;
class CPostTarget;
class QObject;

class CSPActiveStatePoll {
public:
    // Runs on the receiver's (the user-interface) thread.
    using ResultHandler = std::function<void(bool read, WORD value)>;

    CSPActiveStatePoll(QObject* receiver, ResultHandler handler);
    ~CSPActiveStatePoll();
    CSPActiveStatePoll(const CSPActiveStatePoll&) = delete;
    CSPActiveStatePoll& operator=(const CSPActiveStatePoll&) = delete;

    // User-interface thread: starts a read of the parameter from the drive; false,
    // and nothing started, while the last read has not come back or after Stop.
    bool Request(CParameter* parameter);
    bool IsReading() const { return m_reading; }
    // User-interface thread: waits for a running read and ends the thread; a result
    // that has not been handled yet is dropped.
    void Stop();

private:
    void Run(std::stop_token stop);
    void Deliver(bool read, WORD value);

    ResultHandler m_handler;
    std::shared_ptr<CPostTarget> m_post;
    bool m_reading = false;   // user-interface thread only
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    CParameter* m_request = nullptr;   // guarded by m_mutex
    std::jthread m_thread;
};
