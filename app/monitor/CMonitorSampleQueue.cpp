/*
 * Counts new samples per label under a mutex until Take removes the whole batch. Stop and failure
 * reports bypass the batch and call their handlers directly, on the reporting thread.
 */
#include "CMonitorSampleQueue.h"

#include <utility>

std::size_t MonitorSampleBatch::CountOf(const CString& label) const {
    for (const Signal& signal : arrivals)
        if (signal.label == label) return signal.count;
    return 0;
}

void CMonitorSampleQueue::AddSample(const CString& label, double time) {
    std::lock_guard lock(m_lock);
    // The first sample of a batch sets the time whatever its value, even below the initial 0.0;
    // later ones can only raise it.
    if (!m_batch.Any() || time > m_batch.newestTime) m_batch.newestTime = time;
    for (MonitorSampleBatch::Signal& signal : m_batch.arrivals)
        if (signal.label == label) {
            ++signal.count;
            return;
        }
    m_batch.arrivals.push_back({label, 1});
}

void CMonitorSampleQueue::MonitorStopped() {
    std::function<void()> handler;
    {
        // The handler is copied under the lock but called after its release, so it may call back
        // into this queue without a deadlock.
        std::lock_guard lock(m_lock);
        handler = m_stopped;
    }
    if (handler) handler();
}

void CMonitorSampleQueue::MonitorFailed(const CString& label, WORD status) {
    std::function<void(const CString&, WORD)> handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_failed;
    }
    if (handler) handler(label, status);
}

void CMonitorSampleQueue::SetFailedHandler(std::function<void(const CString& label, WORD status)> handler) {
    std::lock_guard lock(m_lock);
    m_failed = std::move(handler);
}

void CMonitorSampleQueue::SetStoppedHandler(std::function<void()> handler) {
    std::lock_guard lock(m_lock);
    m_stopped = std::move(handler);
}

MonitorSampleBatch CMonitorSampleQueue::Take() {
    std::lock_guard lock(m_lock);
    // Reading and emptying happen under one lock, so no sample is lost or counted twice between
    // them.
    return std::exchange(m_batch, MonitorSampleBatch{});
}
