/*
 * Passes one parameter at a time to a worker thread and its result back. Request fills m_request,
 * Run takes it and fills m_result, and Collect empties that and calls the handler. m_reading
 * covers the whole trip, and Run touches none of the three flags.
 */
#include "CSPActiveStatePoll.h"

#include <chrono>
#include <utility>

#include "CParameter.h"
#include "CParameterTreeLock.h"

CSPActiveStatePoll::CSPActiveStatePoll(ResultHandler handler) : m_handler(std::move(handler)) {
    m_collect.setInterval(kCollectMs);
    QObject::connect(&m_collect, &QTimer::timeout, [this] { Collect(); });
}

CSPActiveStatePoll::~CSPActiveStatePoll() { Stop(); }

bool CSPActiveStatePoll::Request(CParameter* parameter) {
    if (m_reading || m_stopped || m_paused || !parameter) return false;
    // Starts the thread on the first request and again after a Pause, which has joined the old
    // one.
    if (!m_thread.joinable()) m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    {
        std::lock_guard lock(m_mutex);
        m_request = parameter;
    }
    m_reading = true;
    m_wake.notify_one();
    m_collect.start();
    return true;
}

bool CSPActiveStatePoll::Collect() {
    std::optional<Result> result;
    {
        std::lock_guard lock(m_mutex);
        result = std::exchange(m_result, std::nullopt);
    }
    if (!result || m_stopped) return false;
    // Timer and flag are reset before the handler runs, so the handler may request the next read.
    m_collect.stop();
    m_reading = false;
    if (m_handler) m_handler(result->read, result->value);
    return true;
}

void CSPActiveStatePoll::Stop() {
    m_stopped = true;
    EndThread();
}

void CSPActiveStatePoll::Pause() {
    m_paused = true;
    EndThread();
}

void CSPActiveStatePoll::EndThread() {
    m_collect.stop();
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_wake.notify_one();
        m_thread.join();
    }
    // Cleared only after the join, since the worker can still store a result until then.
    std::lock_guard lock(m_mutex);
    m_request = nullptr;
    m_result.reset();
    m_reading = false;
}

void CSPActiveStatePoll::Run(std::stop_token stop) {
    while (true) {
        CParameter* parameter = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_request != nullptr; })) return;
            parameter = std::exchange(m_request, nullptr);
        }
        auto tree = CParameterTreeLock::TryWhile([&stop] { return !stop.stop_requested(); });
        // Without the lock, a stop was requested during the wait.
        if (!tree.owns_lock()) return;
        const bool read = parameter->DoUpload() != 0;
        const WORD value = parameter->GetValue();
        // Released before m_mutex is taken, so Run never holds both locks.
        tree.unlock();
        std::lock_guard lock(m_mutex);
        m_result = Result{read, value};
    }
}
