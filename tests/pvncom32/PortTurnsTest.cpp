// The turns at the port: a Stop goes before every operation waiting, and the
// other operations go in the order they came, so a thread that asks for the
// port again right after releasing it waits behind the ones already waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "CPortTurns.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kLimit = 10s;   // for a state another thread brings about

class PortTurnsTest : public testing::Test {
protected:
    // Takes the port, notes who had it, and keeps it until `release` holds.
    template <class Release>
    void TakeAndNote(char who, bool stop, Release release) {
        std::unique_lock taken = m_turns.Take(m_port, stop);
        Note(who);
        if (!pvntest::WaitUntil(release, kLimit)) ADD_FAILURE() << who << " never saw the state it waits for";
    }
    void Note(char who) {
        std::lock_guard lock(m_orderLock);
        m_order.push_back(who);
    }
    std::string Order() {
        std::lock_guard lock(m_orderLock);
        return m_order;
    }

    CPortTurns m_turns;
    std::mutex m_port;

private:
    std::mutex m_orderLock;
    std::string m_order;   // who had the port, in order
};
}   // namespace

// Each thread runs its operations back to back and holds the port until the
// other waits for it: the port goes from one to the other every time.
TEST_F(PortTurnsTest, TwoThreadsTakingThePortBackToBackAreEachServedInTurn) {
    constexpr int kRounds = 20;
    std::atomic<int> done{0};
    auto run = [&](char who) {
        for (int round = 0; round < kRounds; ++round)
            TakeAndNote(who, false, [&] { return m_turns.OthersWaiting() > 0 || done > 0; });
        ++done;
    };
    {
        std::jthread first(run, 'a');
        std::jthread second(run, 'b');
    }
    const std::string order = Order();
    ASSERT_EQ(order.size(), 2u * kRounds);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i - 1], order[i]) << "a thread took the port again before the one waiting: " << order;
}

// While the port is held, ordinary operations queue one after another, then a
// Stop comes: the Stop has the port next, then the others in the order they came.
TEST_F(PortTurnsTest, AStopGoesBeforeTheOperationsWaitingWhichFollowInTheirOrder) {
    for (const unsigned waiting : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(waiting) + " waiting before the Stop");
        m_port.lock();   // the transaction on the wire
        std::vector<std::jthread> threads;
        for (unsigned i = 0; i < waiting; ++i) {
            const char who = static_cast<char>('1' + i);
            threads.emplace_back([this, who] { TakeAndNote(who, false, [] { return true; }); });
            ASSERT_TRUE(pvntest::WaitUntil([&] { return m_turns.OthersWaiting() == i + 1; }, kLimit));
        }
        threads.emplace_back([this] { TakeAndNote('S', true, [] { return true; }); });
        ASSERT_TRUE(pvntest::WaitUntil([&] { return m_turns.StopsWaiting() == 1; }, kLimit));
        m_port.unlock();
        threads.clear();   // joins

        const std::string order = Order().substr(Order().size() - waiting - 1);
        EXPECT_EQ(order, "S" + std::string("123").substr(0, waiting));
        EXPECT_EQ(0u, m_turns.OthersWaiting());
        EXPECT_EQ(0u, m_turns.StopsWaiting());
    }
}
