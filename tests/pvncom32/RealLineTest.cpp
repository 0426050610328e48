// What a real line does to the bus: registers whose values change every few
// milliseconds read after a glitch, noise in the answers, adapters that echo
// every request or begin or stop to, pauses inside an answer, answers that
// trickle in byte by byte, and stray bytes before an answer.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>
#include <utility>

#include "BoundedWait.h"
#include "CCommLibrary.h"
#include "CSimBusFixture.h"
#include "CWireTime.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"
#include "SimulatedBusTiming.h"

using namespace pvn::comm;
using Kind = CFaultInjector::Kind;
using namespace std::chrono_literals;

namespace {
constexpr WORD kAbsent = 9;
constexpr WORD kLive = 2001;          // between two plain registers
constexpr WORD kLevel = 1000;         // the live register moves around this
constexpr WORD kRipple = 50;
constexpr WORD kNeighbour = 7000;     // the plain registers' values, far from the live one's
constexpr BYTE kMirror = 0x41;        // a service that answers its data reversed
}   // namespace

class RealLineTest : public CSimBusFixture {
protected:
    // The drive at kNode with the live register; answers paced at the baud rate,
    // the library on the same baud rate with `attempts` tries a request, each
    // waiting `timeOutMs` for its answer: by default as long as a busy machine
    // may keep the simulator's thread from answering, or from echoing, so that
    // what a test counts is what the line did, not how late the thread ran. A
    // request whose answer is lost on purpose waits that long too.
    void Connect(unsigned long baud, WORD attempts, DWORD timeOutMs = simbus::kAnswerTimeOutMs) {
        // The table is changed before the simulator's thread reads it.
        m_simulator.Functions().Register(kMirror, CFunctionTable::UserFrameLength(),
                                         [](CSimulatedDrive&, const CFunctionTable::Bytes& request) {
                                             CFunctionTable::Bytes answer(request);   // function, count, data
                                             std::reverse(answer.begin() + 2, answer.end());
                                             return answer;
                                         });
        StartBus({kNode});
        CSimulatedDrive& drive = *m_simulator.Drive(kNode);
        drive.Define(kLive - 1, {kNeighbour, 0, 0xFFFF, true});
        drive.Define(kLive, {kLevel, 0, 0xFFFF, true});
        drive.Define(kLive + 1, {kNeighbour, 0, 0xFFFF, true});
        drive.SetLive(kLive, kRipple);
        m_simulator.SetPacing(baud);
        CBusSettings settings = Settings(kNode, attempts, timeOutMs);
        settings.SetBaudRate(baud);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    }

    std::uint64_t Requests() const { return m_simulator.Stats().requests; }

    static bool IsLiveValue(WORD value) { return value >= kLevel - kRipple && value <= kLevel + kRipple; }

    static WORD Transact(BYTE node, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
        return CCommLibrary::Instance().Bus().Run(
            node, [&](CRtuTransport& port) { return port.Transact(node, kMirror, data, answer); });
    }
};

// One lost answer leaves the node unsettled for a while; a register that
// changes every 5 ms still reads at once, with one request a read, and never
// gives another register's value.
TEST_F(RealLineTest, ALiveRegisterReadsRightAtOnceAfterOneLostAnswer) {
    Connect(9600, 4);
    WORD value = 0;
    m_simulator.Faults().Add(kNode, {.kind = Kind::NoAnswer, .count = 1});
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive, &value));   // its retry answers
    EXPECT_TRUE(IsLiveValue(value)) << value;
    for (int read = 0; read < 12; ++read) {
        SCOPED_TRACE(read);
        const std::uint64_t before = Requests();
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive, &value));
        EXPECT_TRUE(IsLiveValue(value)) << value;
        EXPECT_EQ(1u, Requests() - before);
        std::this_thread::sleep_for(100ms);
    }
}

// Every other answer lost, so the node never settles: a register that changes
// every 5 ms, with only two registers defined on either side, still reads at
// once with the retry of its lost request. A read made wider takes a count no
// read whose answer may still come used; once a wider read got its own answer,
// the counts of the reads before it are free again, so the reads never grow
// wider than the drive's registers allow (and never fall back to reading twice).
TEST_F(RealLineTest, ALiveRegisterReadsWithOneRetryWhileEveryOtherAnswerIsLost) {
    constexpr WORD kAlone = 3000;   // beyond the drive's other registers
    Connect(115200, 4);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    for (WORD reg = kAlone - 2; reg <= kAlone + 2; ++reg) drive.Define(reg, {kNeighbour, 0, 0xFFFF, true});
    drive.Define(kAlone, {kLevel, 0, 0xFFFF, true});
    drive.SetLive(kAlone, kRipple);
    for (int read = 0; read < 10; ++read) {
        SCOPED_TRACE(read);
        m_simulator.Faults().Add(kNode, {.kind = Kind::NoAnswer, .count = 1});
        const std::uint64_t before = Requests();
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kAlone, &value));
        EXPECT_TRUE(IsLiveValue(value)) << value;
        EXPECT_EQ(2u, Requests() - before);
    }
}

// Every other answer corrupted: a read takes one clean answer after a failed
// attempt, not two in a row, so no read is lost. No answer is lost here, so the
// drive's time-out costs nothing and keeps a clean answer from a simulator
// starved on a busy machine from counting as lost.
TEST_F(RealLineTest, NoiseInHalfTheAnswersCostsOneRequestAReadAndNoRead) {
    Connect(115200, 4);
    constexpr int kReads = 30;
    for (int i = 0; i < kReads; ++i) {
        m_simulator.Faults().Add(kNode, {.kind = Kind::BadCrc, .count = 1});
        m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = 0ms});   // a clean answer
    }
    const std::uint64_t before = Requests();
    for (int read = 0; read < kReads; ++read) {
        WORD value = 0;
        EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive - 1, &value)) << read;
        EXPECT_EQ(kNeighbour, value);
    }
    EXPECT_EQ(2u * kReads, Requests() - before);
}

// An adapter that hears its own transmitter hands every request back before
// the answer: the copy is skipped, and reads, writes and services work.
TEST_F(RealLineTest, AnEchoingLineCarriesEveryKindOfRequest) {
    Connect(115200, 2);
    m_simulator.SetEcho(true);
    WORD value = 0;
    const std::uint64_t before = Requests();
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kLive - 1, 1234));
    EXPECT_EQ(1234, m_simulator.Drive(kNode)->Value(kLive - 1));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive - 1, &value));
    EXPECT_EQ(1234, value);
    std::vector<WORD> statuses(3), values(3);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters({1500, 1501, 1502}, {7, 8, 9}, statuses, 3));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters({1500, 1501, 1502}, values, statuses, 3));
    EXPECT_THAT(values, ::testing::ElementsAre(7, 8, 9));
    std::vector<BYTE> answer;
    EXPECT_EQ(kOk, Transact(kNode, {1, 2, 3}, answer));
    EXPECT_THAT(answer, ::testing::ElementsAre(3, 2, 1));
    // One request each; before the first single write of the port a read
    // shows that the line echoes.
    EXPECT_EQ(6u, Requests() - before);
}

// With no drive behind an echoing adapter only the copies come back: nothing
// is taken for an answer, whatever was sent first on the port. A write that
// went out is never done and never reported not answered (a drive may have
// taken it with its answers lost): it is not confirmed. A single write's copy
// that came later than only the echo can (a busy machine reads it late) may
// have been the drive's, its echo lost: a read checks it and finds nothing.
TEST_F(RealLineTest, OnAnEchoingLineWithoutADriveNothingSucceeds) {
    Connect(115200, 2);
    m_simulator.SetEcho(true);
    CBusSettings settings = Settings(kAbsent, 2, simbus::kAnswerTimeOutMs);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    CCommunicationFacade::DeInit();   // the port opens afresh: nothing known about the line
    EXPECT_EQ(kNotConfirmed, CCommunicationFacade::WriteRegister(kLive, 1));
    WORD value = 0;
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegister(kLive, &value));
    EXPECT_EQ(kNotConfirmed, CCommunicationFacade::WriteRegister(kLive, 2));
    std::vector<WORD> statuses(2);
    // The block write went out: a drive that took it with its answers lost is not told apart.
    EXPECT_EQ(kNotConfirmed, CCommunicationFacade::WriteRegisters({1500, 1501}, {1, 2}, statuses, 2));
    std::vector<BYTE> answer;
    EXPECT_EQ(kNoAnswer, Transact(static_cast<BYTE>(kAbsent), {1, 2, 3}, answer));
    EXPECT_EQ(kNoAnswer, Transact(static_cast<BYTE>(kAbsent), {}, answer));
}

// An answer that pauses in the middle for longer than a few characters, well
// within the time-out, is still one answer.
TEST_F(RealLineTest, APauseInsideAnAnswerIsTolerated) {
    Connect(115200, 1);
    m_simulator.Faults().Add(kNode, {.kind = Kind::Gap, .count = 3, .delay = 100ms});
    WORD value = 0;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive - 1, &value));
    EXPECT_EQ(kNeighbour, value);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kLive + 1, 4321));
    std::vector<WORD> values(3), statuses(3);
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters({1000, 1001, 1002}, values, statuses, 3));
    EXPECT_THAT(values, ::testing::ElementsAre(0, 1, 2));
}

// An answer whose bytes trickle in some milliseconds apart, or a hundred (a
// slow drive, an adapter that hands on its bytes one by one), is one answer
// however long it takes: a read of 10 or of 125 registers gives its values at
// one request, and the write after it is one request too (more only where the
// loaded machine held its answer past the time-out). The time-out, and so
// the byte time-out, is fifteen times the longest gap. A machine loaded far past
// its cores may hold the simulator's thread off for longer than that in the
// middle of an answer: the line then broke the answer off itself, which the
// simulator tells, and the case is tried again once the line is quiet.
TEST_F(RealLineTest, AnAnswerThatTricklesInIsReadWholeAtOneRequest) {
    constexpr DWORD kTimeOutMs = 1500;
    constexpr int kTries = 5;
    Connect(115200, 2, kTimeOutMs);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    WORD written = 900;
    for (const int gapMs : {5, 20, 100}) {
        for (const WORD count : {WORD{10}, WORD{125}}) {
            SCOPED_TRACE(testing::Message() << count << " registers, " << gapMs << " ms between their bytes");
            std::vector<WORD> registers(count), values(count), statuses(count), expected(count);
            for (WORD i = 0; i < count; ++i) {
                registers[i] = static_cast<WORD>(1000 + i);
                expected[i] = i;
            }
            for (int tried = 1;; ++tried) {
                m_simulator.Faults().Add(
                    kNode, {.kind = Kind::Trickle, .count = 1, .delay = std::chrono::milliseconds(gapMs)});
                const std::uint64_t before = Requests();
                const WORD status = CCommunicationFacade::ReadRegisters(registers, values, statuses, count);
                const std::uint64_t requests = Requests() - before;
                const auto paused = [&] { return m_simulator.Stats().longestPause; };
                ASSERT_TRUE(pvntest::WaitUntil([&] { return paused() != decltype(paused())::max(); }, 60s))
                    << "the simulator sent the answer to its end";
                if (paused() < std::chrono::milliseconds(kTimeOutMs)) {
                    EXPECT_EQ(kOk, status);
                    EXPECT_EQ(expected, values);
                    EXPECT_EQ(1u, requests);
                    break;
                }
                ASSERT_LT(tried, kTries) << "the simulator's thread was held off past the byte time-out every time";
                WORD value = 0;
                ASSERT_TRUE(pvntest::WaitUntil(
                    [&] { return CCommunicationFacade::ReadRegister(kLive - 1, &value) == kOk; }, 60s));
            }
            // Nothing of the answer is left on the line: the write after it is one
            // request, unless the loaded machine held its answer past the time-out.
            ++written;
            ExpectRequestsUnlessHeldPast(std::chrono::milliseconds(kTimeOutMs), 1,
                                         [&] { return CCommunicationFacade::WriteRegister(kLive + 1, written); });
            EXPECT_EQ(written, drive.Value(kLive + 1));
        }
    }
}

// A stray byte or two before every answer (what a transceiver leaves as it
// switches its driver on: the drive's as it starts to answer, an adapter's
// right after the line's echo), then a silence of ten characters, then the
// answer: every kind of request still gets its answer at the first attempt.
TEST_F(RealLineTest, StrayBytesBeforeEveryAnswerCostNoAnswer) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stray;
        bool echo;
    };
    const Case cases[] = {
        {"0x00, silence, the answer", {0x00}, false},
        {"0xFF, silence, the answer", {0xFF}, false},
        {"two bytes of disturbance", {0xFF, 0x00}, false},
        {"0x00 right after the line's echo", {0x00}, true},
        {"0xFF right after the line's echo", {0xFF}, true},
        {"two bytes right after the line's echo", {0x00, 0xFF}, true},
    };
    constexpr unsigned long kBaud = 9600;
    const auto tenCharacters =
        std::chrono::duration_cast<std::chrono::milliseconds>(CWireTime(kBaud).Characters(10)) + 1ms;
    Connect(kBaud, 2);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    WORD written = 100;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_simulator.SetEcho(test.echo);
        m_simulator.Faults().ClearAll();
        m_simulator.Faults().Add(
            kNode,
            {.kind = Kind::Stray, .count = CFaultInjector::kForever, .delay = tenCharacters, .stray = test.stray});
        auto requests = [this, before = Requests()]() mutable {
            const std::uint64_t now = Requests();
            return now - std::exchange(before, now);
        };
        WORD value = 0;
        EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive - 1, &value));
        EXPECT_EQ(kNeighbour, value);
        EXPECT_EQ(1u, requests());
        // Behind an echo the drive's copy follows the line's; elsewhere the
        // first copy is the drive's, but where a busy machine held the read's
        // answer back as long as an echo that began would come: then a read
        // tells the copy apart, after the write's answer time.
        ++written;
        ExpectRequestsUnlessHeldPast(std::chrono::milliseconds(simbus::kAnswerTimeOutMs), 1,
                                     [&] { return CCommunicationFacade::WriteRegister(kLive + 1, written); });
        EXPECT_EQ(written, drive.Value(kLive + 1));
        requests();
        std::vector<WORD> values(3), statuses(3);
        EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters({1500, 1501, 1502}, {written, 8, 9}, statuses, 3));
        EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters({1500, 1501, 1502}, values, statuses, 3));
        EXPECT_THAT(values, ::testing::ElementsAre(written, 8, 9));
        EXPECT_EQ(2u, requests());
        std::vector<BYTE> answer;
        EXPECT_EQ(kOk, Transact(kNode, {1, 2, 3}, answer));
        EXPECT_THAT(answer, ::testing::ElementsAre(3, 2, 1));
        EXPECT_EQ(1u, requests());
        CBusSettings settings = Settings(kNode, 1, simbus::kAnswerTimeOutMs);
        settings.SetBaudRate(kBaud);
        settings.SetFirstNode(kNode);
        settings.SetLastNode(kNode);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        std::vector<WORD> nodes;
        EXPECT_TRUE(CCommunicationFacade::ScanBus(nodes));
        EXPECT_THAT(nodes, ::testing::ElementsAre(kNode));
        settings.SetRetries(2);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        requests();
    }
}

// The adapter's echo changes while the port stays open, the drive behind it
// there or gone (unplugged, powered off). A single write, and a block write of
// one register (which goes out as a single write), is done only when the drive
// took it, and one the drive took is never reported unanswered. Not covered: an
// echo that begins between the last read and a single write while the drive
// is gone (docs/wire-protocol.md, "The guarantee"): the echo is the answer the
// line is known to give.
TEST_F(RealLineTest, AnEchoThatComesOrGoesWhileConnectedNeitherFakesNorLosesAWrite) {
    struct Case {
        const char* name;
        bool echoBefore;   // what the line showed so far
        bool echoNow;
        bool drive;   // the drive answers
    };
    const Case cases[] = {
        {"the echo begins, the drive answers", false, true, true},
        {"the echo stops, the drive answers", true, false, true},
        {"the echo stops, the drive is gone", true, false, false},
    };
    Connect(115200, 2);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    WORD written = 500;
    for (const Case& test : cases) {
        for (const bool block : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << test.name << (block ? ", a block write of one register" : ", a single write"));
            m_simulator.Faults().ClearAll();
            m_simulator.SetEcho(test.echoBefore);
            CCommunicationFacade::DeInit();   // the port opens afresh: what it echoes is learnt anew
            WORD value = 0;
            ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kLive + 1, &value));   // the line shows itself
            m_simulator.SetEcho(test.echoNow);
            if (!test.drive) m_simulator.Faults().Gone(kNode);
            const WORD held = *drive.Value(kLive + 1);
            ++written;
            std::vector<WORD> statuses(1);
            const WORD status = block ? CCommunicationFacade::WriteRegisters({kLive + 1}, {written}, statuses, 1)
                                      : CCommunicationFacade::WriteRegister(kLive + 1, written);
            if (test.drive) {
                EXPECT_EQ(kOk, status);
                // Where the echo begins unseen, the write is done on the line's copy, which the
                // drive's taking of it may still trail on a loaded machine.
                const bool doneOnTheEcho = !test.echoBefore && test.echoNow;
                if (doneOnTheEcho)
                    EXPECT_TRUE(WaitFor([&] { return drive.Value(kLive + 1) == written; }, std::chrono::seconds(10)));
                EXPECT_EQ(written, drive.Value(kLive + 1));
            } else {
                // It went out and got no answer: the drive may have taken it.
                EXPECT_EQ(kNotConfirmed, status);
                EXPECT_EQ(held, drive.Value(kLive + 1));
            }
        }
    }
}
