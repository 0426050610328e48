// The write rule as the write table of docs/wire-protocol.md says: what a single
// write gives for what comes back to each of its sends, on a port scripted send
// by send, and behind an adapter that hands bytes back late.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "CAnswerReader.h"
#include "CLineHealth.h"
#include "CModbusCrc.h"
#include "COutstandingRequests.h"
#include "CRegisterFunctions.h"
#include "CRtuFrames.h"
#include "CRtuMaster.h"
#include "CServiceCodec.h"
#include "CSimulatedDrive.h"
#include "CUserFrame.h"
#include "CWireTime.h"
#include "CommStatus.h"
#include "ILinePort.h"
#include "PanelLinkMessages.h"
#include "SapMessages.h"
#include "WireTableSupport.h"

using wiretable::ByteArrivals;
using wiretable::Bytes;
using wiretable::Clock;
using wiretable::DocumentTableRows;
using wiretable::kNode;
using wiretable::WithCrc;

using namespace std::chrono_literals;

namespace {
// A line that hands back to each request the master sends what its script
// says, on a clock of its own: the line's echo as the request goes out, the
// drive's answer once it could have answered, garbled or not, or nothing.
class ScriptedPort : public ILinePort {
public:
    // kQuickAnswer: the drive's answer as soon as an echo comes, as a link without wire time gives it.
    // kHeldAnswer: the drive's answer kHeld later, as a drive slow to turn
    // round or a busy machine that holds the reader off its core gives it.
    enum class Back { kEcho, kAnswer, kGarbledAnswer, kHeadlessAnswer, kQuickAnswer, kHeldAnswer, kQuickGarbledAnswer };
    static constexpr Clock::duration kHeld = 20ms;
    using Reply = std::vector<Back>;

    // `latency`: how long after it was on the wire the adapter hands each byte back.
    ScriptedPort(std::vector<Reply> replies, const CWireTime& wire, Clock::duration latency = {})
        : m_replies(std::move(replies)), m_wire(wire), m_latency(latency) {
        m_line.MoveTo(Clock::time_point{} + 1s);
    }

    Clock::time_point Now() const override { return m_line.Now(); }
    bool WaitForInput(Clock::time_point until) override { return m_line.WaitForInput(until); }
    long Read(BYTE* buffer, std::size_t most) override { return m_line.Read(buffer, most); }
    WORD Send(const std::vector<BYTE>& request) override {
        const Bytes frame = WithCrc(request);
        ++m_sends;
        const Reply reply = m_sends <= m_replies.size() ? m_replies[m_sends - 1] : Reply{};
        for (const Back back : reply) {
            if (back == Back::kEcho) {
                Arrive(frame, Now() + m_wire.Characters(1));
                continue;
            }
            // The drive answers once the request is in and the frame gap over.
            if (frame[1] == CRtuFrames::kWriteSingleFunction) {
                ++m_writesCarried;
                m_held = static_cast<WORD>(frame[4] << 8 | frame[5]);
            }
            Bytes answer = AnswerTo(frame);
            if (back == Back::kGarbledAnswer || back == Back::kQuickGarbledAnswer) answer.back() ^= 0xFF;
            if (back == Back::kHeadlessAnswer) answer.erase(answer.begin());
            if (back == Back::kQuickAnswer || back == Back::kQuickGarbledAnswer) {
                Arrive(answer, Now() + m_wire.Characters(1));
                continue;
            }
            const Clock::duration held = back == Back::kHeldAnswer ? kHeld : Clock::duration{};
            Arrive(answer, Now() + m_wire.Frame(frame.size()) + m_wire.FrameGap() + m_wire.Characters(1) + held);
        }
        return pvn::comm::kOk;
    }
    void SleepUntil(Clock::time_point moment) override { m_line.MoveTo(moment); }
    bool IsOpen() const override { return true; }
    void Close() override {}
    std::size_t Sends() const { return m_sends; }
    // Single writes the drive heard and carried out.
    std::size_t WritesCarried() const { return m_writesCarried; }

private:
    // A read gives the value the drive holds: 0x1234 until it carried out a write.
    Bytes AnswerTo(const Bytes& frame) const {
        if (frame[1] == CRtuFrames::kReadFunction)
            return WithCrc({frame[0], frame[1], 2, static_cast<BYTE>(m_held >> 8), static_cast<BYTE>(m_held & 0xFF)});
        if (frame[1] == CRtuFrames::kWriteMultipleFunction)
            return WithCrc(Bytes(frame.begin(), frame.begin() + CRtuFrames::kEchoBytes));
        return frame;   // a single write's answer: its copy
    }
    void Arrive(const Bytes& bytes, Clock::time_point first) {
        Clock::time_point at = m_line.After(first + m_latency);
        for (const BYTE byte : bytes) {
            m_line.Add(at, byte);
            at += m_wire.Characters(1);
        }
    }

    std::vector<Reply> m_replies;
    CWireTime m_wire;
    Clock::duration m_latency;
    ByteArrivals m_line;
    std::size_t m_sends = 0;
    std::size_t m_writesCarried = 0;
    WORD m_held = 0x1234;
};

// One write and what comes back to each of its sends (the first one, where
// the line's echo is not known yet, answers the read that shows it).
struct WriteCase {
    std::string name;   // the document's first column
    bool single;        // a single write, else a block write of two registers
    pvn::comm::WriteKind kind;
    std::vector<ScriptedPort::Reply> replies;
};

std::string ReplyText(const ScriptedPort::Reply& reply) {
    std::string text;
    for (const ScriptedPort::Back back : reply) {
        text += text.empty() ? "" : ", ";
        text += back == ScriptedPort::Back::kEcho                 ? "echo"
                : back == ScriptedPort::Back::kAnswer             ? "answer"
                : back == ScriptedPort::Back::kGarbledAnswer      ? "answer garbled"
                : back == ScriptedPort::Back::kHeadlessAnswer     ? "answer without its first byte"
                : back == ScriptedPort::Back::kQuickGarbledAnswer ? "answer garbled as soon as an echo"
                                                                  : "answer as soon as an echo";
    }
    return text.empty() ? "nothing" : text;
}

std::string RepliesText(const std::vector<ScriptedPort::Reply>& replies) {
    std::string text;
    for (const ScriptedPort::Reply& reply : replies) text += (text.empty() ? "" : " / ") + ReplyText(reply);
    return text;
}

// What the master makes of the case: the status, and its requests on the wire.
std::string RunWrite(const WriteCase& test) {
    constexpr WORD kAttempts = 3;
    const CWireTime wire(9600);
    ScriptedPort port(test.replies, wire);
    CRtuMaster master(port);
    master.Opened(wire, false);
    master.SetTiming(100, kAttempts);
    const WORD values[] = {2760, 2761};
    const WORD status = test.single ? master.WriteSingleRegister(kNode, 1001, values[0], test.kind)
                                    : master.WriteMultipleRegisters(kNode, 1001, 2, values, test.kind);
    return std::to_string(status) + " after " + std::to_string(port.Sends()) +
           (port.Sends() == 1 ? " request" : " requests");
}

std::vector<WriteCase> WriteCases() {
    using enum ScriptedPort::Back;
    using pvn::comm::WriteKind;
    const ScriptedPort::Reply showsNoEcho{kAnswer}, showsEcho{kEcho, kAnswer};
    return {
        // A garbled answer on a line without echo: the drive may have carried the write out.
        {"a value, no echo: its answer garbled", true, WriteKind::kValue, {showsNoEcho, {kGarbledAnswer}, {kAnswer}}},
        {"a command word, no echo: its answer garbled", true, WriteKind::kCommand, {showsNoEcho, {kGarbledAnswer}}},
        // An answer that lost its first byte came garbled: never "not answered".
        {"a value, no echo: its answer without its first byte",
         true,
         WriteKind::kValue,
         {showsNoEcho, {kHeadlessAnswer}, {kAnswer}}},
        {"a command word, no echo: its answer without its first byte",
         true,
         WriteKind::kCommand,
         {showsNoEcho, {kHeadlessAnswer}}},
        {"a block of values: its answer without its first byte",
         false,
         WriteKind::kValue,
         {{kHeadlessAnswer}, {kAnswer}}},
        {"a block of values: its answer garbled", false, WriteKind::kValue, {{kGarbledAnswer}, {kAnswer}}},
        {"a block command: its answer garbled", false, WriteKind::kCommand, {{kGarbledAnswer}}},
        // Behind an echo the drive misses the first request: only the echo comes, as soon as an echo does.
        {"a value behind an echo: its first request lost",
         true,
         WriteKind::kValue,
         {showsEcho, {kEcho}, {kEcho, kAnswer}}},
        {"a Stop behind an echo: its first request lost",
         true,
         WriteKind::kStop,
         {showsEcho, {kEcho}, {kEcho, kAnswer}}},
        {"a value behind an echo: its answer garbled",
         true,
         WriteKind::kValue,
         {showsEcho, {kEcho, kGarbledAnswer}, {kEcho, kAnswer}}},
        // The line showed no echo; the drive is gone and an echo begins.
        {"a value, an echo that begins, the drive gone",
         true,
         WriteKind::kValue,
         {showsNoEcho, {kEcho}, {kEcho}, {kEcho}}},
        {"a value, every other request echoed, the drive gone",
         true,
         WriteKind::kValue,
         {showsNoEcho, {kEcho}, {}, {kEcho}}},
        // A link without wire time that nothing has shown yet answers as soon as an echo would come.
        {"a value, its answer as soon as an echo", true, WriteKind::kValue, {showsNoEcho, {kQuickAnswer}, {kAnswer}}},
        {"a Stop, its answer as soon as an echo",
         true,
         WriteKind::kStop,
         {showsNoEcho, {kQuickAnswer}, {kQuickAnswer}, {kQuickAnswer}}},
    };
}

// The rows of the document's write table: | a write | what comes back to each send | result |.
std::map<std::string, std::pair<std::string, std::string>> WriteRows() {
    return DocumentTableRows("| a write | what comes back to each send | result |");
}
}   // namespace

// The write rule, as the document's table says: a garbled answer sends a
// value again and leaves a command word not confirmed, never carried out
// twice; behind an echo a write the drive never heard goes out again; an echo
// that begins while the drive is gone makes no write done.
TEST(WireTable, EveryWriteGivesWhatTheDocumentSays) {
    const auto rows = WriteRows();
    ASSERT_FALSE(rows.empty()) << "no write table in " << PVN_WIRE_DOCUMENT;
    for (const WriteCase& test : WriteCases()) {
        SCOPED_TRACE(test.name);
        const std::string result = RunWrite(test);
        const auto row = rows.find(test.name);
        if (row == rows.end()) {
            ADD_FAILURE() << "missing row:\n| " << test.name << " | " << RepliesText(test.replies) << " | " << result
                          << " |";
            continue;
        }
        EXPECT_EQ(RepliesText(test.replies), row->second.first);
        EXPECT_EQ(result, row->second.second) << "the master makes another result of it";
    }
    EXPECT_EQ(WriteCases().size(), rows.size()) << "a row without a case";
}

// Behind an adapter that hands every byte back late (its latency timer), the
// echo comes later than a drive could answer: a value write whose first
// request the drive did not hear leaves only a copy that may be the echo or
// the answer. A read shows the drive holding another value, and the value
// goes out again: carried out once, and done. What comes back to each send:
// the read that shows the echo, the write (its echo only), the read back or
// the write again, the write again.
TEST(WireTable, BehindALateAdapterAValueWhoseFirstRequestWasLostIsCarriedOutOnceAndDone) {
    using enum ScriptedPort::Back;
    struct Case {
        long baud;
        Clock::duration latency;
    };
    const Case cases[] = {{9600, 1ms}, {115200, 1ms}, {9600, 16ms}, {115200, 16ms}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.baud << " baud, "
                                        << std::chrono::duration_cast<std::chrono::milliseconds>(test.latency).count()
                                        << " ms late");
        const CWireTime wire(test.baud);
        ScriptedPort port({{kEcho, kAnswer}, {kEcho}, {kEcho, kAnswer}, {kEcho, kAnswer}}, wire, test.latency);
        CRtuMaster master(port);
        master.Opened(wire, false);
        master.SetTiming(750, 4);
        EXPECT_EQ(pvn::comm::kOk, master.WriteSingleRegister(kNode, 1001, 2760, pvn::comm::WriteKind::kValue));
        EXPECT_EQ(1u, port.WritesCarried());
    }
}

// A drive that answers every request but three commands in a row, each of
// which the line lost the one answer of: a command goes out once where any
// other request goes out with every attempt, so each is one lost answer, and
// three of them are no silent drive. Three reads whose every attempt met
// nothing after them are, at once.
TEST(LineHealthOfWrites, CommandsThatLostTheirOneAnswerLoseNoDriveSilentReadsDo) {
    using enum ScriptedPort::Back;
    using namespace pvn::comm;
    constexpr WORD kAttempts = 2;
    constexpr DWORD kTimeOutMs = 300;
    const CWireTime wire(115200);
    // The read that shows no echo before the first single write, then nothing
    // for any send: the three commands' answers lost, then the drive gone.
    ScriptedPort port({{kAnswer}}, wire);
    CRtuMaster master(port);
    master.Opened(wire, false);
    master.SetTiming(kTimeOutMs, kAttempts);
    CLineHealth health([](WORD node) { return std::size_t{node}; });
    health.SetLostTime(CLineHealth::kLostAfterOperations * kAttempts * std::chrono::milliseconds(kTimeOutMs));
    // As the bus does: what the master makes of each operation goes to the line's health.
    const auto run = [&](auto operation) {
        const Clock::time_point began = port.Now();
        const WORD status = operation();
        health.NoteOperation(kNode, master.HealthStatus(status), began, port.Now(), master.TakeLateFrames());
        return status;
    };
    const auto command = [&] { return master.WriteSingleRegister(kNode, 1001, 2760, WriteKind::kCommand); };
    WORD value = 0;
    const auto read = [&] { return master.ReadHoldingRegisters(kNode, 1001, 1, &value); };

    EXPECT_EQ(kNotConfirmed, run(command)) << "the read before it answered, its own answer lost";
    for (int lost = 0; lost < 3; ++lost) {
        EXPECT_EQ(kNotConfirmed, run(command));
        EXPECT_FALSE(health.IsLost(kNode, port.Now())) << "after " << lost + 1 << " lost answers in a row";
    }
    for (int silent = 0; silent < 3; ++silent) EXPECT_EQ(kNoAnswer, run(read));
    EXPECT_TRUE(health.IsLost(kNode, port.Now())) << "three reads met nothing with every attempt";
    EXPECT_EQ(LineFault::kSilent, health.Fault(kNode, port.Now()));
}

// A link that carries answers sooner than a wire could (nothing has shown it
// yet) and a drive that garbles every answer: the garbled answer to a read
// with no request before it still waiting is that read's, no earlier
// answer that ran into it, and no late frame for the line's health (a drive
// behind its requests is given longer before it counts as lost). Where a
// read before it is still waiting, it may be that one's answer, late.
TEST(LineHealthOfWrites, AQuickGarbledAnswerIsALateFrameOnlyBehindARequestStillWaiting) {
    using enum ScriptedPort::Back;
    using namespace pvn::comm;
    struct Case {
        const char* name;
        std::vector<ScriptedPort::Reply> reads;   // what comes back to each read after the write
        std::size_t lateFrames;                   // met by the last read
    };
    const Case cases[] = {
        {"every read answered garbled", {{kQuickGarbledAnswer}, {kQuickGarbledAnswer}}, 0},
        {"behind a read that met nothing", {{}, {kQuickGarbledAnswer}}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const CWireTime wire(9600);
        // The read that shows no echo before the first single write, and the write's answer.
        std::vector<ScriptedPort::Reply> replies{{kAnswer}, {kAnswer}};
        replies.insert(replies.end(), test.reads.begin(), test.reads.end());
        ScriptedPort port(replies, wire);
        CRtuMaster master(port);
        master.Opened(wire, false);
        master.SetTiming(300, 1);
        ASSERT_EQ(kOk, master.WriteSingleRegister(kNode, 1001, 2760, WriteKind::kValue));
        ASSERT_EQ(CLineEcho::State::kNo, master.LineEcho());
        master.TakeLateFrames();
        WORD value = 0;
        for (std::size_t read = 0; read + 1 < test.reads.size(); ++read) {
            master.ReadHoldingRegisters(kNode, 1001, 1, &value);
            master.TakeLateFrames();
        }
        EXPECT_EQ(kBadCrc, master.ReadHoldingRegisters(kNode, 1001, 1, &value));
        EXPECT_EQ(test.lateFrames, master.TakeLateFrames().size());
    }
}

// Two reads show a line without an echo; then the adapter begins to echo at a
// write (it hears itself once the drive is unplugged) and hands the copy back
// as late as it hands back answers, later than a drive could answer. With no
// drive behind it, nothing is done: the copy is not the drive's word. With
// the drive there, its copy behind the echo is; and on a line that still does
// not echo, the drive's copy is taken at once, one request.
TEST(WireTable, AnEchoThatBeginsAtAWriteBehindALateAdapterIsNotTakenForTheDrive) {
    using enum ScriptedPort::Back;
    using pvn::comm::WriteKind;
    struct Line {
        long baud;
        Clock::duration latency;
    };
    struct Script {
        const char* name;
        ScriptedPort::Reply write;   // what comes back to every send of the write and after
        WORD status;
        std::size_t carried;
        std::size_t sends;   // the reads' two included; 0: not counted
    };
    const Line lines[] = {{9600, 16ms}, {19200, 16ms}, {115200, 16ms}, {115200, 1ms}};
    const Script scripts[] = {
        {"the drive gone", {kEcho}, pvn::comm::kNotConfirmed, 0, 0},
        {"the drive behind the echo", {kEcho, kAnswer}, pvn::comm::kOk, 1, 3},
        {"still no echo", {kAnswer}, pvn::comm::kOk, 1, 3},
    };
    for (const Line& line : lines) {
        for (const Script& script : scripts) {
            for (const WriteKind kind : {WriteKind::kValue, WriteKind::kCommand, WriteKind::kStop}) {
                SCOPED_TRACE(testing::Message()
                             << line.baud << " baud, "
                             << std::chrono::duration_cast<std::chrono::milliseconds>(line.latency).count()
                             << " ms late, " << script.name << ", "
                             << (kind == WriteKind::kValue     ? "a value"
                                 : kind == WriteKind::kCommand ? "a command word"
                                                               : "a Stop"));
                const CWireTime wire(line.baud);
                std::vector<ScriptedPort::Reply> replies{{kAnswer}, {kAnswer}};
                replies.resize(16, script.write);
                ScriptedPort port(replies, wire, line.latency);
                CRtuMaster master(port);
                master.Opened(wire, false);
                master.SetTiming(750, 4);
                WORD value = 0;
                ASSERT_EQ(pvn::comm::kOk, master.ReadHoldingRegisters(kNode, 1001, 1, &value));
                ASSERT_EQ(pvn::comm::kOk, master.ReadHoldingRegisters(kNode, 1001, 1, &value));
                ASSERT_EQ(CLineEcho::State::kNo, master.LineEcho());
                EXPECT_EQ(script.status, master.WriteSingleRegister(kNode, 1001, 2760, kind));
                EXPECT_EQ(script.carried, port.WritesCarried());
                if (script.sends != 0) EXPECT_EQ(script.sends, port.Sends());
            }
        }
    }
}

// How late the line hands bytes back is learnt from the quickest answer since
// the port opened: a busy spell that held the reads' answers back afterwards,
// or a drive slow to answer reads, must not make a write answered on time
// wait its answer time and a read. A drive that turns writes round sooner
// than any read pays that read once: its write's copy, shown its answer by
// the read, is the quickest answer from then on.
TEST(WireTable, AWriteAnsweredSoonerThanTheReadsBeforeItCostsNoMoreThanOnce) {
    using enum ScriptedPort::Back;
    using pvn::comm::WriteKind;
    struct Line {
        long baud;
        Clock::duration latency;
    };
    struct Script {
        const char* name;
        std::vector<ScriptedPort::Reply> reads;   // what comes back to the reads before the writes
        std::vector<std::size_t> sends;           // the sends counted after each write, reads included
    };
    const Line lines[] = {{9600, 1ms}, {115200, 1ms}, {115200, 8ms}};
    const std::vector<ScriptedPort::Reply> heldReads(9, {kHeldAnswer});
    std::vector<ScriptedPort::Reply> quickThenHeld{{kAnswer}};
    quickThenHeld.insert(quickThenHeld.end(), heldReads.begin(), heldReads.end());
    const Script scripts[] = {
        {"a quick read, then reads held back by a busy spell", quickThenHeld, {11, 12}},
        // The first write's read is held back too.
        {"a drive that answers reads later than writes", heldReads, {11, 12}},
    };
    for (const Line& line : lines) {
        for (const Script& script : scripts) {
            for (const WriteKind kind : {WriteKind::kValue, WriteKind::kCommand, WriteKind::kStop}) {
                SCOPED_TRACE(testing::Message()
                             << line.baud << " baud, "
                             << std::chrono::duration_cast<std::chrono::milliseconds>(line.latency).count()
                             << " ms late, " << script.name << ", "
                             << (kind == WriteKind::kValue     ? "a value"
                                 : kind == WriteKind::kCommand ? "a command word"
                                                               : "a Stop"));
                const CWireTime wire(line.baud);
                std::vector<ScriptedPort::Reply> replies = script.reads;
                const bool heldFirstWrite = script.reads.front() == ScriptedPort::Reply{kHeldAnswer};
                replies.push_back({kAnswer});
                if (heldFirstWrite) replies.push_back({kHeldAnswer});   // the read that shows the copy the drive's
                replies.push_back({kAnswer});
                ScriptedPort port(replies, wire, line.latency);
                CRtuMaster master(port);
                master.Opened(wire, false);
                master.SetTiming(750, 4);
                WORD value = 0;
                for (std::size_t read = 0; read < script.reads.size(); ++read)
                    ASSERT_EQ(pvn::comm::kOk, master.ReadHoldingRegisters(kNode, 1001, 1, &value));
                ASSERT_EQ(CLineEcho::State::kNo, master.LineEcho());
                for (std::size_t write = 0; write < script.sends.size(); ++write) {
                    EXPECT_EQ(pvn::comm::kOk,
                              master.WriteSingleRegister(kNode, 1001, static_cast<WORD>(2760 + write), kind));
                    EXPECT_EQ(script.sends[write], port.Sends()) << "after write " << write + 1;
                }
                EXPECT_EQ(script.sends.size(), port.WritesCarried());
            }
        }
    }
}
