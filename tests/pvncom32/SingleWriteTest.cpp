// A single write (function 6, and a block write's run of one register) is done
// only on the drive's answer, which is a copy of the request as the line's
// echo is: whatever becomes of the copies (the echo lost or garbled, an adapter
// that echoes every other request), no write is reported done that the drive
// did not take, and no write reaches the drive twice because of a check of the
// program's own. Where the line's echo is known, a write costs one request.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "CRegisterFunctions.h"
#include "CSimBusFixture.h"
#include "CWireTime.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Mode = CEchoAdapter::Mode;
using Spoil = CEchoAdapter::Spoil;

namespace {
constexpr WORD kPlain = 1500;
constexpr WORD kWriteOnly = 1510;      // reads refused
constexpr WORD kMoving = 1520;         // the drive moves it: it never reads what was written
constexpr WORD kSelfClearing = 1530;   // a command: reads 0 once the drive took it
constexpr DWORD kGoneTimeOutMs = 100;
constexpr std::size_t kWriteFrame = 8;   // a single write's request, CRC included

// Whether the line handed each frame back when its adapter does: every
// request's first frame back (its echo, or the drive's answer paced at the
// baud rate) began within `slack` of the moment the adapter hands it on.
class HandBackTimes : public IFrameTrace {
public:
    void Traced(const Record& record) override {
        std::lock_guard lock(m_lock);
        if (record.verdict == Verdict::kSent) {
            m_request = record.bytes;
            m_sent = record.at;
            m_answered = false;
        } else if (!m_answered && !m_request.empty()) {
            m_answered = true;
            m_back.push_back({m_request, m_sent, record.bytes, record.at});
        }
    }
    bool InTime(const CWireTime& wire, Clock::duration latency, Clock::duration slack) const {
        std::lock_guard lock(m_lock);
        for (const Back& back : m_back) {
            Clock::time_point due = back.sent + latency;
            if (back.frame != back.request)
                due += wire.Frame(back.request.size()) + wire.FrameGap() + wire.Frame(back.frame.size());
            if (back.came - due > slack) return false;
        }
        return true;
    }

private:
    struct Back {
        std::vector<BYTE> request;
        Clock::time_point sent;
        std::vector<BYTE> frame;
        Clock::time_point came;
    };
    mutable std::mutex m_lock;
    std::vector<BYTE> m_request;
    Clock::time_point m_sent{};
    bool m_answered = false;
    std::vector<Back> m_back;
};
}   // namespace

class SingleWriteTest : public CSimBusFixture {
protected:
    // The drive at kNode with a register of each kind, every write it takes
    // counted by register and value.
    void StartDrive() {
        // The table is changed before the simulator's thread reads it.
        const CFunctionTable::Function read = *m_simulator.Functions().Find(CRegisterFunctions::kReadHolding);
        m_simulator.Functions().Register(
            CRegisterFunctions::kReadHolding, read.length,
            [read](CSimulatedDrive& target, const CFunctionTable::Bytes& request) {
                CFunctionTable::Bytes answer = read.handler(target, request);
                const WORD start = CRegisterFunctions::WordAt(request, 1),
                           count = CRegisterFunctions::WordAt(request, 3);
                if (answer.size() == 2u + 2u * count && start <= kSelfClearing && kSelfClearing < start + count) {
                    const std::size_t at = 2 + 2 * static_cast<std::size_t>(kSelfClearing - start);
                    answer[at] = answer[at + 1] = 0;
                }
                return answer;
            });
        StartBus({kNode});
        CSimulatedDrive& drive = *m_simulator.Drive(kNode);
        for (const WORD reg : {kPlain, kWriteOnly, kMoving, kSelfClearing}) drive.Define(reg, {0, 0, 0xFFFF, true});
        drive.RefuseReads(kWriteOnly, 2);
        drive.SetLive(kMoving, 40);
        drive.SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
            std::lock_guard lock(m_lock);
            if (refused == 0) ++m_taken[{reg, value}];
        });
    }

    void Use(WORD attempts, DWORD timeOutMs) {
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, attempts, timeOutMs)));
    }

    // A single write of the kind, as the program makes it.
    static WORD WriteAs(WriteKind kind, WORD reg, WORD value) {
        if (kind == WriteKind::kStop) {
            const CCommunicationFacade::StopCommand stop;
            return CCommunicationFacade::WriteRegister(reg, value);
        }
        if (kind == WriteKind::kCommand) {
            const CCommunicationFacade::CommandWord command;
            return CCommunicationFacade::WriteRegister(reg, value);
        }
        return CCommunicationFacade::WriteRegister(reg, value);
    }
    static const char* NameOf(WriteKind kind) {
        switch (kind) {
        case WriteKind::kValue: return "a value";
        case WriteKind::kCommand: return "a command word";
        case WriteKind::kStop: return "a Stop";
        }
        return "";
    }

    // How often the drive took this value into the register.
    int Taken(WORD reg, WORD value) {
        std::lock_guard lock(m_lock);
        const auto found = m_taken.find({reg, value});
        return found == m_taken.end() ? 0 : found->second;
    }

private:
    std::mutex m_lock;
    std::map<std::pair<WORD, WORD>, int> m_taken;
};

// The drive answers two reads and is unplugged; then single writes, and a block
// write of one register, go out while the copies the line hands back are lost,
// garbled or late (an attempt's echo coming with the next one's) in every way,
// or the adapter echoes every other request: none is reported done. A write
// whose copies may all be echoes is confirmed by one read and not sent again.
TEST_F(SingleWriteTest, AWriteToADriveThatIsGoneIsNeverReportedDone) {
    struct Case {
        const char* name;
        Mode mode;
        std::vector<Spoil> spoils;   // of the echoes after the two reads, in turn
        bool firstEchoed = true;
    };
    const Case cases[] = {
        {"the echo as it is", Mode::On, {}},
        {"the write's copy garbled", Mode::On, {Spoil::Garbled}},
        {"the write's copy lost", Mode::On, {Spoil::Lost}},
        {"the write's copy late", Mode::On, {Spoil::Late}},
        {"the write's copy lost, the retry's late", Mode::On, {Spoil::Lost, Spoil::Late}},
        {"the confirming read's copy garbled", Mode::On, {Spoil::Intact, Spoil::Garbled}},
        {"the confirming read's copy lost", Mode::On, {Spoil::Intact, Spoil::Lost}},
        {"every copy after the reads garbled", Mode::On, std::vector<Spoil>(12, Spoil::Garbled)},
        {"every copy after the reads lost", Mode::On, std::vector<Spoil>(12, Spoil::Lost)},
        {"every copy after the reads late", Mode::On, std::vector<Spoil>(12, Spoil::Late)},
        {"an adapter that echoes every other request", Mode::EveryOther, {}},
        {"an adapter that echoes every other request, the second read first", Mode::EveryOther, {}, false},
    };
    StartDrive();
    constexpr WORD kAttempts = 4;
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    WORD written = 100;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_simulator.Faults().ClearAll();
        Use(kAttempts, simbus::kAnswerTimeOutMs);
        CCommunicationFacade::DeInit();   // the port opens afresh
        m_simulator.EchoLine().SetMode(test.mode, test.firstEchoed);
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kMoving, &value));
        m_simulator.Faults().Gone(kNode);
        Use(kAttempts, kGoneTimeOutMs);
        for (const Spoil spoil : test.spoils) m_simulator.EchoLine().SpoilNext(spoil, 1);
        for (const WORD reg : {kPlain, kSelfClearing}) {
            const WORD held = *drive.Value(reg);
            EXPECT_NE(kOk, CCommunicationFacade::WriteRegister(reg, ++written)) << "a single write of " << reg;
            std::vector<WORD> statuses(1);
            EXPECT_NE(kOk, CCommunicationFacade::WriteRegisters({reg}, {++written}, statuses, 1))
                << "a block write of " << reg;
            EXPECT_EQ(held, drive.Value(reg));
        }
    }
}

// Two reads show a line without an echo; then the adapter begins to echo at
// the write (it hears itself once the drive is unplugged) and, with its
// latency timer, hands the copy back late, as late as it hands back the
// drive's answers: the drive paced at the baud rate (it hears a request
// after its wire time and answers the frame gap later).
// A value, a command word and a Stop to a drive that is gone are never done;
// to one that missed the request they are done only where the drive took them.
TEST_F(SingleWriteTest, AnEchoThatBeginsBehindALateAdapterIsNotTakenForTheDrive) {
    struct Line {
        unsigned long baud;
        std::chrono::milliseconds latency;
    };
    const Line lines[] = {{9600, 16ms}, {19200, 16ms}, {115200, 16ms}, {115200, 1ms}};
    const WriteKind kinds[] = {WriteKind::kValue, WriteKind::kCommand, WriteKind::kStop};
    StartDrive();
    WORD written = 500;
    for (const Line& line : lines) {
        for (const bool gone : {true, false}) {
            for (const WriteKind kind : kinds) {
                SCOPED_TRACE(testing::Message()
                             << line.baud << " baud, " << line.latency.count() << " ms late, "
                             << (gone ? "the drive gone" : "a request missed") << ", " << NameOf(kind));
                m_simulator.Faults().ClearAll();
                m_simulator.SetEcho(false);
                m_simulator.SetPacing(line.baud);
                m_simulator.SetHandBackLatency(line.latency);
                const auto use = [&line](DWORD timeOutMs) {
                    CBusSettings settings = Settings(kNode, 4, timeOutMs);
                    settings.SetBaudRate(line.baud);
                    return CCommunicationFacade::SetBusSettings(settings);
                };
                ASSERT_EQ(1, use(simbus::kAnswerTimeOutMs));
                CCommunicationFacade::DeInit();   // the port opens afresh
                const auto times = std::make_shared<HandBackTimes>();
                CCommunicationFacade::SetFrameTrace(times);
                WORD value = 0;
                ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));
                ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));
                ASSERT_EQ(1, use(kGoneTimeOutMs));
                if (gone) m_simulator.Faults().Gone(kNode);
                else m_simulator.Faults().Add(kNode, {.kind = CFaultInjector::Kind::NoAnswer, .count = 1});
                m_simulator.SetEcho(true);
                const WORD status = WriteAs(kind, kPlain, ++written);
                CCommunicationFacade::SetFrameTrace(nullptr);
                // A machine that holds a frame back (the simulator's thread
                // or the reader) for longer than half a frame past the
                // adapter's latency hides how late the adapter hands bytes
                // back: the echo may then come later than the reads' answers
                // did and be taken for the drive's copy, the one case left
                // open (docs/wire-protocol.md, "The guarantee"). The rule
                // holds where every frame came in time.
                const CWireTime wire(line.baud);
                if (!times->InTime(wire, line.latency, wire.Frame(kWriteFrame) / 2)) continue;
                if (gone) EXPECT_NE(kOk, status);
                if (status == kOk) EXPECT_EQ(1, Taken(kPlain, written)) << "done, not taken";
            }
        }
    }
    m_simulator.SetHandBackLatency({});
}

// Twenty single writes each to a drive that is gone while a tenth to a third of
// the copies are lost, garbled or late at random: none is reported done.
TEST_F(SingleWriteTest, AtRandomLostOrGarbledCopiesReportNoWriteToADriveThatIsGone) {
    StartDrive();
    Use(4, simbus::kAnswerTimeOutMs);
    m_simulator.SetEcho(true);
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));   // the line shows its echo
    m_simulator.Faults().Gone(kNode);
    Use(4, kGoneTimeOutMs);
    std::mt19937 random(5151);
    for (const int percent : {10, 20, 30}) {
        SCOPED_TRACE(testing::Message() << percent << " % of the copies spoiled");
        for (int write = 0; write < 20; ++write) {
            for (int copy = 0; copy < 10; ++copy) {
                const auto draw = static_cast<int>(random() % 100);
                const Spoil spoils[] = {Spoil::Lost, Spoil::Garbled, Spoil::Late};
                m_simulator.EchoLine().SpoilNext(draw >= percent ? Spoil::Intact : spoils[draw % 3], 1);
            }
            EXPECT_NE(kOk, CCommunicationFacade::WriteRegister(kPlain, static_cast<WORD>(7000 + write)));
            m_simulator.EchoLine().SetMode(Mode::On);   // the spoils left over go
        }
    }
    EXPECT_EQ(0, *m_simulator.Drive(kNode)->Value(kPlain));
}

// A write the drive answered reaches it once and is done: to a plain register,
// one whose reads it refuses, one it moves itself and a command it clears, on a
// port opened afresh behind an echo (a read shows the echo before the first
// write), behind an echo whose copy of the write comes garbled, and without an
// echo. Where the line hands back only the drive's copy (its echo lost whole,
// or an adapter that echoes every other request), the one copy cannot tell the
// drive's answer from the echo: the write is read back, done where the register
// shows it; where it cannot show it (a register the drive will not let read,
// moves or clears) the value, harmless twice, goes out again within its
// attempts.
TEST_F(SingleWriteTest, AWriteTheDriveAnsweredArrivesOnce) {
    struct Case {
        const char* name;
        Mode mode;
        bool readFirst;     // the line showed itself before the write
        Spoil spoil;        // of the write's echo
        bool echoMissing;   // only the drive's copy comes back
    };
    const Case cases[] = {
        {"a fresh port behind an echo", Mode::On, false, Spoil::Intact, false},
        {"behind an echo, the write's copy garbled", Mode::On, true, Spoil::Garbled, false},
        {"a line without an echo", Mode::Off, true, Spoil::Intact, false},
        {"a fresh port without an echo", Mode::Off, false, Spoil::Intact, false},
        {"behind an echo, the write's copy lost", Mode::On, true, Spoil::Lost, true},
        {"an adapter that echoes every other request", Mode::EveryOther, true, Spoil::Intact, true},
    };
    StartDrive();
    Use(2, simbus::kAnswerTimeOutMs);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    WORD written = 300;
    for (const Case& test : cases) {
        for (const WORD reg : {kPlain, kWriteOnly, kMoving, kSelfClearing}) {
            SCOPED_TRACE(testing::Message() << test.name << ", register " << reg);
            CCommunicationFacade::DeInit();
            m_simulator.EchoLine().SetMode(test.mode);
            WORD value = 0;
            // Every other request: the read is echoed, the write is not.
            if (test.readFirst) ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));
            m_simulator.EchoLine().SpoilNext(test.spoil, 1);
            const WORD status = CCommunicationFacade::WriteRegister(reg, ++written);
            if (test.echoMissing && reg != kPlain) {
                EXPECT_GE(Taken(reg, written), 1);
                EXPECT_LE(Taken(reg, written), 2);
            } else {
                EXPECT_EQ(1, Taken(reg, written));
            }
            EXPECT_EQ(written, drive.Value(reg));
            if (!test.echoMissing || reg == kPlain) {
                EXPECT_EQ(kOk, status);
            }
        }
    }
}

// Once the line has shown whether it echoes, each single write is one request,
// and a download of registers that have no neighbours one request each: on a
// line without an echo and behind one.
TEST_F(SingleWriteTest, AWriteIsOneRequestWhereTheEchoIsKnown) {
    StartDrive();
    Use(2, simbus::kAnswerTimeOutMs);
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "behind an echo" : "without an echo");
        CCommunicationFacade::DeInit();
        m_simulator.SetEcho(echo);
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kPlain, &value));
        const auto requestsFor = [this](std::uint64_t expected, const std::function<WORD()>& write) {
            ExpectRequestsUnlessHeldPast(std::chrono::milliseconds(simbus::kAnswerTimeOutMs), expected, write);
        };
        for (WORD write = 0; write < 10; ++write)
            requestsFor(1, [&] { return CCommunicationFacade::WriteRegister(kPlain, static_cast<WORD>(40 + write)); });
        std::vector<WORD> statuses(4);
        requestsFor(4, [&] {
            return CCommunicationFacade::WriteRegisters({kPlain, kWriteOnly, kMoving, kSelfClearing}, {1, 2, 3, 4},
                                                        statuses, 4);
        });
    }
}

// A command the drive clears once taken reads 0 after any write: no read can
// show whether it was taken, so, written as the command word it is, it goes
// out once and is never sent again for a read's sake, behind an adapter that
// echoes every other request (the first not echoed: a write's one copy may be
// the echo or the drive's answer) as on a plain line. Two writes in turn, a
// read after each.
TEST_F(SingleWriteTest, ACommandTheDriveClearsGoesOutOnce) {
    struct Case {
        const char* name;
        Mode mode;
        bool firstEchoed;
    };
    const Case cases[] = {
        {"an adapter that echoes every other request, the first not", Mode::EveryOther, false},
        {"an adapter that echoes every other request", Mode::EveryOther, true},
        {"a line without an echo", Mode::Off, false},
    };
    StartDrive();
    Use(4, simbus::kAnswerTimeOutMs);
    WORD written = 500;
    for (const Case& test : cases) {
        CCommunicationFacade::DeInit();   // the port opens afresh
        m_simulator.EchoLine().SetMode(test.mode, test.firstEchoed);
        for (int write = 0; write < 2; ++write) {
            SCOPED_TRACE(testing::Message() << test.name << ", write " << write + 1);
            WORD status = kOk;
            {
                const CCommunicationFacade::CommandWord once;
                status = CCommunicationFacade::WriteRegister(kSelfClearing, ++written);
            }
            // A copy taken from the adapter may come before the simulator's
            // thread has carried the request out.
            EXPECT_TRUE(WaitFor([&] { return Taken(kSelfClearing, written) > 0; }, std::chrono::seconds(5)));
            EXPECT_EQ(1, Taken(kSelfClearing, written));
            EXPECT_TRUE(status == kOk || status == kNotConfirmed) << status;
            WORD value = 0xFFFF;
            EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kSelfClearing, &value));
            EXPECT_EQ(0, value);
        }
    }
}
