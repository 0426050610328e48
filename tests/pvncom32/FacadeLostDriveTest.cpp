// The lost-drive watch of the bus, per node, with the real bus and transport on
// the simulator: a drive that is silent, garbles every answer or answers every
// request too late, for good, counts as lost with that reason within the time
// the bus takes to find a silent drive lost; a few garbled answers in a row
// pass; a scan of empty nodes never counts against a drive that answers, and a
// drive declared lost fails only its own node's operations.
#include <gmock/gmock.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CLineHealth.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Kind = CFaultInjector::Kind;
using Clock = std::chrono::steady_clock;

namespace {
constexpr unsigned kLostAfter = CCommunicationFacade::kLostDriveOperations;

// Records when the bus called the lost handler, on whichever thread.
class LostHandler {
public:
    explicit LostHandler(WORD node) {
        CCommunicationFacade::SetDriveLostHandler(this, node, [this] {
            std::lock_guard lock(m_lock);
            ++m_calls;
            if (!m_first) m_first = Clock::now();
        });
    }
    ~LostHandler() { CCommunicationFacade::ClearDriveLostHandler(this); }
    LostHandler(const LostHandler&) = delete;
    LostHandler& operator=(const LostHandler&) = delete;

    int Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    std::optional<Clock::time_point> First() {
        std::lock_guard lock(m_lock);
        return m_first;
    }

private:
    std::mutex m_lock;
    int m_calls = 0;
    std::optional<Clock::time_point> m_first;
};

// The time the bus takes to find a silent drive lost: three operations, each
// every attempt waiting the time-out.
Clock::duration LostDriveTime(WORD attempts, DWORD timeOutMs) {
    return std::chrono::milliseconds(kLostAfter * attempts * timeOutMs);
}

// The drive's first answer, before any fault. A machine loaded to many times its
// cores may hold the simulator off its core for longer than one short attempt,
// so the read is asked again, for a while, until it is answered: what the tests
// look at begins after it, and an answer ends any count it began.
bool FirstAnswer(WORD node, WORD& value) {
    const Clock::time_point began = Clock::now();
    while (Clock::now() - began < 20s)
        if (CCommunicationFacade::ReadRegister(node, kRegister, &value) == kOk) return true;
    return false;
}
}   // namespace

struct LastingFault {
    const char* name;
    std::vector<CFaultInjector::Fault> faults;   // in order, the last one lasting
    WORD attempts;
    DWORD timeOutMs;
    LineFault reason;
    int answered = 0;   // reads answered before the lasting fault
};

class LastingFaultTest : public CSimBusFixture, public ::testing::WithParamInterface<LastingFault> {};

// Read as the status updates read: one register every 50 ms, until the handler
// was called. The handler comes within the lost-drive time (for a drive that
// answers late, CLineHealth::kLateLostTimes times that: a burst of late
// answers is no outage) and
// the operations under way (one failing operation at most) of the fault's
// start, the drive
// counts as lost with the fault's reason, and once declared lost only its own
// node's operations fail at once.
TEST_P(LastingFaultTest, ALastingFaultLosesTheDriveWithItsReasonWithinTheLostDriveTime) {
    const LastingFault& test = GetParam();
    Connect({kNode, kOtherNode}, test.attempts, test.timeOutMs);
    WORD value = 0;
    ASSERT_TRUE(FirstAnswer(kNode, value));
    LostHandler handler(kNode);
    const Clock::duration lostTime = (test.reason == LineFault::kLate ? CLineHealth::kLateLostTimes : 1) *
                                     LostDriveTime(test.attempts, test.timeOutMs);
    // One operation that failed just before the drive counted as lost may add
    // its attempts (and the line's resynchronisation after each); the rest is
    // room for a busy machine.
    const Clock::duration bound = lostTime + 2 * test.attempts * std::chrono::milliseconds(test.timeOutMs) + 1500ms;

    const Clock::time_point began = Clock::now();
    for (const CFaultInjector::Fault& fault : test.faults) m_simulator.Faults().Add(kNode, fault);
    int answered = 0;
    while (!handler.First() && Clock::now() - began < 4 * bound) {
        answered += CCommunicationFacade::ReadRegister(kNode, kRegister, &value) == kOk ? 1 : 0;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(handler.First()) << "never found lost";
    const Clock::duration took = *handler.First() - began;
    std::printf("%s: found lost after %lld ms (lost-drive time %lld ms)\n", test.name,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(lostTime).count()));
    EXPECT_LE(took, bound);
    EXPECT_EQ(answered, test.answered) << "nothing usable came";
    EXPECT_EQ(handler.Calls(), 1);
    DWORD silentMs = 0;
    EXPECT_TRUE(CCommunicationFacade::HasLostTheDrive(kNode, silentMs));
    EXPECT_GE(CCommunicationFacade::GetUnansweredOperations(kNode, silentMs), kLostAfter);
    EXPECT_EQ(test.reason, CCommunicationFacade::GetLineFault(kNode));

    // Declared lost: the node's operations fail at once, the other node's go on.
    CCommunicationFacade::DeclareDriveLost(kNode);
    EXPECT_TRUE(CCommunicationFacade::IsDriveLostDeclared(kNode));
    EXPECT_FALSE(CCommunicationFacade::IsDriveLostDeclared(kOtherNode));
    EXPECT_EQ(test.reason, CCommunicationFacade::GetLineFault(kNode)) << "what made it lost";
    const std::uint64_t requests = m_simulator.Stats().requests;
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegister(kNode, kRegister, &value));
    EXPECT_EQ(requests, m_simulator.Stats().requests) << "nothing sent to a drive declared lost";
    // The simulator answers in turn: the other drive's answer may wait behind late ones.
    const Clock::time_point asked = Clock::now();
    bool otherAnswered = false;
    while (!otherAnswered && Clock::now() - asked < 20s)
        otherAnswered = CCommunicationFacade::ReadRegister(kOtherNode, kRegister, &value) == kOk;
    EXPECT_TRUE(otherAnswered) << "the other node is asked as before";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LastingFaultTest,
    ::testing::Values(
        LastingFault{
            "silent", {{.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}}, 1, 300, LineFault::kSilent},
        // The first attempt's answer comes late and serves the retry; the
        // retry's own answer follows after the read, and then the drive is gone.
        LastingFault{"silent after a late answer",
                     {{.kind = Kind::Slow, .count = 1, .delay = 450ms},
                      {.kind = Kind::Slow, .count = 1, .delay = 0ms},
                      {.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}},
                     2,
                     300,
                     LineFault::kSilent,
                     1},
        LastingFault{
            "garbled", {{.kind = Kind::BadCrc, .count = CFaultInjector::kForever}}, 1, 500, LineFault::kGarbled},
        // A garbled answer must come within the time-out to count as one: a
        // loaded machine may hold the simulator off its core past 500 ms under
        // ThreadSanitizer, and one that came late makes its operation's failure late.
        LastingFault{"garbled, two attempts",
                     {{.kind = Kind::BadCrc, .count = CFaultInjector::kForever}},
                     2,
                     1000,
                     LineFault::kGarbled},
        LastingFault{"late",
                     {{.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 800ms}},
                     1,
                     500,
                     LineFault::kLate},
        LastingFault{"late, two attempts",
                     {{.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 900ms}},
                     2,
                     300,
                     LineFault::kLate},
        // One garbled answer first: late answers as often, and later.
        LastingFault{"late after a garbled answer",
                     {{.kind = Kind::BadCrc, .count = 1},
                      {.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 800ms}},
                     1,
                     500,
                     LineFault::kLate}),
    [](const ::testing::TestParamInfo<LastingFault>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

class FacadeLostDriveTest : public CSimBusFixture {};

// Garbled answers in a row, faster than a silent drive would be found lost,
// and then an answer: the drive never counts as lost, and the answer ends the count.
TEST_F(FacadeLostDriveTest, AShortRunOfGarbledAnswersPasses) {
    Connect({kNode}, 1, 500);
    LostHandler handler(kNode);
    WORD value = 0;
    ASSERT_TRUE(FirstAnswer(kNode, value));
    m_simulator.Faults().Add(kNode, {.kind = Kind::BadCrc, .count = 5});
    const Clock::time_point began = Clock::now();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kBadCrc, CCommunicationFacade::ReadRegister(kNode, kRegister, &value));
    DWORD silentMs = 0;
    EXPECT_EQ(5u, CCommunicationFacade::GetUnansweredOperations(kNode, silentMs));
    EXPECT_EQ(LineFault::kGarbled, CCommunicationFacade::GetLineFault(kNode));
    if (Clock::now() - began < LostDriveTime(1, 500)) {
        EXPECT_FALSE(CCommunicationFacade::HasLostTheDrive(kNode, silentMs));
    }
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kNode, kRegister, &value));
    EXPECT_EQ(0u, CCommunicationFacade::GetUnansweredOperations(kNode, silentMs));
    EXPECT_EQ(LineFault::kNone, CCommunicationFacade::GetLineFault(kNode));
    EXPECT_EQ(handler.Calls(), 0);
}

// A scan of thirty empty addresses beside a drive that answers, its reads going
// on meanwhile: the drive's count stays at nothing and it is never found lost.
TEST_F(FacadeLostDriveTest, AScanOfEmptyNodesNeverCountsAgainstADriveThatAnswers) {
    constexpr WORD kDrive = 1;
    StartBus({kDrive});
    CBusSettings settings = Settings(kDrive, 1, 100);
    settings.SetFirstNode(2);
    settings.SetLastNode(31);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    LostHandler handler(kDrive);
    std::atomic<bool> scanning{true};
    std::atomic<int> reads{0}, failed{0};
    auto reader = std::async(std::launch::async, [&] {
        while (scanning) {
            WORD value = 0;
            ++(CCommunicationFacade::ReadRegister(kDrive, kRegister, &value) == kOk ? reads : failed);
            std::this_thread::sleep_for(20ms);
        }
    });
    std::vector<WORD> nodes;
    EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
    scanning = false;
    reader.get();
    // A read may miss its 100 ms on a machine loaded past its cores; the
    // scan's empty addresses are what must never count against the drive.
    EXPECT_GT(reads.load(), failed.load());
    EXPECT_EQ(handler.Calls(), 0);
    DWORD silentMs = 0;
    EXPECT_EQ(0u, CCommunicationFacade::GetUnansweredOperations(kDrive, silentMs));
    EXPECT_FALSE(CCommunicationFacade::HasLostTheDrive(kDrive, silentMs));
    EXPECT_EQ(0u, CCommunicationFacade::GetUnansweredOperations(31, silentMs)) << "nothing counts while a scan runs";
    EXPECT_EQ(kDrive, CCommunicationFacade::GetSlaveAddress());
    EXPECT_EQ(0u, CCommunicationFacade::GetUnansweredOperations(silentMs)) << "the addressed node's";
}

// While a scan runs its settings are on the line (one attempt, its own
// time-out, perhaps another line format): what another node's operations meet
// then counts against no drive. Once the scan is over they count again, and a
// drive gone meanwhile is found lost by the next operations.
TEST_F(FacadeLostDriveTest, OperationsDuringAScanCountOnlyOnceItIsOver) {
    constexpr WORD kDrive = 1;
    StartBus({kDrive});
    CBusSettings settings = Settings(kDrive, 1, 100);
    settings.SetFirstNode(2);
    settings.SetLastNode(41);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    LostHandler handler(kDrive);
    m_simulator.Faults().Gone(kDrive);
    std::atomic<bool> scanning{true};
    std::atomic<int> failedDuringTheScan{0};
    auto reader = std::async(std::launch::async, [&] {
        while (scanning) {
            WORD value = 0;
            failedDuringTheScan += CCommunicationFacade::ReadRegister(kDrive, kRegister, &value) != kOk ? 1 : 0;
            std::this_thread::sleep_for(20ms);
        }
    });
    std::vector<WORD> nodes;
    EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
    scanning = false;
    reader.get();
    // The last may have come just after the scan.
    EXPECT_GT(failedDuringTheScan.load(), static_cast<int>(kLostAfter)) << "enough to lose the drive, had they counted";
    EXPECT_EQ(handler.Calls(), 0);
    // The reader's last read may have come just after the scan.
    DWORD silentMs = 0;
    const unsigned counted = CCommunicationFacade::GetUnansweredOperations(kDrive, silentMs);
    EXPECT_LE(counted, 1u);
    WORD value = 0;
    for (unsigned i = counted; i < kLostAfter; ++i)
        EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegister(kDrive, kRegister, &value));
    EXPECT_EQ(handler.Calls(), 1);
    EXPECT_EQ(LineFault::kSilent, CCommunicationFacade::GetLineFault(kDrive));
}
