#pragma once
// A worker thread whose caller on the user-interface thread waits for it in
// slices (stepping a progress bar and letting events through between them) and
// reads its result once it has ended. The result is written by the worker before
// it ends and read only after the wait has seen the end. The object joins the
// thread when it goes, so the thread never outlives what it works on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CWorkerThread {
public:
    // Starts the thread at once.
    explicit CWorkerThread(std::function<bool()> work);
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Waits at most the slice; true when the work has ended.
    bool WaitFor(std::chrono::milliseconds slice);
    bool HasEnded();
    // Waits without limit.
    void Join();
    // The work's result; false before it has ended.
    bool Result();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_result = false;
    std::thread m_thread;
};
