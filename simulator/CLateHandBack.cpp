/*
 * Delays bytes on their way to the writer. Hold stamps each chunk with a due time and queues it,
 * and Run, on its own thread, writes the chunks from the front. A chunk queued after the latency
 * was lowered still waits for those before it.
 */
#include "CLateHandBack.h"

#include <sys/prctl.h>

void CLateHandBack::SetLatency(std::chrono::microseconds latency) {
    std::lock_guard lock(m_lock);
    m_latency = latency;
}

bool CLateHandBack::Hold(const std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_lock);
    // Bytes held before stay ahead of these, whatever the latency is now.
    if (m_latency.count() == 0 && m_held.empty()) return false;
    m_held.push_back({Clock::now() + m_latency, std::vector<std::uint8_t>(data, data + length)});
    if (!m_thread.joinable()) m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    m_changed.notify_all();
    return true;
}

void CLateHandBack::Stop() {
    std::jthread thread;
    {
        std::lock_guard lock(m_lock);
        // The thread is moved out so that the join happens without the lock, which Run needs to
        // wake and finish.
        thread = std::move(m_thread);
        m_held.clear();
    }
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

void CLateHandBack::Run(std::stop_token stop) {
    prctl(PR_SET_TIMERSLACK, 1UL);   // the bytes are due within microseconds
    std::unique_lock lock(m_lock);
    while (!stop.stop_requested()) {
        if (m_held.empty()) {
            m_changed.wait(lock, stop, [this] { return !m_held.empty(); });
            continue;
        }
        const Clock::time_point due = m_held.front().due;
        if (Clock::now() < due) {
            // The predicate stays false, so new chunks do not end the wait; the due time or a stop
            // does.
            m_changed.wait_until(lock, stop, due, [] { return false; });
            continue;
        }
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        // Unlocked during the write, so a slow writer does not block Hold.
        lock.unlock();
        m_writer(held.bytes.data(), held.bytes.size());
        lock.lock();
    }
}
