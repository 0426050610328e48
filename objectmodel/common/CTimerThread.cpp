#include "CTimerThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "CTimerEvent.h"
#include "ITimerListener.h"
#include "ITimerSchedule.h"
#include "MessageSink.h"

namespace {
using Clock = std::chrono::steady_clock;
}

struct CTimerThread::State {
    std::mutex mutex;
    std::condition_variable wake;  // a stop, or the thread's end
    std::shared_ptr<CTimerEvent> event;
    ITimerListener* listener = nullptr;
    DWORD interval = 0;
    bool measureFromStart = false;
    bool running = false;   // the thread should go on
    bool active = false;    // the thread has not yet left its loop
    bool stopping = false;  // another thread is stopping it: a restart from inside must not revive it

    // Waits one interval counted from `from`; false when the thread was stopped
    // meanwhile. A new interval set during the wait counts from the same start.
    bool WaitInterval(std::unique_lock<std::mutex>& lock, Clock::time_point from) {
        for (;;) {
            const DWORD waited = interval;
            const auto deadline = from + std::chrono::milliseconds(waited);
            if (!wake.wait_until(lock, deadline, [this, waited] { return !running || interval != waited; }))
                return running;
            if (!running) return false;
        }
    }
};

namespace {
// The state of the timer whose loop runs on this thread, if any. Set by the
// thread itself, so that it stays right while another thread stops the timer.
thread_local const void* t_runningState = nullptr;
std::atomic<ITimerSchedule*> s_schedule{nullptr};
} // namespace

void CTimerThread::SetSchedule(ITimerSchedule* schedule) { s_schedule = schedule; }

CTimerThread::CTimerThread() : m_state(std::make_shared<State>()) {}

CTimerThread::CTimerThread(std::unique_ptr<CTimerEvent> event, ITimerListener* listener, DWORD intervalMs,
                           bool measureFromStart)
    : CTimerThread() {
    m_state->event = std::move(event);
    m_state->listener = listener;
    m_state->interval = intervalMs;
    m_state->measureFromStart = measureFromStart;
}

CTimerThread::~CTimerThread() {
    Stop();
    std::lock_guard lock(m_state->mutex);
    // Still set only when the listener destroys its own timer: that thread ends by
    // itself once the call returns, holding its own share of the state.
    if (m_thread.joinable()) m_thread.detach();
}

bool CTimerThread::OnOwnThread() const { return t_runningState == m_state.get(); }

void CTimerThread::Start() {
    ITimerSchedule* const schedule = s_schedule.load();
    {
        std::unique_lock lock(m_state->mutex);
        if (OnOwnThread()) {
            // Restarted from inside its own listener call: the loop simply goes on.
            if (!m_state->stopping) m_state->running = true;
            const bool running = m_state->running;
            lock.unlock();
            if (schedule && running) schedule->TimerStarted(*this);
            return;
        }
    }
    Stop();
    if (schedule) {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = false;
            m_state->running = true;
        }
        schedule->TimerStarted(*this);
        return;
    }
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = false;
    m_state->running = true;
    m_state->active = true;
    try {
        m_thread = std::jthread([state = m_state] { Run(*state); });
    } catch (const std::system_error&) {
        m_state->running = false;
        m_state->active = false;
    }
}

void CTimerThread::Stop() {
    if (ITimerSchedule* schedule = s_schedule.load()) schedule->TimerStopped(*this);
    std::unique_lock lock(m_state->mutex);
    m_state->running = false;
    m_state->wake.notify_all();
    if (OnOwnThread()) return;  // the loop ends when the listener call returns
    m_state->stopping = true;
    std::jthread thread = std::move(m_thread);
    if (thread.joinable()) {
        lock.unlock();
        thread.join();
        return;
    }
    // Another caller is joining it: wait for the loop's end all the same.
    m_state->wake.wait(lock, [this] { return !m_state->active; });
}

void CTimerThread::SetInterval(DWORD intervalMs) {
    std::lock_guard lock(m_state->mutex);
    if (m_state->interval == intervalMs) return;
    m_state->interval = intervalMs;
    m_state->wake.notify_all();
}

DWORD CTimerThread::GetInterval() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->interval;
}

void CTimerThread::SetTimerEvent(std::unique_ptr<CTimerEvent> event) {
    std::shared_ptr<CTimerEvent> replaced(std::move(event));
    std::lock_guard lock(m_state->mutex);
    m_state->event.swap(replaced);
}

bool CTimerThread::IsRunning() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

bool CTimerThread::MeasuresFromStart() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->measureFromStart;
}

bool CTimerThread::Tick() {
    // Held through the call: the listener may destroy its own timer.
    const std::shared_ptr<State> state = m_state;
    std::unique_lock lock(state->mutex);
    if (!state->running || !state->listener) return false;
    ITimerListener* listener = state->listener;
    std::shared_ptr<CTimerEvent> event = state->event;
    const void* outer = t_runningState;
    t_runningState = state.get();
    lock.unlock();
    const bool goOn = listener->TimerExpired(event.get());
    event.reset();
    lock.lock();
    t_runningState = outer;
    if (!goOn) state->running = false;
    return state->running;
}

void CTimerThread::Run(State& state) {
    t_runningState = &state;
    // A listener's message boxes never hold up its timer.
    const pvn::MessageSink::NoWaitThread noWait;
    std::unique_lock lock(state.mutex);
    while (state.running && state.listener) {
        if (!state.measureFromStart && !state.WaitInterval(lock, Clock::now())) break;
        const auto callStart = Clock::now();
        ITimerListener* listener = state.listener;
        std::shared_ptr<CTimerEvent> event = state.event;  // stays alive through the call
        lock.unlock();
        const bool goOn = listener->TimerExpired(event.get());
        event.reset();
        lock.lock();
        if (!goOn) break;
        if (state.measureFromStart && !state.WaitInterval(lock, callStart)) break;
    }
    state.running = false;
    state.active = false;
    state.wake.notify_all();
    t_runningState = nullptr;
}
