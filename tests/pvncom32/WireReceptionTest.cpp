// What the master makes of each thing that may come back to a read, as the
// reception table of docs/wire-protocol.md says: the bytes, on a line that
// brings them on a clock of its own; and which copies of a single write count.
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
using wiretable::Hex;
using wiretable::kNode;
using wiretable::WithCrc;

namespace {
using namespace std::chrono_literals;

// What comes back to one read: pieces of bytes, a silence between each two.
struct ReceptionCase {
    std::string name;   // the table's first column
    std::vector<Bytes> pieces;
    std::string result;
};

// A line that brings the pieces, a silence of ten characters at 9600 baud
// apart, on a clock of its own.
class ScriptedLine : public ISerialInput {
public:
    explicit ScriptedLine(const std::vector<Bytes>& pieces) {
        Clock::time_point at = Clock::time_point{} + 1ms;
        for (const Bytes& piece : pieces) {
            for (BYTE byte : piece) m_line.Add(at, byte);
            at += 12ms;
        }
    }
    Clock::time_point Now() const override { return m_line.Now(); }
    bool WaitForInput(Clock::time_point until) override { return m_line.WaitForInput(until); }
    long Read(BYTE* buffer, std::size_t most) override { return m_line.Read(buffer, most); }

private:
    ByteArrivals m_line;
};

Bytes ReadRequest() { return WithCrc(CRtuFrames::ReadRequest(kNode, 1001, 1)); }

// A read, request 1, whose echo shows the reader that the line echoes.
void ShowTheLineEchoes(CAnswerReader& reader, COutstandingRequests& outstanding) {
    const Bytes read = ReadRequest();
    ScriptedLine readLine({read, WithCrc({kNode, 3, 2, 0x12, 0x34})});
    const COutstandingRequests::Attempt readAttempt{1, COutstandingRequests::HeadOf(read), readLine.Now()};
    outstanding.Sent(readAttempt);
    Bytes answer;
    ASSERT_EQ(pvn::comm::kOk, reader.Receive(readLine, read, readAttempt, readLine.Now(), {100ms, 50ms, 20ms, 30ms},
                                             CAnswerReader::Copies::Echo(), outstanding, answer));
    ASSERT_EQ(CLineEcho::State::kYes, reader.LineEcho());
}

std::vector<ReceptionCase> ReceptionCases() {
    const Bytes answer = WithCrc({kNode, 3, 2, 0x12, 0x34});
    const Bytes otherNode = WithCrc({kNode + 1, 3, 2, 0x12, 0x34});
    Bytes corrupted = answer;
    corrupted.back() ^= 0xFF;
    Bytes echoAndZero = ReadRequest();
    echoAndZero.push_back(0x00);
    return {
        {"its answer", {answer}, "0 = 0x1234"},
        {"the line's echo, then its answer", {ReadRequest(), answer}, "0 = 0x1234"},
        {"another node's answer, nothing more", {otherNode}, "1"},
        {"another node's answer, then its own", {otherNode, answer}, "0 = 0x1234"},
        {"0x00, a silence, its answer", {{0x00}, answer}, "0 = 0x1234"},
        {"0xFF, a silence, its answer", {{0xFF}, answer}, "0 = 0x1234"},
        {"two bytes of disturbance, a silence, its answer", {{0xFF, 0x00}, answer}, "0 = 0x1234"},
        {"the line's echo with 0x00 right after it, a silence, its answer", {echoAndZero, answer}, "0 = 0x1234"},
        {"its answer, corrupted", {corrupted}, "8"},
        {"its answer, its first byte lost", {Bytes(answer.begin() + 1, answer.end())}, "8"},
        {"its refusal: no such register", {WithCrc({kNode, 0x83, 2})}, "5"},
        {"an answer of two registers, nothing more", {WithCrc({kNode, 3, 4, 0x12, 0x34, 0xAB, 0xCD})}, "14"},
        {"nothing", {}, "1"},
    };
}

std::string LineText(const std::vector<Bytes>& pieces) {
    std::string text;
    for (const Bytes& piece : pieces) text += (text.empty() ? "" : " .. ") + Hex(piece);
    return text;
}

// What one read makes of the pieces, as the table writes it.
std::string Receive(const std::vector<Bytes>& pieces) {
    ScriptedLine line(pieces);
    CAnswerReader reader;
    COutstandingRequests outstanding;
    const Bytes request = ReadRequest();
    const COutstandingRequests::Attempt attempt{1, COutstandingRequests::HeadOf(request), line.Now()};
    outstanding.Sent(attempt);
    Bytes answer;
    WORD status = reader.Receive(line, request, attempt, line.Now(), {100ms, 50ms, 20ms, 30ms},
                                 CAnswerReader::Copies::Echo(), outstanding, answer);
    if (status == pvn::comm::kOk) status = CRtuFrames::Check(request, answer);
    WORD value = 0;
    if (status == pvn::comm::kOk) status = CRtuFrames::ReadValues(answer, 1, &value);
    if (status != pvn::comm::kOk) return std::to_string(status);
    char text[16];
    std::snprintf(text, sizeof(text), "0 = 0x%04X", value);
    return text;
}

// The rows of the document's reception table: | what comes | `line` | result |.
std::map<std::string, std::pair<std::string, std::string>> ReceptionRows() {
    return DocumentTableRows("| what comes | on the line | result |");
}
}   // namespace

// Each thing that may come back to a read, as the document's table says: the
// bytes, and what the master makes of them.
TEST(WireTable, EveryReceptionGivesWhatTheDocumentSays) {
    const auto rows = ReceptionRows();
    ASSERT_FALSE(rows.empty()) << "no reception table in " << PVN_WIRE_DOCUMENT;
    std::ifstream file(PVN_WIRE_DOCUMENT);
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, document.find("(`" + Hex(ReadRequest()) + "`)")) << "the read's request";
    for (const ReceptionCase& test : ReceptionCases()) {
        SCOPED_TRACE(test.name);
        const std::string line = test.pieces.empty() ? "-" : LineText(test.pieces);
        const auto row = rows.find(test.name);
        if (row == rows.end()) {
            ADD_FAILURE() << "missing row:\n| " << test.name << " | `" << line << "` | " << test.result << " |";
            continue;
        }
        EXPECT_EQ(line, row->second.first);
        EXPECT_EQ(test.result, row->second.second);
        EXPECT_EQ(test.result, Receive(test.pieces)) << "the reader makes another result of it";
    }
    EXPECT_EQ(ReceptionCases().size(), rows.size()) << "a row without a case";
}

// On a line known to echo, bytes that form no frame before the write's copy
// may be the write's echo, garbled, after which the next copy is the drive's
// answer. They are not where they are an earlier write's answer that came late
// with a bad CRC: the copy that follows is then the echo, and a write the drive
// has not answered yet is not done; its answer, the next copy, is still taken.
TEST(WireTable, AnEarlierWritesGarbledAnswerIsNoEchoOfTheNextWrite) {
    const Bytes earlier = WithCrc(CRtuFrames::WriteSingleRequest(kNode, 1001, 1530));
    const Bytes write = WithCrc(CRtuFrames::WriteSingleRequest(kNode, 1001, 2760));
    Bytes earlierGarbled = earlier;
    earlierGarbled.back() ^= 0xFF;
    Bytes writeGarbled = write;
    writeGarbled[write.size() / 2] ^= 0x5A;
    struct Case {
        const char* name;
        Bytes before;   // what comes before the write's copy
        int copies;     // of the write after it
        WORD status;
    };
    for (const Case& test :
         {Case{"the write's echo, garbled", writeGarbled, 1, pvn::comm::kOk},
          Case{"an earlier write's answer, late and garbled", earlierGarbled, 1, pvn::comm::kBadCrc},
          Case{"an earlier write's answer, then the echo and the answer", earlierGarbled, 2, pvn::comm::kOk}}) {
        SCOPED_TRACE(test.name);
        CAnswerReader reader;
        COutstandingRequests outstanding;
        Bytes answer;
        ASSERT_NO_FATAL_FAILURE(ShowTheLineEchoes(reader, outstanding));
        const COutstandingRequests::Attempt earlierAttempt{2, COutstandingRequests::HeadOf(earlier),
                                                           Clock::time_point{}};
        outstanding.Sent(earlierAttempt);

        std::vector<Bytes> pieces{test.before};
        for (int copy = 0; copy < test.copies; ++copy) pieces.push_back(write);
        ScriptedLine line(pieces);
        const COutstandingRequests::Attempt attempt{3, COutstandingRequests::HeadOf(write), line.Now()};
        outstanding.Sent(attempt);
        EXPECT_EQ(test.status, reader.Receive(line, write, attempt, line.Now(), {100ms, 50ms, 20ms, 30ms},
                                              CAnswerReader::Copies::AnswerAt(2), outstanding, answer));
    }
}

// A single write's second attempt on a line known to echo: its copy is the
// third since the first attempt went out. Neither a copy of the first attempt
// that came after its answer time, just before the second went out, nor the
// garbled remains of another request (of the write's length, but not the
// write with a byte or two spoiled) counts as a copy: the write is not done on
// the copies that follow them, echoes perhaps.
TEST(WireTable, ASingleWritesCopiesCountFromItsFirstSend) {
    const Bytes read = ReadRequest();
    const Bytes write = WithCrc(CRtuFrames::WriteSingleRequest(kNode, 1001, 2760));
    Bytes readGarbled = read;
    readGarbled[5] ^= 0x03;
    const Clock::time_point firstSent = Clock::time_point{} + 1ms;
    struct Case {
        const char* name;
        std::vector<Bytes> pieces;   // from the first attempt's send on, 12 ms apart
        Clock::time_point sent;      // the second attempt
        WORD status;
    };
    for (const Case& test : {
             Case{"the first attempt's copy, then the second's", {write, write}, firstSent + 4ms, pvn::comm::kNoAnswer},
             Case{"another request's garbled echo, then both attempts' copies",
                  {readGarbled, write, write},
                  firstSent,
                  pvn::comm::kNoAnswer},
             Case{"both attempts' copies and the drive's", {write, write, write}, firstSent + 4ms, pvn::comm::kOk},
         }) {
        SCOPED_TRACE(test.name);
        CAnswerReader reader;
        COutstandingRequests outstanding;
        Bytes answer;
        ASSERT_NO_FATAL_FAILURE(ShowTheLineEchoes(reader, outstanding));

        ScriptedLine line(test.pieces);
        outstanding.Sent({2, COutstandingRequests::HeadOf(write), firstSent});
        const COutstandingRequests::Attempt second{2, COutstandingRequests::HeadOf(write), test.sent};
        outstanding.Sent(second);
        CAnswerReader::Copies copies = CAnswerReader::Copies::AnswerAt(3);
        copies.since = firstSent;
        EXPECT_EQ(test.status, reader.Receive(line, write, second, test.sent, {100ms, 50ms, 20ms, 30ms}, copies,
                                              outstanding, answer));
    }
}

namespace {
// A port whose every answer to a read comes all at once (an adapter's burst)
// so long after the request was handed over: the answer as the script says.
class BurstPort : public ILinePort {
public:
    BurstPort(Bytes answer, Clock::duration after) : m_answer(std::move(answer)), m_after(after) {
        m_line.MoveTo(Clock::time_point{} + 1s);
    }
    Clock::time_point Now() const override { return m_line.Now(); }
    bool WaitForInput(Clock::time_point until) override { return m_line.WaitForInput(until); }
    long Read(BYTE* buffer, std::size_t most) override { return m_line.Read(buffer, most); }
    WORD Send(const std::vector<BYTE>&) override {
        if (m_sends++ == 0)
            for (const BYTE byte : m_answer) m_line.Add(Now() + m_after, byte);
        return pvn::comm::kOk;
    }
    void SleepUntil(Clock::time_point moment) override { m_line.MoveTo(moment); }
    bool IsOpen() const override { return true; }
    void Close() override {}

private:
    Bytes m_answer;
    Clock::duration m_after;
    ByteArrivals m_line;
    int m_sends = 0;
};
}   // namespace

// The first answer after a port opens, to a read of two registers at 9600
// baud, whole 15.8 ms after the request went out: sooner than a drive on a
// wire could have answered, as a link without wire time answers. Without its
// first byte it is of the request's length, but unlike the request: an answer
// that came garbled, not the line's echo. The echo with a byte spoiled, as
// soon, is the echo, and the drive's silence after it no answer.
TEST(WireTable, TheFirstAnswerThatLostItsFirstByteCameGarbled) {
    const Bytes request = WithCrc(CRtuFrames::ReadRequest(kNode, 1001, 2));
    const Bytes answer = WithCrc({kNode, 3, 4, 0x12, 0x34, 0xAB, 0xCD});
    Bytes spoiledEcho = request;
    spoiledEcho[4] ^= 0x10;
    struct Case {
        const char* name;
        Bytes bytes;
        WORD status;
    };
    for (const Case& test :
         {Case{"the answer without its first byte", Bytes(answer.begin() + 1, answer.end()), pvn::comm::kBadCrc},
          Case{"the echo, a byte spoiled", spoiledEcho, pvn::comm::kNoAnswer}}) {
        SCOPED_TRACE(test.name);
        const CWireTime wire(9600);
        BurstPort port(test.bytes, std::chrono::microseconds(15800));
        CRtuMaster master(port);
        master.Opened(wire, false);
        master.SetTiming(100, 1);
        WORD values[2] = {};
        EXPECT_EQ(test.status, master.ReadHoldingRegisters(kNode, 1001, 2, values));
    }
}
