// Every message on the wire, byte for byte, against the tables in
// docs/wire-protocol.md; and what the master makes of what comes back. The library and the simulator share the service
// codec, so a round trip passes even for a swapped field or a wrong code; the table is what a drive's engineer checks.
// Each case builds its request with the library's encoder and its answer with the drive's (the simulator's for the
// register functions), compares both frames with the table's, and has the
// library read the table's answer back to the case's values.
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

namespace {
using Bytes = std::vector<BYTE>;
namespace pl = pvn::pl;
namespace sap = pvn::sap;

constexpr BYTE kNode = 2;
constexpr BYTE kConnection = 7;

struct WireCase {
    std::string name;   // the table's first column
    Bytes request;      // whole frames, CRC included
    Bytes answer;
    // The library reads the answer frame back to the case's values.
    std::function<bool(const Bytes&)> readBack;
};

Bytes WithCrc(Bytes frame) {
    CModbusCrc::Append(frame);
    return frame;
}

Bytes ServiceFrame(BYTE function, const Bytes& payload) { return WithCrc(CUserFrame::Build(kNode, function, payload)); }

Bytes PayloadOf(const Bytes& frame) {
    if (frame.size() < CUserFrame::kHeaderBytes + CUserFrame::kCrcBytes) return {};
    return Bytes(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - CUserFrame::kCrcBytes);
}

template <class Op>
WireCase PanelLink(std::string name, const typename Op::Request& request, const typename Op::Answer& answer,
                   WORD status = 0, BYTE events = 0) {
    Bytes payload;
    EXPECT_TRUE(CServiceCodec::EncodePanelLinkRequest<Op>(request, payload)) << name;
    const Bytes answerPayload = CServiceCodec::EncodePanelLinkAnswer(status, events, answer);
    return {std::move(name), ServiceFrame(pvn::wire::kPanelLinkFunction, payload),
            ServiceFrame(pvn::wire::kPanelLinkFunction, answerPayload), [=](const Bytes& frame) {
                typename Op::Answer decoded;
                BYTE decodedEvents = 0;
                return CServiceCodec::DecodePanelLinkAnswer<Op>(PayloadOf(frame), decoded, decodedEvents) == status &&
                       decodedEvents == events &&
                       CServiceCodec::EncodePanelLinkAnswer(status, events, decoded) == answerPayload;
            }};
}

template <class Op>
WireCase Sap(std::string name, const typename Op::Request& request, const typename Op::Answer& answer, WORD status = 0,
             BYTE connection = kConnection) {
    Bytes payload;
    EXPECT_TRUE(CServiceCodec::EncodeSapRequest<Op>(request, connection, payload)) << name;
    const Bytes answerPayload = CServiceCodec::EncodeSapAnswer(status, answer);
    return {std::move(name), ServiceFrame(pvn::wire::kSapFunction, payload),
            ServiceFrame(pvn::wire::kSapFunction, answerPayload), [=](const Bytes& frame) {
                typename Op::Answer decoded;
                return CServiceCodec::DecodeSapAnswer<Op>(PayloadOf(frame), decoded) == status &&
                       CServiceCodec::EncodeSapAnswer(status, decoded) == answerPayload;
            }};
}

// A request on a connection of its own: the wrapped request, and the answer
// with the new connection's number after its status.
template <class Op>
WireCase OnOwnConnection(std::string name, const typename Op::Request& request, const typename Op::Answer& answer,
                         BYTE connection) {
    Bytes inner, payload;
    EXPECT_TRUE(CServiceCodec::EncodeSapRequest<Op>(request, 0, inner)) << name;
    EXPECT_TRUE(sap::WrapOnOwnConnection(inner, payload)) << name;
    const Bytes innerAnswer = CServiceCodec::EncodeSapAnswer(0, answer);
    Bytes answerPayload = innerAnswer;
    answerPayload.insert(answerPayload.begin() + pvn::wire::kSapAnswerHeader, connection);
    return {std::move(name), ServiceFrame(pvn::wire::kSapFunction, payload),
            ServiceFrame(pvn::wire::kSapFunction, answerPayload), [=](const Bytes& frame) {
                Bytes unwrapped = PayloadOf(frame);
                BYTE session = 0;
                typename Op::Answer decoded;
                return sap::UnwrapOwnConnectionAnswer(unwrapped, session) && session == connection &&
                       CServiceCodec::DecodeSapAnswer<Op>(unwrapped, decoded) == 0 &&
                       CServiceCodec::EncodeSapAnswer(0, decoded) == innerAnswer;
            }};
}

// A register function: the library's request, the simulated drive's answer
// (node and CRC added as on the line), the library's check of it.
WireCase Register(std::string name, const Bytes& request, CSimulatedDrive& drive,
                  std::function<bool(const Bytes& request, const Bytes& answer)> readBack) {
    CFunctionTable table;
    CRegisterFunctions::AddTo(table);
    const Bytes pdu(request.begin() + 1, request.end());
    Bytes answer{kNode};
    const Bytes answerPdu = table.Find(request[1])->handler(drive, pdu);
    answer.insert(answer.end(), answerPdu.begin(), answerPdu.end());
    return {std::move(name), WithCrc(request), WithCrc(answer),
            [request, readBack](const Bytes& frame) { return readBack(request, frame); }};
}

std::vector<WireCase> Cases() {
    CRegisterMap registers;
    registers.Define(1001, {0x1234, 0, 0xFFFF, true});
    registers.Define(1002, {0xABCD, 0, 0xFFFF, true});
    CSimulatedDrive drive(kNode, 1, registers);
    const WORD values[] = {0x0102, 0x0304};
    const auto readsValues = [](WORD count, std::vector<WORD> expected) {
        return [count, expected](const Bytes& request, const Bytes& answer) {
            std::vector<WORD> read(count);
            return CRtuFrames::Check(request, answer) == pvn::comm::kOk &&
                   CRtuFrames::ReadValues(answer, count, read.data()) == pvn::comm::kOk && read == expected;
        };
    };
    const auto echoes = [](const Bytes& request, const Bytes& answer) {
        return CRtuFrames::Check(request, answer) == pvn::comm::kOk && CRtuFrames::IsEchoOf(request, answer);
    };
    const auto refuses = [](WORD status) {
        return [status](const Bytes& request, const Bytes& answer) {
            return CRtuFrames::Check(request, answer) == status;
        };
    };

    std::vector<WireCase> cases;
    cases.push_back(Register("03 read registers 1001-1002 = 0x1234, 0xABCD", CRtuFrames::ReadRequest(kNode, 1001, 2),
                             drive, readsValues(2, {0x1234, 0xABCD})));
    cases.push_back(Register("03 read register 999: refused, no such register (exception 2)",
                             CRtuFrames::ReadRequest(kNode, 999, 1), drive, refuses(pvn::comm::kIllegalAddress)));
    cases.push_back(Register("06 write register 1001 = 0x00FF", CRtuFrames::WriteSingleRequest(kNode, 1001, 0x00FF),
                             drive, echoes));
    cases.push_back(Register("10 write registers 1001-1002 = 0x0102, 0x0304",
                             CRtuFrames::WriteMultipleRequest(kNode, 1001, 2, values), drive, echoes));

    cases.push_back(PanelLink<pl::ReadParameterValue>("41 01 read value 200.3 = 0x42C80000", {200, 3}, {0x42C80000}));
    cases.push_back(PanelLink<pl::ReadParameterValue>("41 01 read value 10.1: no parameter (17), one event", {10, 1},
                                                      {}, 17, 1));
    cases.push_back(PanelLink<pl::StoreParameterValue>("41 02 store 200.3 = 0x42C80000", {200, 3, 0x42C80000},
                                                       {0x42C80000}));
    cases.push_back(PanelLink<pl::WriteOperationalValue>("41 03 write operational 1.4 = 500", {1, 4, 500}, {}));
    cases.push_back(PanelLink<pl::ReadParameterInfo1>(
        "41 04 info 1 of 1.2: type 8, format 1, 1.0, SPEED, rpm, next index 3", {1, 2},
        {8, 1, 0x3F800000, CString(L"SPEED"), CString(L"rpm"), true, 0, 3}));
    cases.push_back(PanelLink<pl::ReadParameterInfo2>("41 05 info 2 of 1.2: 0 to 30000 rpm", {1, 2},
                                                      {0, 30000, CString(L"rpm")}));
    cases.push_back(PanelLink<pl::ReadParameterInfo3>("41 06 info 3 of 10.1, value 2 = REV", {10, 1, 2}, {CString(L"REV")}));
    cases.push_back(PanelLink<pl::InitListGroups>("41 07 prepare the parameter group list", {1}, {}));
    cases.push_back(PanelLink<pl::ReadGroupListSegment>("41 08 group list segment 1 = 1, 2, 10, no more", {1},
                                                        {false, {1, 2, 10}}));
    cases.push_back(PanelLink<pl::ReadGroupInfo>("41 09 group 10: indexes 1-5, DRIVE", {10}, {5, 1, CString(L"DRIVE")}));
    cases.push_back(PanelLink<pl::ChangeControlMode>("41 0A take tool control: mode 1", {1}, {1}));
    cases.push_back(PanelLink<pl::RequestWatchDog>("41 0B watchdog", {}, {}));
    cases.push_back(PanelLink<pl::ReadFaultText>("41 0C fault text = OVERCURRENT, code 1", {}, {CString(L"OVERCURRENT"), 1}));
    cases.push_back(PanelLink<pl::ReadEvent>("41 0D event = kind 2, FAULT", {}, {2, CString(L"FAULT")}));
    cases.push_back(PanelLink<pl::ReadIdentity>("41 0E scan texts = MVR936, ASLD7110", {},
                                                {CString(L"MVR936"), CString(L"ASLD7110"), CString(), CString()}));

    cases.push_back(Sap<sap::Connect>("42 01/01 connect = connection 7", {}, {kConnection}, 0, 0));
    cases.push_back(Sap<sap::Disconnect>("42 01/02 disconnect", {}, {}));
    cases.push_back(Sap<sap::ReadSAPVersion>("42 01/03 SAP version = 101", {}, {101}));
    cases.push_back(Sap<sap::WriteSAPVersion>("42 01/04 SAP version := 101", {101}, {}));
    cases.push_back(Sap<sap::ReadTextAndLanguageSupport>("42 01/05 texts and language = 0x0102", {}, {0x0102}));
    cases.push_back(Sap<sap::ReadSWVersion>("42 02/01 software version = 2410", {}, {CString(L"2410")}));
    cases.push_back(Sap<sap::ReadDriveType>("42 02/02 drive type = 876", {}, {CString(L"876")}));
    cases.push_back(Sap<sap::ReadDriveModel>("42 02/03 drive model = MVR876", {}, {CString(L"MVR876")}));
    cases.push_back(Sap<sap::ReadDriveStatusWord>("42 02/04 status word = 0x00000204", {}, {0x0204}));
    cases.push_back(Sap<sap::WriteControlWord>("42 02/05 control word := 0x0000047F", {0x047F}, {}));
    cases.push_back(Sap<sap::WriteParameterSystemCommand>("42 02/06 parameter system command 1", {1}, {}));
    cases.push_back(Sap<sap::SpecialReferenceMessage>(
        "42 02/07 reference: command 0x0102, 25000, -2 = status 0x0204, 25000, 0, 50000", {0x0102, 25000, -2},
        {0x0204, 25000, 0, 50000}));
    cases.push_back(OnOwnConnection<sap::SpecialReferenceMessage>(
        "42 01/06 reference on a connection of its own: command 0x0410 = connection 8, status 0x0201, 0, 0, 50000",
        {0x0410, 0, 0}, {0x0201, 0, 0, 50000}, 8));
    cases.push_back(Sap<sap::ReadActiveFaultCode>("42 02/08 active fault = 16", {}, {16}));
    cases.push_back(Sap<sap::ReadAlarm>("42 02/09 alarm = 2001", {}, {2001}));
    cases.push_back(Sap<sap::ReadAlarm>("42 02/09 alarm: none (0x901B)", {}, {}, 0x901B));
    cases.push_back(Sap<sap::ReadNotice>("42 02/0A notice (flag 1) = 3", {true}, {3}));
    cases.push_back(Sap<sap::ReadNotices>("42 02/0B notices (flag 0) = 3, 4", {false}, {{3, 4}}));
    cases.push_back(Sap<sap::WriteNoticeSAPVersion100>("42 02/0C notice 3, code 1 (version 100)", {true, 3, 1}, {}));
    cases.push_back(Sap<sap::WriteNoticeSAPVersion101>("42 02/0D notice 3, code 1, further 5 (version 101)",
                                                       {true, 3, 1, 5}, {}));
    cases.push_back(Sap<sap::ReadSpecialParameterMessageForTool>(
        "42 03/01 parameter after 1.0 = 1.1, format 0, unit 3, 0-30000, 1500", {1, 0}, {1, 1, 0, 3, 0, 30000, 1500}));
    cases.push_back(Sap<sap::ReadParameterStatusWord>("42 03/02 status of 1.1 = 0x0001", {1, 1}, {0x0001}));
    cases.push_back(Sap<sap::ReadValueOfTheParameter>("42 03/03 value of 1.1 = 1500", {1, 1}, {1500}));
    cases.push_back(Sap<sap::ReadValueOfTheParameter>("42 03/03 value of 99.1: no such parameter (0x9004)", {99, 1},
                                                      {}, 0x9004));
    cases.push_back(Sap<sap::WriteValueOfTheParameter>("42 03/04 value of 12.2 := 125", {12, 2, 125}, {}));
    cases.push_back(Sap<sap::ReadNextAndPreviousValue>("42 03/05 neighbours of 125 in 12.2 = 124, 126", {12, 2, 125},
                                                       {124, 126}));
    cases.push_back(Sap<sap::ReadParameterName>("42 03/06 name of 1.1 = SPEED", {1, 1}, {0, CString(L"SPEED")}));
    cases.push_back(Sap<sap::ReadUnitInText>("42 03/07 unit 3 of 1.1 = rpm", {1, 1, 3}, {0, CString(L"rpm")}));
    cases.push_back(Sap<sap::ReadNextAndPreviousTextValues>(
        "42 03/08 two value texts of 10.1 upwards from -1 = 0 FWD, 1 REV", {10, 1, 2, 2, 0xFFFF},
        {{{0, CString(L"FWD")}, {1, CString(L"REV")}}}));
    cases.push_back(Sap<sap::ReadParameterDownUploadFileIndexes>(
        "42 03/09 file indexes = version 1, storage 3, 1 file 0x0101, 65536 bytes, blocks of 192", {},
        {1, 3, 1, {0x0101}, 65536, 192}));
    cases.push_back(Sap<sap::ReadTheExceptionAmountsOfDownload>("42 03/0A download exception amounts = 0x0102", {},
                                                                {{0x0102}}));
    cases.push_back(Sap<sap::ReadNextAndPreviousExceptionInDownload>(
        "42 03/0B download exceptions of kind 1 from the start = 12.2, 12.3", {0, 1, 2}, {0x0C02, 1, 0x0C03, 1}));
    cases.push_back(Sap<sap::ReadSpecialDownloadExceptionParameterMessage>(
        "42 03/0C download exception 12.2 = drive 50, status 1, file 125, format 1, unit 3", {12, 2},
        {50, 1, 125, 1, 3}));
    cases.push_back(Sap<sap::ReadParameterMaximumAndMinimum>("42 03/0D limits of 12.2 = 0-5000", {12, 2}, {0, 5000}));
    cases.push_back(Sap<sap::ReadNextAndPreviousGroup>("42 04/01 groups around 12 = present, 11, 10, 13, 14", {12},
                                                       {0, 11, 10, 13, 14}));
    cases.push_back(Sap<sap::ReadNameOfTheGroup>("42 04/02 name of group 12 = CONSTANT SPEEDS", {12},
                                                 {0, CString(L"CONSTANT SPEEDS")}));
    cases.push_back(Sap<sap::ReadFaultText>("42 05/01 fault text 16 = EARTH FAULT", {16}, {0, CString(L"EARTH FAULT")}));
    cases.push_back(Sap<sap::ReadAlarmText>("42 05/02 alarm text 2001 = OVERCURRENT", {2001},
                                            {0, CString(L"OVERCURRENT")}));
    cases.push_back(Sap<sap::ReadFaultInformationOne>("42 06/01 newest fault, item 0 = code 16", {0, 0}, {{0x00, 0x10}}));
    cases.push_back(Sap<sap::ReagLongDisplayMessage>("42 07/01 display = fault 16, value 0, text F, attribute 0", {},
                                                     {1, {16}, {0}, {'F'}, {0}}));
    cases.push_back(Sap<sap::WriteCommunicationSpeed>("42 08/01 channel 1 speed := 19200", {1, 19200}, {}));
    cases.push_back(Sap<sap::OpenFileForReading>("42 09/01 open storage 3 file 1 type 1 = 1024 bytes", {3, 1, 1}, {1024}));
    cases.push_back(Sap<sap::ReadFileBlock>("42 09/02 read 4 bytes at 0 = 01 02 03 04", {0, 4}, {{1, 2, 3, 4}}));
    cases.push_back(Sap<sap::OpenFileForWriting>("42 09/03 open storage 3 file 1 type 1 for 1024 bytes", {3, 1, 1, 1024},
                                                 {}));
    cases.push_back(Sap<sap::WriteFileBlock>("42 09/04 write 01 02 03 04 at 0", {0, {1, 2, 3, 4}}, {}));
    cases.push_back(Sap<sap::FinishFileTransfer>("42 09/05 finish, CRC-32 0xCBF43926", {0xCBF43926}, {}));
    cases.push_back(Sap<sap::AbortFileTransfer>("42 09/06 abort", {}, {}));
    cases.push_back(
        Sap<sap::ReadTransferState>("42 09/07 transfer state = writing, 384 bytes received, none ended since the open",
                                    {}, {sap::kWritingFile, 384, 0x9009}));
    return cases;
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    static const char kDigits[] = "0123456789ABCDEF";
    for (BYTE b : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

Bytes FromHex(const std::string& text) {
    Bytes bytes;
    std::istringstream words(text);
    for (std::string word; words >> word;) bytes.push_back(static_cast<BYTE>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// The rows of the document's byte table: | name | `request` | `answer` |.
std::map<std::string, std::pair<Bytes, Bytes>> DocumentRows() {
    std::ifstream file(PVN_WIRE_DOCUMENT);
    std::map<std::string, std::pair<Bytes, Bytes>> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("## ", 0) == 0) inTable = line == "## Every message, byte for byte";
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream stream(line.substr(1));
        for (std::string cell; std::getline(stream, cell, '|');) {
            const auto first = cell.find_first_not_of(" `"), last = cell.find_last_not_of(" `");
            cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        if (cells.size() < 3 || cells[1].empty() || cells[1].find_first_not_of("0123456789ABCDEF ") != std::string::npos)
            continue;
        rows[cells[0]] = {FromHex(cells[1]), FromHex(cells[2])};
    }
    return rows;
}
} // namespace

TEST(WireTable, EveryMessageMatchesTheDocumentByteForByte) {
    const std::map<std::string, std::pair<Bytes, Bytes>> rows = DocumentRows();
    ASSERT_FALSE(rows.empty()) << "no byte table in " << PVN_WIRE_DOCUMENT;
    std::set<std::string> covered;
    for (const WireCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        covered.insert(test.name);
        const auto row = rows.find(test.name);
        if (row == rows.end()) {
            ADD_FAILURE() << "missing row:\n| " << test.name << " | `" << Hex(test.request) << "` | `"
                          << Hex(test.answer) << "` |";
            continue;
        }
        EXPECT_EQ(Hex(row->second.first), Hex(test.request)) << "request";
        EXPECT_EQ(Hex(row->second.second), Hex(test.answer)) << "answer";
        EXPECT_TRUE(test.readBack(row->second.second)) << "the library reads the document's answer otherwise";
    }
    for (const auto& [name, frames] : rows) EXPECT_TRUE(covered.count(name)) << "a row without a case: " << name;
}

namespace {
using namespace std::chrono_literals;
using Clock = ISerialInput::Clock;

// What comes back to one read: pieces of bytes, a silence between each two.
struct ReceptionCase {
    std::string name;   // the table's first column
    std::vector<Bytes> pieces;
    std::string result;
};

// Bytes that arrive at given moments of a clock that moves only by waiting:
// what the scripted line and the scripted port read from.
class ByteArrivals {
public:
    Clock::time_point Now() const { return m_now; }
    void MoveTo(Clock::time_point moment) { m_now = std::max(m_now, moment); }
    // The moment the next byte comes after those already scheduled, not before first.
    Clock::time_point After(Clock::time_point first) const {
        return m_arrivals.empty() ? first : std::max(first, m_arrivals.back().first);
    }
    void Add(Clock::time_point at, BYTE byte) { m_arrivals.emplace_back(at, byte); }
    bool WaitForInput(Clock::time_point until) {
        if (m_next < m_arrivals.size() && m_arrivals[m_next].first <= std::max(until, m_now)) {
            MoveTo(m_arrivals[m_next].first);
            return true;
        }
        MoveTo(until);
        return false;
    }
    long Read(BYTE* buffer, std::size_t most) {
        long got = 0;
        while (m_next < m_arrivals.size() && m_arrivals[m_next].first <= m_now && static_cast<std::size_t>(got) < most)
            buffer[got++] = m_arrivals[m_next++].second;
        return got;
    }

private:
    std::vector<std::pair<Clock::time_point, BYTE>> m_arrivals;
    std::size_t m_next = 0;
    Clock::time_point m_now{};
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

// The rows of one of the document's tables, found by its header line: the
// first cell names a row, the next two say what comes and what results
// (without the code quotes around them).
std::map<std::string, std::pair<std::string, std::string>> DocumentTableRows(const std::string& header) {
    std::ifstream file(PVN_WIRE_DOCUMENT);
    std::map<std::string, std::pair<std::string, std::string>> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        if (line == header) inTable = true;
        else if (line.rfind("|", 0) != 0) inTable = false;
        if (!inTable || line == header) continue;
        std::vector<std::string> cells;
        std::istringstream stream(line.substr(1));
        for (std::string cell; std::getline(stream, cell, '|');) {
            const auto first = cell.find_first_not_of(" `"), last = cell.find_last_not_of(" `");
            cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        if (cells.size() >= 3 && cells[0].rfind("---", 0) != 0) rows[cells[0]] = {cells[1], cells[2]};
    }
    return rows;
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
// A line that hands back to each request the master sends what its script
// says, on a clock of its own: the line's echo as the request goes out, the
// drive's answer once it could have answered, garbled or not, or nothing.
class ScriptedPort : public ILinePort {
public:
    enum class Back { kEcho, kAnswer, kGarbledAnswer, kHeadlessAnswer };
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
            if (frame[1] == CRtuFrames::kWriteSingleFunction) ++m_writesCarried;
            Bytes answer = AnswerTo(frame);
            if (back == Back::kGarbledAnswer) answer.back() ^= 0xFF;
            if (back == Back::kHeadlessAnswer) answer.erase(answer.begin());
            Arrive(answer, Now() + m_wire.Frame(frame.size()) + m_wire.FrameGap() + m_wire.Characters(1));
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
    static Bytes AnswerTo(const Bytes& frame) {
        if (frame[1] == CRtuFrames::kReadFunction) return WithCrc({frame[0], frame[1], 2, 0x12, 0x34});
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
        text += back == ScriptedPort::Back::kEcho            ? "echo"
                : back == ScriptedPort::Back::kAnswer        ? "answer"
                : back == ScriptedPort::Back::kGarbledAnswer ? "answer garbled"
                                                             : "answer without its first byte";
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

namespace {
// A drive that answers every request late (a slow gateway, a drive busy with
// its own work), in turn: it takes each request up `delay` after the request
// was on the wire, plus up to `spread` more (seeded), or once its answer
// before is out, and carries it out then. The line is shared: a request sent while the drive
// talks collides with its answer, which comes garbled, and is not heard. The
// adapter of an echoing line hands each request back as it goes out.
// Registers: a value in any, kMoving one the drive moves itself.
class LateDrivePort : public ILinePort {
public:
    static constexpr WORD kMoving = 1010;
    static constexpr auto kMoveStep = 20ms;

    LateDrivePort(const CWireTime& wire, Clock::duration delay, Clock::duration spread, bool echoes)
        : m_wire(wire), m_delay(delay), m_spread(spread), m_echoes(echoes) {}

    Clock::time_point Now() const override { return m_now; }
    bool WaitForInput(Clock::time_point until) override {
        if (m_next < m_arrivals.size() && m_arrivals[m_next].first <= std::max(until, m_now)) {
            m_now = std::max(m_now, m_arrivals[m_next].first);
            return true;
        }
        m_now = std::max(m_now, until);
        return false;
    }
    long Read(BYTE* buffer, std::size_t most) override {
        long got = 0;
        while (m_next < m_arrivals.size() && m_arrivals[m_next].first <= m_now && static_cast<std::size_t>(got) < most)
            buffer[got++] = m_arrivals[m_next++].second;
        return got;
    }
    WORD Send(const std::vector<BYTE>& request) override {
        const Bytes frame = WithCrc(request);
        const Clock::time_point ends = m_now + m_wire.Frame(frame.size());
        // The drive's answers on the wire meanwhile collide with the request.
        bool collided = false;
        for (auto& [at, byte] : m_arrivals) {
            if (at <= m_now || at > ends + m_wire.Characters(1) || !m_fromDrive.count(at)) continue;
            byte ^= 0x5A;
            collided = true;
        }
        ++m_sends;
        if (m_echoes) Arrive(frame, m_now + m_wire.Characters(1), false);
        if (!collided && frame[0] == kNode) Hear(frame, ends);
        return pvn::comm::kOk;
    }
    void SleepUntil(Clock::time_point moment) override { m_now = std::max(m_now, moment); }
    bool IsOpen() const override { return true; }
    void Close() override {}

    // The moments the drive carried out a write of the value to the register.
    std::vector<Clock::time_point> Carried(WORD reg, WORD value) const {
        const auto found = m_carried.find({reg, value});
        return found == m_carried.end() ? std::vector<Clock::time_point>{} : found->second;
    }
    // The value the register held at the moment.
    WORD ValueAt(WORD reg, Clock::time_point at) const {
        if (reg == kMoving) return static_cast<WORD>((at - Clock::time_point{}) / kMoveStep);
        WORD value = 0;
        const auto found = m_history.find(reg);
        if (found == m_history.end()) return value;
        for (const auto& [when, held] : found->second)
            if (when <= at) value = held;
        return value;
    }
    // Whether the register held the value at some moment within [from, to].
    bool HeldWithin(WORD reg, WORD value, Clock::time_point from, Clock::time_point to) const {
        if (reg == kMoving) return value >= ValueAt(reg, from) && value <= ValueAt(reg, to);
        if (ValueAt(reg, from) == value) return true;
        const auto found = m_history.find(reg);
        if (found == m_history.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(), [&](const auto& change) {
            return change.first >= from && change.first <= to && change.second == value;
        });
    }
    std::size_t Sends() const { return m_sends; }

private:
    void Hear(const Bytes& frame, Clock::time_point heard) {
        const Clock::duration extra =
            m_spread.count() > 0 ? Clock::duration(m_random() % m_spread.count()) : Clock::duration{};
        const Clock::time_point start = std::max(heard + m_delay + extra, m_freeAt + m_wire.FrameGap());
        const WORD reg = static_cast<WORD>(frame[2] << 8 | frame[3]);
        const WORD word = static_cast<WORD>(frame[4] << 8 | frame[5]);
        Bytes answer;
        if (frame[1] == CRtuFrames::kReadFunction) {
            answer = {kNode, frame[1], static_cast<BYTE>(2 * word)};
            for (WORD at = 0; at < word; ++at) {
                const WORD value = ValueAt(static_cast<WORD>(reg + at), start);
                answer.push_back(static_cast<BYTE>(value >> 8));
                answer.push_back(static_cast<BYTE>(value & 0xFF));
            }
            answer = WithCrc(answer);
        } else if (frame[1] == CRtuFrames::kProbeFunction) {
            answer = WithCrc({kNode, frame[1], 2, 0, 0});
        } else if (frame[1] == CRtuFrames::kWriteSingleFunction) {
            m_history[reg].emplace_back(start, word);
            m_carried[{reg, word}].push_back(start);
            answer = frame;
        } else {
            return;
        }
        Arrive(answer, start + m_wire.Characters(1), true);
        m_freeAt = start + m_wire.Frame(answer.size());
    }
    void Arrive(const Bytes& bytes, Clock::time_point first, bool fromDrive) {
        Clock::time_point at = first;
        for (const BYTE byte : bytes) {
            const auto place =
                std::upper_bound(m_arrivals.begin() + static_cast<std::ptrdiff_t>(m_next), m_arrivals.end(), at,
                                 [](Clock::time_point moment, const auto& arrival) { return moment < arrival.first; });
            m_arrivals.insert(place, {at, byte});
            if (fromDrive) m_fromDrive.insert(at);
            at += m_wire.Characters(1);
        }
    }

    CWireTime m_wire;
    Clock::duration m_delay;
    Clock::duration m_spread;
    bool m_echoes;
    std::mt19937_64 m_random{1};
    Clock::time_point m_now = Clock::time_point{} + 1s;
    std::vector<std::pair<Clock::time_point, BYTE>> m_arrivals;   // by moment
    std::set<Clock::time_point> m_fromDrive;                      // the moments the drive's bytes come
    std::size_t m_next = 0;
    Clock::time_point m_freeAt{};
    std::map<WORD, std::vector<std::pair<Clock::time_point, WORD>>> m_history;
    std::map<std::pair<WORD, WORD>, std::vector<Clock::time_point>> m_carried;
    std::size_t m_sends = 0;
};

enum class LateOperation { kValue, kCommand, kStop, kRead };

struct LateCase {
    Clock::duration delay;
    Clock::duration spread;
    LateOperation operation;
    int operations;   // back to back
    WORD attempts = 3;
};

std::string LateCaseName(const LateCase& test) {
    char delay[32];
    if (test.spread.count() > 0)
        std::snprintf(delay, sizeof(delay), "%.1f to %.1f s", std::chrono::duration<double>(test.delay).count(),
                      std::chrono::duration<double>(test.delay + test.spread).count());
    else std::snprintf(delay, sizeof(delay), "%.1f s", std::chrono::duration<double>(test.delay).count());
    const char* operation = test.operation == LateOperation::kValue     ? "values"
                            : test.operation == LateOperation::kCommand ? "command words"
                            : test.operation == LateOperation::kStop    ? "Stops"
                                                                        : "reads";
    return std::to_string(test.operations) + " " + operation + ", answers " + delay + " late" +
           (test.attempts != 3 ? ", Retries " + std::to_string(test.attempts) : "");
}

// The operations of the case back to back on a port opened afresh, `TimeOut`
// 750 ms, `Retries` 3 (or the case's), 9600 baud, writes to two registers in turn; each
// operation's outcome is checked against what the drive did: a write done was
// carried out by the time it was done, one failed (neither done nor not
// confirmed) never was, a command word at most once; a read gave a value the
// register held while the read was under way. What it makes of them: how many
// gave each status, and the requests sent.
std::string RunLate(const LateCase& test, bool echoes) {
    const CWireTime wire(9600);
    LateDrivePort port(wire, test.delay, test.spread, echoes);
    CRtuMaster master(port);
    master.Opened(wire, false);
    master.SetTiming(750, test.attempts);
    std::map<WORD, int> statuses;
    for (int op = 0; op < test.operations; ++op) {
        SCOPED_TRACE(testing::Message() << "operation " << op);
        const Clock::time_point began = port.Now();
        WORD status = 0;
        WORD reg = static_cast<WORD>(1001 + op % 2);
        const WORD value = static_cast<WORD>(2760 + op);
        switch (test.operation) {
        case LateOperation::kValue:
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kValue);
            break;
        case LateOperation::kCommand:
            reg = 1100;
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kCommand);
            break;
        case LateOperation::kStop:
            reg = 1200;
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kStop);
            break;
        case LateOperation::kRead: {
            WORD read = 0;
            reg = LateDrivePort::kMoving;
            status = master.ReadHoldingRegisters(kNode, reg, 1, &read);
            if (status == pvn::comm::kOk) {
                EXPECT_TRUE(port.HeldWithin(reg, read, began, port.Now()))
                    << "read " << read << ", held " << port.ValueAt(reg, began) << " to "
                    << port.ValueAt(reg, port.Now());
            }
            break;
        }
        }
        ++statuses[status];
        if (test.operation == LateOperation::kRead) continue;
        const auto carried = port.Carried(reg, value);
        const bool carriedByNow =
            std::any_of(carried.begin(), carried.end(), [&](auto at) { return at <= port.Now(); });
        if (status == pvn::comm::kOk) {
            EXPECT_TRUE(carriedByNow) << "done, not carried out";
        } else if (status != pvn::comm::kNotConfirmed) {
            EXPECT_TRUE(carried.empty()) << status << " but carried out";
        }
        if (test.operation == LateOperation::kCommand) {
            EXPECT_LE(carried.size(), 1u) << "carried out twice";
        }
    }
    std::string text;
    for (const auto& [status, count] : statuses)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " x " + std::to_string(status);
    return text + " after " + std::to_string(port.Sends()) + " requests";
}

std::vector<LateCase> LateCases() {
    std::vector<LateCase> cases;
    for (const LateOperation operation :
         {LateOperation::kValue, LateOperation::kCommand, LateOperation::kStop, LateOperation::kRead}) {
        for (const auto delay : {600ms, 700ms, 800ms, 900ms, 1000ms, 1200ms})
            cases.push_back({delay, Clock::duration{}, operation, 4});
        // A parameter list's worth, each answer 0.7 to 1.0 s late: some in
        // time, some late, some running into the next request.
        cases.push_back({700ms, 300ms, operation, 33});
    }
    // Two attempts: a read widened for an earlier one's outstanding answer
    // keeps its shape, so that its first attempt's late answer serves.
    cases.push_back({900ms, Clock::duration{}, LateOperation::kRead, 4, 2});
    cases.push_back({900ms, Clock::duration{}, LateOperation::kValue, 4, 2});
    return cases;
}
}   // namespace

// A drive whose answers all come 0.6 to 1.2 s after the request, around and
// past the 750 ms time-out, as the document's table says: on a plain wire and
// on a line that echoes.
TEST(WireTable, AnswersLateAroundTheTimeOutGiveWhatTheDocumentSays) {
    const auto rows = DocumentTableRows("| operations | on a plain wire | on a line that echoes |");
    for (const LateCase& test : LateCases()) {
        const std::string name = LateCaseName(test);
        SCOPED_TRACE(name);
        std::string plain, echoing;
        {
            SCOPED_TRACE("plain wire");
            plain = RunLate(test, false);
        }
        {
            SCOPED_TRACE("echoing line");
            echoing = RunLate(test, true);
        }
        const auto row = rows.find(name);
        if (row == rows.end()) {
            ADD_FAILURE() << "missing row:\n| " << name << " | " << plain << " | " << echoing << " |";
            continue;
        }
        EXPECT_EQ(plain, row->second.first);
        EXPECT_EQ(echoing, row->second.second);
    }
    EXPECT_EQ(LateCases().size(), rows.size()) << "a row without a case";
}
