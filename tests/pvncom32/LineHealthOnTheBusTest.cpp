// The line's health with the real bus and transport on the simulator: a burst
// of late answers while several threads read is no outage; a drive that
// answers every request late, in turn, is lost within the bound and told late
// (however many of its answers a read still takes in time); another node's late
// answer that comes between two operations counts for that node, not for a
// silent drive read after it; a drive that answers only with frames longer
// than a frame can be is garbled, not silent.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "CLineHealth.h"
#include "CRegisterFunctions.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Kind = CFaultInjector::Kind;

namespace {
constexpr WORD kOverLong = 3333;   // answered with a byte count of 255

class LostCount {
public:
    explicit LostCount(WORD node) {
        CCommunicationFacade::SetDriveLostHandler(this, node, [this] {
            if (m_calls++ == 0) m_first = std::chrono::steady_clock::now().time_since_epoch().count();
        });
    }
    ~LostCount() { CCommunicationFacade::ClearDriveLostHandler(this); }
    LostCount(const LostCount&) = delete;
    LostCount& operator=(const LostCount&) = delete;
    int Calls() const { return m_calls; }
    // When the handler was first called.
    std::chrono::steady_clock::time_point First() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_first.load()));
    }

private:
    std::atomic<int> m_calls{0};
    std::atomic<std::chrono::steady_clock::duration::rep> m_first{0};
};

struct Reads {
    std::atomic<bool> going{true};
    std::atomic<int> answered{0}, failed{0};
};

// Reads the register every `every` on a thread of its own until stopped,
// counting the reads answered and those that failed.
std::jthread Reader(Reads& reads, WORD reg, std::chrono::milliseconds every) {
    return std::jthread([&reads, reg, every] {
        while (reads.going) {
            WORD read = 0;
            ++(CCommunicationFacade::ReadRegister(reg, &read) == kOk ? reads.answered : reads.failed);
            std::this_thread::sleep_for(every);
        }
    });
}
}   // namespace

class LineHealthOnTheBusTest : public CSimBusFixture {
protected:
    bool DriveCaughtUp() {
        return pvntest::WaitUntil(
            [this] {
                const CDriveSimulator::Statistics stats = m_simulator.Stats();
                return stats.answers == stats.requests;
            },
            20s);
    }
};

// Runs of three answers 700-1,000 ms late against a 300 ms time-out, while the
// browser's refresh reads every 50 ms and the status every 100 ms: each leaves
// the drive behind by two or three seconds, every read failing meanwhile, and
// then it answers in time again (for twenty reads before the next run). None
// takes the drive for lost.
TEST_F(LineHealthOnTheBusTest, ABurstOfLateAnswersIsNoOutage) {
    Connect({kNode}, 2, kTimeOutMs);
    m_simulator.SetPacing(115200);
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    LostCount lost(kNode);
    Reads reads;
    std::jthread browser = Reader(reads, kRegister, 50ms);
    std::jthread status = Reader(reads, kRegister + 1, 100ms);
    std::mt19937 random(4242);
    for (int burst = 0; burst < 4; ++burst) {
        SCOPED_TRACE(burst);
        const int failedBefore = reads.failed;
        for (int answer = 0; answer < 3; ++answer)
            m_simulator.Faults().Add(
                kNode, {.kind = Kind::Slow, .count = 1, .delay = std::chrono::milliseconds(700 + random() % 301)});
        ASSERT_TRUE(pvntest::WaitUntil([&] { return reads.failed > failedBefore; }, 5s)) << "the burst made reads fail";
        ASSERT_TRUE(DriveCaughtUp());
        ASSERT_TRUE(pvntest::WaitUntil(
            [&] {
                DWORD silentMs = 0;
                return CCommunicationFacade::GetUnansweredOperations(kNode, silentMs) == 0 &&
                       CCommunicationFacade::GetLineFault(kNode) == LineFault::kNone;
            },
            5s))
            << "the drive answers in time again";
        const int answeredThen = reads.answered;
        ASSERT_TRUE(pvntest::WaitUntil([&] { return reads.answered >= answeredThen + 20; }, 10s));
    }
    reads.going = false;
    browser.join();
    status.join();
    EXPECT_EQ(0, lost.Calls()) << "a burst taken for an outage";
}

// Every request answered 1 s late, the drive working them in turn (so it
// falls further behind), while the browser reads every 50 ms and the status
// every 100 ms (300 ms x 2): the drive is lost within the bound the rule gives,
// told late, not silent.
TEST_F(LineHealthOnTheBusTest, ADriveThatAnswersEveryRequestLateIsLostInTimeAndToldLate) {
    Connect({kNode}, 2, kTimeOutMs);
    m_simulator.SetPacing(115200);
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    LostCount lost(kNode);
    Reads reads;
    const auto began = std::chrono::steady_clock::now();
    m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 1000ms});
    std::jthread browser = Reader(reads, kRegister, 50ms);
    std::jthread status = Reader(reads, kRegister + 1, 100ms);
    const auto lostTime = std::chrono::milliseconds(CCommunicationFacade::GetLostDriveTime());
    const auto operation = 2 * std::chrono::milliseconds(kTimeOutMs + 10);
    const auto bound = CLineHealth::LostBound(lostTime, operation);
    const bool found = pvntest::WaitUntil([&] { return lost.Calls() > 0; },
                                          std::chrono::duration_cast<std::chrono::milliseconds>(3 * bound));
    const LineFault fault = CCommunicationFacade::GetLineFault(kNode);
    reads.going = false;
    browser.join();
    status.join();
    m_simulator.Faults().ClearAll();
    ASSERT_TRUE(found) << "never lost";
    const auto took = lost.First() - began;
    std::printf("every answer 1 s late: lost after %lld ms (bound %lld ms)\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(bound).count()));
    // Room for a busy machine: the readers' threads may wait for a core.
    EXPECT_LE(took, bound + 1500ms);
    EXPECT_GE(took, CLineHealth::kLateLostTimes * lostTime) << "a late drive is given the late drive's lost time";
    EXPECT_EQ(LineFault::kLate, fault);
    EXPECT_EQ(1, lost.Calls());
}

// The other node's answers come 150 ms after each of its reads gave up, while
// the bus waits between operations; the silent drive read after each is told
// silent, and the other node, failing, late.
TEST_F(LineHealthOnTheBusTest, AnotherNodesLateAnswerBetweenOperationsCountsForThatNode) {
    Connect({kNode, kOtherNode}, 1, kTimeOutMs);
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kNode, kRegister, &value));
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kOtherNode, kRegister, &value));
    m_simulator.Faults().Gone(kNode);
    m_simulator.Faults().Add(
        kOtherNode,
        {.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = std::chrono::milliseconds(kTimeOutMs + 150)});
    for (int round = 0; round < 4; ++round) {
        const std::uint64_t answered = m_simulator.Stats().answers;
        EXPECT_NE(kOk, CCommunicationFacade::ReadRegister(kOtherNode, kRegister, &value));
        ASSERT_TRUE(AnswersSent(answered, 1)) << "its answer comes meanwhile";
        EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegister(kNode, kRegister, &value));
    }
    EXPECT_EQ(LineFault::kSilent, CCommunicationFacade::GetLineFault(kNode));
    EXPECT_EQ(LineFault::kLate, CCommunicationFacade::GetLineFault(kOtherNode));
    m_simulator.Faults().ClearAll();
}

// A drive that answers with frames longer than any frame can be (a byte count
// of 255) is heard: each read of it ends as a garbled answer, and a drive that
// sends only such frames is lost as a garbling one.
TEST_F(LineHealthOnTheBusTest, AnOverLongAnswerIsGarbledNotSilent) {
    // The table is changed before the simulator's thread reads it.
    const CFunctionTable::Function read = *m_simulator.Functions().Find(CRegisterFunctions::kReadHolding);
    m_simulator.Functions().Register(CRegisterFunctions::kReadHolding, read.length,
                                     [read](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                                         if (CRegisterFunctions::WordAt(request, 1) != kOverLong)
                                             return read.handler(drive, request);
                                         CFunctionTable::Bytes answer{CRegisterFunctions::kReadHolding, 0xFF};
                                         answer.resize(2 + 255, 0x5A);
                                         return answer;
                                     });
    StartBus({kNode});
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, kTimeOutMs)));
    LostCount lost(kNode);
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    for (int i = 0; i < 12 && lost.Calls() == 0; ++i)
        EXPECT_EQ(kBadCrc, CCommunicationFacade::ReadRegister(kOverLong, &value));
    EXPECT_EQ(1, lost.Calls());
    EXPECT_EQ(LineFault::kGarbled, CCommunicationFacade::GetLineFault(kNode));
}
