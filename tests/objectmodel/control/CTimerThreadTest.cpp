#include "CTimerThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CTimerEvent.h"
#include "ITimerListener.h"

using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;
// Generous bound for anything that should happen "at once": only a hang fails it.
constexpr auto kPatience = 5s;

// Records every call; an optional action decides what the call does and returns.
class RecordingListener : public ITimerListener {
public:
    using Action = std::function<bool(int call)>;

    explicit RecordingListener(Action action = {}) : m_action(std::move(action)) {}

    bool TimerExpired(CTimerEvent* event) override {
        if (m_inCall.exchange(true)) m_overlap = true;
        int call = 0;
        {
            std::lock_guard lock(m_mutex);
            call = ++m_calls;
            m_starts.push_back(Clock::now());
            m_names.push_back(event ? event->GetName() : CString(L"(none)"));
        }
        const bool goOn = m_action ? m_action(call) : true;
        m_inCall = false;
        // The last touch of this object within a call, so that a test that waited
        // for the call may destroy the listener.
        std::lock_guard lock(m_mutex);
        m_ends.push_back(Clock::now());
        m_changed.notify_all();
        return goOn;
    }

    // Waits until `count` calls have returned.
    bool WaitForCalls(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return static_cast<int>(m_ends.size()) >= count; });
    }
    int Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<Clock::time_point> Starts() {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }
    std::vector<Clock::time_point> Ends() {
        std::lock_guard lock(m_mutex);
        return m_ends;
    }
    std::vector<CString> Names() {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    bool Overlapped() const { return m_overlap; }

private:
    Action m_action;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    std::vector<Clock::time_point> m_starts;
    std::vector<Clock::time_point> m_ends;
    std::vector<CString> m_names;
    std::atomic<bool> m_inCall{false};
    std::atomic<bool> m_overlap{false};
};

// A gate the listener waits at inside its call until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

bool WaitUntilStopped(const CTimerThread& timer) {
    const auto deadline = Clock::now() + kPatience;
    while (timer.IsRunning()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::unique_ptr<CTimerEvent> Event(const wchar_t* name, int kind = CTimerEvent::UpdateEvent) {
    return std::make_unique<CTimerEvent>(kind, name);
}
} // namespace

TEST(TimerEventTest, KeepsKindAndName) {
    const CTimerEvent event(CTimerEvent::StopDurationEvent, L"Stop duration event");
    EXPECT_EQ(event.GetKind(), 2);
    EXPECT_EQ(event.GetName(), CString(L"Stop duration event"));
    const CTimerEvent empty;
    EXPECT_EQ(empty.GetKind(), 0);
    EXPECT_TRUE(empty.GetName().IsEmpty());
}

TEST(TimerThreadTest, FromEndModeWaitsTheIntervalBeforeEveryCall) {
    constexpr DWORD kInterval = 20;
    RecordingListener listener([](int) {
        std::this_thread::sleep_for(5ms);  // the call's own duration adds to the period
        return true;
    });
    CTimerThread timer(nullptr, &listener, kInterval, false);
    const auto started = Clock::now();
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(5));
    timer.Stop();

    const auto starts = listener.Starts();
    const auto ends = listener.Ends();
    EXPECT_GE(starts[0] - started, std::chrono::milliseconds(kInterval));
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - ends[i - 1], std::chrono::milliseconds(kInterval)) << "call " << i;
}

TEST(TimerThreadTest, FromStartModeTicksOncePerIntervalWithinOneTick) {
    constexpr DWORD kInterval = 20;
    constexpr auto kWindow = 400ms;
    RecordingListener listener;
    CTimerThread timer(Event(L"Monitor update event"), &listener, kInterval, true);
    const auto started = Clock::now();
    timer.Start();
    std::this_thread::sleep_for(kWindow);   // the window the ticks are counted in
    timer.Stop();
    const auto window = Clock::now() - started;

    // Calls start at least one interval apart, so the window holds at most one
    // tick more than it has intervals; the lower bound only allows for a busy machine.
    const auto intervals = static_cast<int>(window / std::chrono::milliseconds(kInterval));
    EXPECT_LE(listener.Calls(), intervals + 1);
    EXPECT_GE(listener.Calls(), static_cast<int>(kWindow / std::chrono::milliseconds(kInterval)) / 4);
    EXPECT_EQ(listener.Names().front(), CString(L"Monitor update event"));
}

TEST(TimerThreadTest, ALongCallIsFollowedAtOnceInFromStartMode) {
    RecordingListener listener([](int) {
        std::this_thread::sleep_for(30ms);   // a call three intervals long
        return true;
    });
    CTimerThread timer(nullptr, &listener, 10, true);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(4));
    timer.Stop();
    const auto starts = listener.Starts();
    const auto ends = listener.Ends();
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT(starts[i] - ends[i - 1], 500ms) << "call " << i;  // no further interval is waited
}

struct ModeCase {
    const char* name;
    bool measureFromStart;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
class TimerThreadModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TimerThreadModeTest, StopEndsALongWaitAtOnceAndCallsNoMore) {
    RecordingListener listener;
    CTimerThread timer(nullptr, &listener, 60'000, GetParam().measureFromStart);
    timer.Start();
    const int callsBeforeStop = GetParam().measureFromStart ? 1 : 0;  // from-start calls at once
    if (callsBeforeStop) {
        ASSERT_TRUE(listener.WaitForCalls(1));
    }
    std::this_thread::sleep_for(20ms);  // the thread now waits its interval

    const auto stopping = Clock::now();
    timer.Stop();
    EXPECT_LT(Clock::now() - stopping, kPatience);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(listener.Calls(), callsBeforeStop);
}

TEST_P(TimerThreadModeTest, IntervalZeroCallsBackToBackUntilFalse) {
    RecordingListener listener([](int call) { return call < 100; });
    CTimerThread timer(nullptr, &listener, 0, GetParam().measureFromStart);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(100));
    ASSERT_TRUE(WaitUntilStopped(timer));
    timer.Stop();
    EXPECT_EQ(listener.Calls(), 100);
}

TEST_P(TimerThreadModeTest, FalseOnTheFirstCallEndsAfterExactlyOneCall) {
    RecordingListener listener([](int) { return false; });
    CTimerThread timer(nullptr, &listener, 1, GetParam().measureFromStart);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(1));
    ASSERT_TRUE(WaitUntilStopped(timer));
    timer.Stop();   // nothing left to stop; the thread is joined
    EXPECT_EQ(listener.Calls(), 1);
}

TEST_P(TimerThreadModeTest, StopFromInsideTheListenerEndsTheThread) {
    CTimerThread* self = nullptr;
    RecordingListener listener([&](int call) {
        if (call == 3) self->Stop();  // must not wait on its own thread
        return true;
    });
    CTimerThread timer(nullptr, &listener, 1, GetParam().measureFromStart);
    self = &timer;
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(3));
    ASSERT_TRUE(WaitUntilStopped(timer));
    std::this_thread::sleep_for(20ms);   // some twenty intervals in which no call may come
    EXPECT_EQ(listener.Calls(), 3);
}

TEST_P(TimerThreadModeTest, RestartsAfterItEndedByItselfOrWasStopped) {
    std::atomic<int> endAt{2};
    RecordingListener listener([&](int call) { return call < endAt; });
    CTimerThread timer(nullptr, &listener, 1, GetParam().measureFromStart);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(2));
    ASSERT_TRUE(WaitUntilStopped(timer));

    endAt = 1'000'000;
    timer.Start();  // after the listener ended it
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(listener.WaitForCalls(5));
    timer.Stop();
    const int afterStop = listener.Calls();

    timer.Start();  // after Stop
    ASSERT_TRUE(listener.WaitForCalls(afterStop + 3));
    timer.Stop();
}

INSTANTIATE_TEST_SUITE_P(Modes, TimerThreadModeTest,
                         ::testing::Values(ModeCase{"FromEnd", false}, ModeCase{"FromStart", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerThreadTest, StartWhileRunningNeverRunsTwoThreads) {
    RecordingListener listener([](int) {
        std::this_thread::sleep_for(100us);   // a call that takes a moment, so that Start finds one under way
        return true;
    });
    CTimerThread timer(nullptr, &listener, 0, true);
    for (int i = 0; i < 20; ++i) {
        timer.Start();
        ASSERT_TRUE(listener.WaitForCalls(listener.Calls() + 2));
    }
    timer.Stop();
    EXPECT_FALSE(listener.Overlapped());
}

// The listener stops its own timer while other threads stop it too (a drive-lost
// listener and the user-interface thread, say): every Stop returns, round after round.
TEST(TimerThreadTest, StopsFromTheListenerAndFromOtherThreadsAtOnceAllReturn) {
    constexpr int kRounds = 20;
    constexpr int kOtherStoppers = 3;
    CTimerThread* self = nullptr;
    std::atomic<std::promise<void>*> entered{nullptr};
    RecordingListener listener([&](int) {
        if (std::promise<void>* promise = entered.exchange(nullptr)) {
            promise->set_value();
            // Stop from the listener once another thread is inside its Stop.
            const auto deadline = Clock::now() + kPatience;
            while (self->IsRunning() && Clock::now() < deadline) std::this_thread::sleep_for(100us);
            self->Stop();
        }
        return true;
    });
    CTimerThread timer(nullptr, &listener, 0, false);
    self = &timer;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::promise<void> inCall;
        entered = &inCall;
        timer.Start();
        ASSERT_EQ(inCall.get_future().wait_for(kPatience), std::future_status::ready);
        std::vector<std::future<void>> stops;
        for (int i = 0; i < kOtherStoppers; ++i)
            stops.push_back(std::async(std::launch::async, [&] { timer.Stop(); }));
        for (auto& stop : stops) ASSERT_EQ(stop.wait_for(kPatience), std::future_status::ready);
        EXPECT_FALSE(timer.IsRunning());
    }
    EXPECT_FALSE(listener.Overlapped());
}

TEST(TimerThreadTest, StartFromInsideAfterStopFromInsideGoesOn) {
    CTimerThread* self = nullptr;
    RecordingListener listener([&](int call) {
        if (call == 2) {
            self->Stop();
            self->Start();
        }
        return true;
    });
    CTimerThread timer(nullptr, &listener, 1, false);
    self = &timer;
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(5));
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();
    EXPECT_FALSE(listener.Overlapped());
}

// Stop and destruction from outside both wait for a listener call in progress
// (a bus transfer, say) to finish; it is never cut off, and no call follows.
struct EndCase {
    const char* name;
    bool destroy;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
class TimerThreadEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(TimerThreadEndTest, WaitsForTheCallInProgressThenCallsNoMore) {
    Gate gate;
    std::promise<void> entered;
    std::atomic<bool> callFinished{false};
    RecordingListener listener([&](int call) {
        if (call == 2) {
            entered.set_value();
            gate.WaitOpen();
            callFinished = true;
        }
        return true;
    });
    auto timer = std::make_unique<CTimerThread>(nullptr, &listener, 1, false);
    timer->Start();
    entered.get_future().wait();

    auto ending = std::async(std::launch::async, [&] {
        if (GetParam().destroy) {
            timer.reset();
        } else {
            timer->Stop();
        }
    });
    EXPECT_EQ(ending.wait_for(100ms), std::future_status::timeout);  // still inside the call
    gate.Open();
    ASSERT_EQ(ending.wait_for(kPatience), std::future_status::ready);
    EXPECT_TRUE(callFinished);
    // The thread is joined: no call follows the end. Calls may come between the
    // gate's opening and the end, where a busy machine starts the ending late.
    const int calls = listener.Calls();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(listener.Calls(), calls);
}

INSTANTIATE_TEST_SUITE_P(Ends, TimerThreadEndTest,
                         ::testing::Values(EndCase{"Stop", false}, EndCase{"Destroy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerThreadTest, DestroyedWhileWaitingReturnsAtOnce) {
    RecordingListener listener;
    auto timer = std::make_unique<CTimerThread>(nullptr, &listener, 60'000, false);
    timer->Start();
    std::this_thread::sleep_for(20ms);   // the thread now waits its interval
    const auto destroying = Clock::now();
    timer.reset();
    EXPECT_LT(Clock::now() - destroying, kPatience);
    EXPECT_EQ(listener.Calls(), 0);
}

TEST(TimerThreadTest, ListenerMayDestroyItsOwnTimer) {
    std::unique_ptr<CTimerThread> timer;
    std::promise<void> destroyed;
    RecordingListener listener([&](int call) {
        if (call == 2) {
            timer.reset();  // from the timer's own thread
            destroyed.set_value();
        }
        return true;
    });
    timer = std::make_unique<CTimerThread>(Event(L"event"), &listener, 1, true);
    timer->Start();
    ASSERT_EQ(destroyed.get_future().wait_for(kPatience), std::future_status::ready);
    ASSERT_TRUE(listener.WaitForCalls(2));
    std::this_thread::sleep_for(50ms);  // the detached thread leaves its loop meanwhile
    EXPECT_EQ(listener.Calls(), 2);
}

TEST(TimerThreadTest, NewEventReachesTheListenerFromItsNextCall) {
    RecordingListener listener;
    CTimerThread timer(Event(L"first"), &listener, 1, true);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(3));
    timer.SetTimerEvent(Event(L"second", CTimerEvent::StopDurationEvent));
    const int callsBefore = listener.Calls();
    ASSERT_TRUE(listener.WaitForCalls(callsBefore + 3));
    timer.SetTimerEvent(nullptr);
    ASSERT_TRUE(listener.WaitForCalls(listener.Calls() + 3));
    timer.Stop();

    // The names switch once from "first" to "second" and once to no event.
    const auto names = listener.Names();
    std::vector<CString> changes{names.front()};
    for (const CString& name : names)
        if (name != changes.back()) changes.push_back(name);
    EXPECT_EQ(changes, (std::vector<CString>{L"first", L"second", L"(none)"}));
}

TEST(TimerThreadTest, WithoutListenerTheThreadEndsAtOnce) {
    CTimerThread timer(nullptr, nullptr, 1, false);
    timer.Start();
    EXPECT_TRUE(WaitUntilStopped(timer));

    CTimerThread defaulted;
    defaulted.Start();
    EXPECT_TRUE(WaitUntilStopped(defaulted));
    EXPECT_EQ(defaulted.GetInterval(), 0u);
}

TEST(TimerThreadTest, ANewIntervalTakesEffectWithTheNextWait) {
    RecordingListener listener;
    CTimerThread timer(nullptr, &listener, 1, false);
    timer.Start();
    ASSERT_TRUE(listener.WaitForCalls(3));
    timer.SetInterval(60'000);
    EXPECT_EQ(timer.GetInterval(), 60'000u);
    std::this_thread::sleep_for(50ms);  // the 1 ms wait under way ends meanwhile
    const int calls = listener.Calls();
    std::this_thread::sleep_for(100ms);   // a hundred of the old intervals, none of the new
    EXPECT_EQ(listener.Calls(), calls);
    timer.Stop();
}
