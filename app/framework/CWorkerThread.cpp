/*
 * Runs one function on its own thread and hands its result over through a mutex and a condition
 * variable.
 */
#include "CWorkerThread.h"

CWorkerThread::CWorkerThread(std::function<bool()> work) {
    m_thread = std::thread([this, work = std::move(work)] {
        const bool result = work();
        std::lock_guard lock(m_mutex);
        // Result and flag change under one lock, so a waiter that sees m_done set also sees the
        // result.
        m_result = result;
        m_done = true;
        m_ended.notify_all();
    });
}

CWorkerThread::~CWorkerThread() { Join(); }

bool CWorkerThread::WaitFor(std::chrono::milliseconds slice) {
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, slice, [this] { return m_done; });
}

bool CWorkerThread::HasEnded() {
    std::lock_guard lock(m_mutex);
    return m_done;
}

void CWorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

bool CWorkerThread::Result() {
    std::lock_guard lock(m_mutex);
    return m_done && m_result;
}
