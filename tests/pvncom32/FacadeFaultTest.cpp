// Faults on the wire: time-out, corrupted answers, late answers, exception
// answers, a lost drive and a vanished port, as statuses of the facade.
#include <gmock/gmock.h>

#include <iterator>
#include <random>

#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"
#include "SimulatedBusTiming.h"

using namespace pvn::comm;
using Kind = CFaultInjector::Kind;
using ::testing::Each;

class FacadeFaultTest : public CSimBusFixture {};

struct FaultCase {
    const char* name;
    CFaultInjector::Fault fault;
    WORD expected;
    std::uint64_t frames;   // requests the drive saw; 0: not counted
};

TEST_F(FacadeFaultTest, EachFaultGivesItsStatusAfterTheRetries) {
    using std::chrono::milliseconds;
    const FaultCase cases[] = {
        {"drive gone", {.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}, kNoAnswer, 2},
        {"corrupted answers", {.kind = Kind::BadCrc, .count = CFaultInjector::kForever}, kBadCrc, 2},
        {"one corrupted answer is retried", {.kind = Kind::BadCrc, .count = 1}, kOk, 2},
        {"one lost answer is retried", {.kind = Kind::NoAnswer, .count = 1}, kOk, 2},
        {"busy", {.kind = Kind::Exception, .count = 1, .exceptionCode = 6}, kDriveBusy, 1},
        {"drive failure", {.kind = Kind::Exception, .count = 1, .exceptionCode = 4}, kDeviceFailure, 1},
        {"illegal function", {.kind = Kind::Exception, .count = 1, .exceptionCode = 1}, kIllegalFunction, 1},
        {"late answer within the time-out",
         {.kind = Kind::Slow, .count = 1, .delay = milliseconds(kTimeOutMs / 4)},
         kOk,
         1},
        // Last: its late answers arrive after the case has ended; the simulator,
        // busy holding back the first, counts the retry only later.
        {"answers later than the time-out",
         {.kind = Kind::Slow, .count = 2, .delay = milliseconds(5 * kTimeOutMs)},
         kNoAnswer,
         0},
    };
    Connect({kNode}, 2);
    for (const FaultCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case on a settled link: after a failure the requests that went
        // unanswered stay outstanding until an answer shows the drive past
        // them, and reads meanwhile take other shapes. A read of three
        // registers, a shape no case uses, is such an answer.
        m_simulator.Faults().ClearAll();
        std::vector<WORD> values(3), statuses(3);
        for (int read = 0; read < 3; ++read)
            if (CCommunicationFacade::ReadRegisters({1002, 1003, 1004}, values, statuses, 3) == kOk) break;
        m_simulator.Faults().Add(kNode, test.fault);
        const std::uint64_t before = m_simulator.Stats().requests;
        WORD value = 0;
        EXPECT_EQ(test.expected, CCommunicationFacade::ReadRegister(kRegister, &value));
        if (test.frames != 0) {
            EXPECT_EQ(test.frames, m_simulator.Stats().requests - before);
        }
        if (test.expected == kOk) {
            EXPECT_EQ(1, value);
        }
    }
}

TEST_F(FacadeFaultTest, ALostDriveEndsABlockReadAtOnce) {
    Connect({kNode}, 2);
    m_simulator.Faults().Gone(kNode);
    std::vector<WORD> registers(400);
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<WORD>(1000 + i);
    std::vector<WORD> values(400), statuses(400, kOk);
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegisters(registers, values, statuses, 400));
    EXPECT_THAT(statuses, Each(kNoAnswer));
    EXPECT_EQ(2u, m_simulator.Stats().requests);   // one request and its retry, not one per frame
    // The write went out: a drive that took it with only its answers lost is not told apart.
    EXPECT_EQ(kNotConfirmed, CCommunicationFacade::WriteRegisters({1000, 1001}, {1, 2}, statuses, 2));

    m_simulator.Faults().Clear(kNode);   // the drive comes back
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters(registers, values, statuses, 400));
}

TEST_F(FacadeFaultTest, AVanishedPortGivesThePortStatusAndClosesIt) {
    Connect({kNode});
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
    m_simulator.Stop();
    EXPECT_EQ(kPortError, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
    EXPECT_EQ(kPortOpenFailed, CCommunicationFacade::ReadRegister(kRegister, &value));   // the link is gone too
}

TEST_F(FacadeFaultTest, DeInitClosesUntilTheNextBusOperation) {
    Connect({kNode});
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
    CCommunicationFacade::DeInit();
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
    WORD value = 0;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
}

// A drive that answers one request only after the library gave up on it: that
// answer, and the answers to the retries sent meanwhile, are never taken for a
// later request's. Every read gives its own registers' values or fails; none
// gives another register's.
TEST_F(FacadeFaultTest, ALateAnswerIsNeverTakenForALaterRequest) {
    using std::chrono::milliseconds;
    constexpr WORD kFirst = 85;
    constexpr int kReads = 6;
    struct Case {
        const char* name;
        WORD retries;
        milliseconds late;   // added to the answer time of one request
        WORD perRead;        // registers per read
    };
    const Case cases[] = {
        {"one retry, the late answer comes while it waits", 2, milliseconds(kTimeOutMs * 3 / 2), 1},
        {"no retry", 1, milliseconds(kTimeOutMs * 3 / 2), 1},
        {"the late answer comes after every attempt gave up", 2, milliseconds(kTimeOutMs * 5 / 2), 1},
        {"three attempts", 3, milliseconds(kTimeOutMs * 3 / 2), 1},
        {"block reads", 2, milliseconds(kTimeOutMs * 3 / 2), 2},
    };
    StartBus({kNode});
    auto own = [](WORD reg) { return static_cast<WORD>(reg * 10); };
    for (WORD reg = kFirst; reg < kFirst + 2 * kReads; ++reg)
        m_simulator.Drive(kNode)->Define(reg, {own(reg), 0, 0xFFFF, true});
    m_simulator.SetPacing(115200);   // answers arrive as over a real line, not all at once
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, test.retries)));
        m_simulator.Faults().ClearAll();
        m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = test.late});
        int answered = 0;
        for (int read = 0; read < kReads; ++read) {
            std::vector<WORD> registers, values(test.perRead), statuses(test.perRead);
            for (WORD i = 0; i < test.perRead; ++i) registers.push_back(static_cast<WORD>(kFirst + read * test.perRead + i));
            if (CCommunicationFacade::ReadRegisters(registers, values, statuses, test.perRead) != kOk) continue;
            ++answered;
            for (WORD i = 0; i < test.perRead; ++i) EXPECT_EQ(own(registers[i]), values[i]) << registers[i];
        }
        // Only the late one may fail; with no retry the read right after it may
        // be lost too, when its confirming read meets the still unsettled line.
        EXPECT_GE(answered, test.retries == 1 ? kReads - 2 : kReads - 1);
    }
}

// A drive that works its requests in turn falls behind: the answer to a read
// of two registers comes only after the writes sent behind it have timed out
// too, long after that read gave up. Each of those failures keeps the node
// unsettled, so a read made wider to two registers then must not take that
// answer for its own, however long ago its read gave up.
TEST_F(FacadeFaultTest, ALateAnswerBehindLaterFailuresIsNotTakenForAWiderRead) {
    using std::chrono::milliseconds;
    constexpr WORD kPair = 85, kOther = 95, kWritten = 99;
    constexpr WORD kOtherValue = 950;
    StartBus({kNode});
    for (WORD reg : {kPair, static_cast<WORD>(kPair + 1), kOther, static_cast<WORD>(kOther + 1),
                     static_cast<WORD>(kOther + 2), kWritten})
        m_simulator.Drive(kNode)->Define(reg, {static_cast<WORD>(reg * 10), 0, 0xFFFF, true});
    m_simulator.SetPacing(115200);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2)));
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kOther, &value));

    // Two attempts of the pair's read (two answer times), four writes of two
    // attempts each (eight more): the held-back answer comes after them, by
    // more than a busy machine stretches their waits, and in the read after
    // them, which waits long enough for it whenever the writes ended.
    constexpr auto kHeldBack = milliseconds(10 * kTimeOutMs + simbus::kAnswerTimeOutMs);
    m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = kHeldBack});
    std::vector<WORD> values(2), statuses(2);
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegisters({kPair, static_cast<WORD>(kPair + 1)}, values, statuses, 2));
    for (WORD write = 0; write < 4; ++write)
        EXPECT_EQ(kNotConfirmed, CCommunicationFacade::WriteRegister(kWritten, write));
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(
                     Settings(kNode, 2, static_cast<DWORD>(kHeldBack.count()) + simbus::kAnswerTimeOutMs)));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kOther, &value));
    EXPECT_EQ(kOtherValue, value);
}

// Writes and reads of two registers under a fixed mix of faults, answers up to
// several time-outs late among them. A write reported done is what the drive
// holds right after (it works its requests in turn, so no earlier attempt can
// overwrite it later); a read reported done gives the drive's value. Failures
// are allowed: a late answer may cost a request.
TEST_F(FacadeFaultTest, NoLateAnswerConfirmsAWriteOrAReadOfAnotherRequest) {
    using std::chrono::milliseconds;
    constexpr WORD kRegisters[] = {2202, 2203};
    constexpr int kSteps = 48;
    StartBus({kNode});
    for (WORD reg : kRegisters) m_simulator.Drive(kNode)->Define(reg, {reg, 0, 0xFFFF, true});
    m_simulator.SetPacing(115200);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2)));
    const CFaultInjector::Fault faults[] = {
        {.kind = Kind::Slow, .count = 1, .delay = milliseconds(kTimeOutMs * 3 / 2)},
        {.kind = Kind::Slow, .count = 1, .delay = milliseconds(kTimeOutMs * 5 / 2)},
        {.kind = Kind::Slow, .count = 1, .delay = milliseconds(kTimeOutMs * 7 / 2)},
        {.kind = Kind::NoAnswer, .count = 1},
        {.kind = Kind::BadCrc, .count = 1},
        {.kind = Kind::Exception, .count = 1, .exceptionCode = 6},
    };
    std::mt19937 random(20261212);
    int wrote = 0, read = 0;
    for (int step = 0; step < kSteps; ++step) {
        m_simulator.Faults().ClearAll();
        if (random() % 2 == 0) m_simulator.Faults().Add(kNode, faults[random() % std::size(faults)]);
        const WORD reg = kRegisters[random() % 2];
        if (random() % 2 == 0) {
            const auto value = static_cast<WORD>(random());
            if (CCommunicationFacade::WriteRegister(reg, value) != kOk) continue;
            ++wrote;
            EXPECT_EQ(value, m_simulator.Drive(kNode)->Value(reg)) << "step " << step << ": write of " << value;
        } else {
            WORD value = 0;
            if (CCommunicationFacade::ReadRegister(reg, &value) != kOk) continue;
            ++read;
            EXPECT_EQ(m_simulator.Drive(kNode)->Value(reg), value) << "step " << step << ": read of " << reg;
        }
    }
    EXPECT_GT(wrote, kSteps / 8);
    EXPECT_GT(read, kSteps / 8);
}

// A failed operation sends its attempts and nothing more: no wait for the node
// to settle, no request of its own beyond them. A value write that went out
// and got no answer may have been taken all the same: it is not confirmed;
// one whose answers came garbled too, after one read checks it. A single
// write behind an echo that got only the echo, as soon as only the echo
// comes, goes out with its attempts; where a copy came later (a busy machine
// reads it late) it may have been the drive's answer: a read checks it, and
// where the read does not show the value the write goes out again, a read
// after each such send at most. What each attempt may cost in time,
// bench_bus_failures measures.
TEST_F(FacadeFaultTest, AFailedOperationSendsItsAttemptsAndNoMore) {
    struct Case {
        const char* name;
        Kind fault;
        bool echo;
        bool single;   // a single write, else a block write of five registers
        WORD status;
        std::uint64_t requests;
    };
    constexpr WORD kAttempts = 4;
    const Case cases[] = {
        {"a block write to a silent node", Kind::NoAnswer, false, false, kNotConfirmed, kAttempts},
        {"a block write to a garbling node", Kind::BadCrc, false, false, kNotConfirmed, kAttempts + 1},
        {"a block write to a silent node behind an echo", Kind::NoAnswer, true, false, kNotConfirmed, kAttempts},
        {"a single write to a silent node", Kind::NoAnswer, false, true, kNotConfirmed, kAttempts},
        {"a single write to a garbling node", Kind::BadCrc, false, true, kNotConfirmed, kAttempts + 1},
        {"a single write to a silent node behind an echo", Kind::NoAnswer, true, true, kNotConfirmed, kAttempts},
    };
    Connect({kNode}, kAttempts);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_simulator.Faults().ClearAll();
        m_simulator.SetEcho(test.echo);
        CCommunicationFacade::DeInit();   // another adapter: the port opens afresh
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));   // the line shows itself
        m_simulator.Faults().Add(kNode, {test.fault, CFaultInjector::kForever, {}, 0});
        const std::uint64_t before = m_simulator.Stats().requests;
        std::vector<WORD> statuses(5);
        const WORD status = test.single ? CCommunicationFacade::WriteRegister(1100, 7)
                                        : CCommunicationFacade::WriteRegisters({1100, 1101, 1102, 1103, 1104},
                                                                               {1, 2, 3, 4, 5}, statuses, 5);
        const std::uint64_t requests = m_simulator.Stats().requests - before;
        if (test.echo && test.single && requests > kAttempts) {
            // A copy came late: the sends, and a read that checks the write after each late one.
            EXPECT_GE(requests, kAttempts + 1u);
            EXPECT_LE(requests, 2u * kAttempts);
            continue;
        }
        EXPECT_EQ(test.status, status);
        EXPECT_EQ(test.requests, requests);
    }
    m_simulator.SetEcho(false);
}
