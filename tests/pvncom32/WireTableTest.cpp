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
#include "WireTableSupport.h"

using wiretable::Bytes;
using wiretable::Hex;
using wiretable::kNode;
using wiretable::WithCrc;

namespace {
namespace pl = pvn::pl;
namespace sap = pvn::sap;

// The connection number that Sap() puts into a request unless the case passes another. The connect
// case sends 0, since it has no connection yet, and gets this number back in its answer.
constexpr BYTE kConnection = 7;

// One row of the table as code. The name is the key that ties a case to its row, so it has to
// equal the row's first cell character for character, and no two cases may share it. The frames
// are built when the case is made; readBack runs later, on the table's answer and not on the
// answer kept here.
struct WireCase {
    std::string name;   // the table's first column
    Bytes request;      // whole frames, CRC included
    Bytes answer;
    // The library reads the answer frame back to the case's values.
    std::function<bool(const Bytes&)> readBack;
};

// Puts a service payload behind the node and function header and closes the frame with its CRC.
// PayloadOf takes the same header and CRC off again.
Bytes ServiceFrame(BYTE function, const Bytes& payload) { return WithCrc(CUserFrame::Build(kNode, function, payload)); }

Bytes PayloadOf(const Bytes& frame) {
    // Without this check a frame shorter than header and CRC would put the first iterator past the
    // second. Such a frame gives an empty payload, which then goes to the decoder like any other.
    if (frame.size() < CUserFrame::kHeaderBytes + CUserFrame::kCrcBytes) return {};
    return Bytes(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - CUserFrame::kCrcBytes);
}

// Builds a panel link case. Op has to be named by the caller, because its nested Request and
// Answer types cannot be deduced; in return Cases() can pass both as plain brace lists. Status and
// events default to an answer that succeeded with no event waiting.
template <class Op>
WireCase PanelLink(std::string name, const typename Op::Request& request, const typename Op::Answer& answer,
                   WORD status = 0, BYTE events = 0) {
    Bytes payload;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // a case. A request the encoder turns down is reported under the case's name, and the other
    // cases still run.
    EXPECT_TRUE(CServiceCodec::EncodePanelLinkRequest<Op>(request, payload)) << name;
    const Bytes answerPayload = CServiceCodec::EncodePanelLinkAnswer(status, events, answer);
    return {std::move(name), ServiceFrame(pvn::wire::kPanelLinkFunction, payload),
            ServiceFrame(pvn::wire::kPanelLinkFunction, answerPayload), [=](const Bytes& frame) {
                // The lambda outlives this call, so it holds status, events and the expected
                // payload by copy. Capturing by reference would leave it reading locals that are
                // gone by the time the test calls it.
                typename Op::Answer decoded;
                BYTE decodedEvents = 0;
                // Decoding has to stay the first operand, because it fills the answer and the
                // event byte that the later ones look at. The decoded answer is encoded again and
                // compared as bytes, so the answer types need no comparison operator of their own.
                return CServiceCodec::DecodePanelLinkAnswer<Op>(PayloadOf(frame), decoded, decodedEvents) == status &&
                       decodedEvents == events &&
                       CServiceCodec::EncodePanelLinkAnswer(status, events, decoded) == answerPayload;
            }};
}

// The same for the SAP services, which carry a connection number in the request and no event byte
// in the answer. A refusal is a case with its status and an empty answer, such as 0x9004 for a
// parameter that does not exist.
template <class Op>
WireCase Sap(std::string name, const typename Op::Request& request, const typename Op::Answer& answer, WORD status = 0,
             BYTE connection = kConnection) {
    Bytes payload;
    EXPECT_TRUE(CServiceCodec::EncodeSapRequest<Op>(request, connection, payload)) << name;
    const Bytes answerPayload = CServiceCodec::EncodeSapAnswer(status, answer);
    return {std::move(name), ServiceFrame(pvn::wire::kSapFunction, payload),
            ServiceFrame(pvn::wire::kSapFunction, answerPayload), [=](const Bytes& frame) {
                typename Op::Answer decoded;
                // Decoding must come first here too. It returns the status found in the frame, so
                // a case that expects 0x901B passes only if the library reports exactly that code.
                return CServiceCodec::DecodeSapAnswer<Op>(PayloadOf(frame), decoded) == status &&
                       CServiceCodec::EncodeSapAnswer(status, decoded) == answerPayload;
            }};
}

// A request on a connection of its own: the wrapped request, and the answer
// with the new connection's number after its status.
template <class Op>
WireCase OnOwnConnection(std::string name, const typename Op::Request& request, const typename Op::Answer& answer,
                         BYTE connection) {
    // The inner request is encoded for connection 0, as its real number is only known from the
    // answer. The wrapper then turns it into the payload that goes on the wire.
    Bytes inner, payload;
    EXPECT_TRUE(CServiceCodec::EncodeSapRequest<Op>(request, 0, inner)) << name;
    EXPECT_TRUE(sap::WrapOnOwnConnection(inner, payload)) << name;
    const Bytes innerAnswer = CServiceCodec::EncodeSapAnswer(0, answer);
    Bytes answerPayload = innerAnswer;
    // The number goes in directly behind the answer header, and everything after it moves up by
    // one byte. innerAnswer stays as it was, because readBack compares the unwrapped and decoded
    // answer with it.
    answerPayload.insert(answerPayload.begin() + pvn::wire::kSapAnswerHeader, connection);
    return {std::move(name), ServiceFrame(pvn::wire::kSapFunction, payload),
            ServiceFrame(pvn::wire::kSapFunction, answerPayload), [=](const Bytes& frame) {
                // A copy that can be changed: unwrapping takes the connection number out of it,
                // and what is left reads as an ordinary SAP answer. For that reason the unwrapping
                // has to come before the decoding in the condition below.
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
    // The handlers come from the library's own function table, filled anew for each case. The
    // drive is the caller's, so what one case writes is still there for the next.
    CFunctionTable table;
    CRegisterFunctions::AddTo(table);
    // A request begins with the node address and then the function code. The handler wants the
    // part from the function code on, so the first byte is dropped here, and the node is put in
    // front of its answer again below.
    const Bytes pdu(request.begin() + 1, request.end());
    Bytes answer{kNode};
    // The function code must be one that AddTo has put into the table, because the entry found is
    // used straight away.
    const Bytes answerPdu = table.Find(request[1])->handler(drive, pdu);
    answer.insert(answer.end(), answerPdu.begin(), answerPdu.end());
    // The request is held by copy, since callers pass a temporary. readBack gets it without its
    // CRC, as the master would hand it to a port, while the answer comes as a whole frame with
    // CRC.
    return {std::move(name), WithCrc(request), WithCrc(answer),
            [request, readBack](const Bytes& frame) { return readBack(request, frame); }};
}

// Builds every case afresh on a new simulated drive, so one call never sees registers that an
// earlier call wrote. A new message needs a case here and a row of the same name in the document;
// the test fails if either is missing.
std::vector<WireCase> Cases() {
    CRegisterMap registers;
    // The first value is what the read case below expects to find. Register 999 is deliberately
    // not defined, which is what makes the drive refuse it with exception 2.
    registers.Define(1001, {0x1234, 0, 0xFFFF, true});
    registers.Define(1002, {0xABCD, 0, 0xFFFF, true});
    CSimulatedDrive drive(kNode, 1, registers);
    const WORD values[] = {0x0102, 0x0304};
    // Makes a check that the answer fits its request and holds the expected registers. The buffer
    // is sized to count before the values are read, because ReadValues gets only a bare pointer to
    // write to.
    const auto readsValues = [](WORD count, std::vector<WORD> expected) {
        return [count, expected](const Bytes& request, const Bytes& answer) {
            std::vector<WORD> read(count);
            return CRtuFrames::Check(request, answer) == pvn::comm::kOk &&
                   CRtuFrames::ReadValues(answer, count, read.data()) == pvn::comm::kOk && read == expected;
        };
    };
    // Used for both write functions, though their answers differ: function 06 returns the whole
    // request, function 10 only the start address and the count. For registers 1001-1002 that is
    // 03 E9 00 02, without the values.
    const auto echoes = [](const Bytes& request, const Bytes& answer) {
        return CRtuFrames::Check(request, answer) == pvn::comm::kOk && CRtuFrames::IsEchoOf(request, answer);
    };
    // For a refusal the check of the frame is itself the result: it turns the drive's exception
    // into the library's status, here exception 2 into kIllegalAddress.
    const auto refuses = [](WORD status) {
        return [status](const Bytes& request, const Bytes& answer) {
            return CRtuFrames::Check(request, answer) == status;
        };
    };

    // The register cases share one drive, so their order counts. The read of 1001-1002 stands
    // before the writes; after them it would no longer find 0x1234 and 0xABCD.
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
    // Status and event are independent parts of an answer: this one refuses the request and still
    // announces an event, and readBack has to find both.
    cases.push_back(PanelLink<pl::ReadParameterValue>("41 01 read value 10.1: no parameter (17), one event", {10, 1},
                                                      {}, 17, 1));
    cases.push_back(PanelLink<pl::StoreParameterValue>("41 02 store 200.3 = 0x42C80000", {200, 3, 0x42C80000},
                                                       {0x42C80000}));
    cases.push_back(PanelLink<pl::WriteOperationalValue>("41 03 write operational 1.4 = 500", {1, 4, 500}, {}));
    // The values stand in the order of the answer's fields. 0x3F800000 is 1.0 as the bits of a
    // 32-bit float, so the codec carries it as a plain number.
    cases.push_back(PanelLink<pl::ReadParameterInfo1>(
        "41 04 info 1 of 1.2: type 8, format 1, 1.0, SPEED, rpm, next index 3", {1, 2},
        {8, 1, 0x3F800000, CString(L"SPEED"), CString(L"rpm"), true, 0, 3}));
    cases.push_back(PanelLink<pl::ReadParameterInfo2>("41 05 info 2 of 1.2: 0 to 30000 rpm", {1, 2},
                                                      {0, 30000, CString(L"rpm")}));
    cases.push_back(PanelLink<pl::ReadParameterInfo3>("41 06 info 3 of 10.1, value 2 = REV", {10, 1, 2}, {CString(L"REV")}));
    cases.push_back(PanelLink<pl::InitListGroups>("41 07 prepare the parameter group list", {1}, {}));
    cases.push_back(PanelLink<pl::ReadGroupListSegment>("41 08 group list segment 1 = 1, 2, 10, no more", {1},
                                                        {false, {1, 2, 10}}));
    // The answer's fields run highest index first, then lowest: 5, 1 for indexes 1-5.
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
    // Connection 8 and not kConnection, so a library that gave back the usual number instead of
    // the one in the answer would fail the case.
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
    // 0xFFFF is -1 in 16 bits. Starting there and going upwards makes 0 the first value text
    // found.
    cases.push_back(Sap<sap::ReadNextAndPreviousTextValues>(
        "42 03/08 two value texts of 10.1 upwards from -1 = 0 FWD, 1 REV", {10, 1, 2, 2, 0xFFFF},
        {{{0, CString(L"FWD")}, {1, CString(L"REV")}}}));
    // 65536 is one more than 16 bits can hold, so a size cut to a WORD would come back as 0 and
    // show up here.
    cases.push_back(Sap<sap::ReadParameterDownUploadFileIndexes>(
        "42 03/09 file indexes = version 1, storage 3, 1 file 0x0101, 65536 bytes, blocks of 192", {},
        {1, 3, 1, {0x0101}, 65536, 192}));
    cases.push_back(Sap<sap::ReadTheExceptionAmountsOfDownload>("42 03/0A download exception amounts = 0x0102", {},
                                                                {{0x0102}}));
    // Each parameter is packed into one word, group in the high byte and index in the low one:
    // 0x0C02 is 12.2 and 0x0C03 is 12.3.
    cases.push_back(Sap<sap::ReadNextAndPreviousExceptionInDownload>(
        "42 03/0B download exceptions of kind 1 from the start = 12.2, 12.3", {0, 1, 2}, {0x0C02, 1, 0x0C03, 1}));
    cases.push_back(Sap<sap::ReadSpecialDownloadExceptionParameterMessage>(
        "42 03/0C download exception 12.2 = drive 50, status 1, file 125, format 1, unit 3", {12, 2},
        {50, 1, 125, 1, 3}));
    cases.push_back(Sap<sap::ReadParameterMaximumAndMinimum>("42 03/0D limits of 12.2 = 0-5000", {12, 2}, {0, 5000}));
    // The leading 0 says that group 12 itself is present. The neighbours follow nearest first, two
    // below and then two above.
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
    // 0x9009 is a field of the answer, telling how the last transfer ended. The message's own
    // status stays 0, because the state itself was read without trouble.
    cases.push_back(
        Sap<sap::ReadTransferState>("42 09/07 transfer state = writing, 384 bytes received, none ended since the open",
                                    {}, {sap::kWritingFile, 384, 0x9009}));
    return cases;
}

// Reads bytes written as hex words with blanks between, so "01 41" gives 0x01, 0x41 and an empty
// text gives no bytes. A word must be at most two digits, as only its low byte is kept, and
// std::stoul throws on one that is no number.
Bytes FromHex(const std::string& text) {
    Bytes bytes;
    std::istringstream words(text);
    for (std::string word; words >> word;) bytes.push_back(static_cast<BYTE>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// The rows of the document's byte table: | name | `request` | `answer` |.
std::map<std::string, std::pair<Bytes, Bytes>> DocumentRows() {
    // The path comes from the build. If the file cannot be opened, the loop reads nothing and the
    // map stays empty, which the test reports before it looks at any case.
    std::ifstream file(PVN_WIRE_DOCUMENT);
    std::map<std::string, std::pair<Bytes, Bytes>> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        // Every second-level heading decides anew, so the section ends at the next one. A "### "
        // heading does not match and leaves the section open. Renaming the section in the document
        // means changing this text too.
        if (line.rfind("## ", 0) == 0) inTable = line == "## Every message, byte for byte";
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        // Leaving out the leading bar makes the name cell 0 and not an empty cell. A name must not
        // contain a bar itself, as it would be split there.
        std::istringstream stream(line.substr(1));
        for (std::string cell; std::getline(stream, cell, '|');) {
            // Strips blanks and backticks from both ends but not from the middle, so the blanks
            // between the bytes survive. A cell with nothing else in it has no first character and
            // becomes an empty string.
            const auto first = cell.find_first_not_of(" `"), last = cell.find_last_not_of(" `");
            cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        // Drops the table's heading and separator rows, whose second cell is not hex. Only capital
        // digits count: a row written in small letters is skipped as well, and its case is then
        // reported as missing.
        if (cells.size() < 3 || cells[1].empty() || cells[1].find_first_not_of("0123456789ABCDEF ") != std::string::npos)
            continue;
        rows[cells[0]] = {FromHex(cells[1]), FromHex(cells[2])};
    }
    return rows;
}
}   // namespace

TEST(WireTable, EveryMessageMatchesTheDocumentByteForByte) {
    const std::map<std::string, std::pair<Bytes, Bytes>> rows = DocumentRows();
    // An ASSERT, because without a table every case would fail as a missing row and hide the one
    // cause.
    ASSERT_FALSE(rows.empty()) << "no byte table in " << PVN_WIRE_DOCUMENT;
    std::set<std::string> covered;
    for (const WireCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        covered.insert(test.name);
        const auto row = rows.find(test.name);
        if (row == rows.end()) {
            // The message is a finished table row with the frames the code builds now, ready for
            // the document once its bytes have been checked against the protocol.
            ADD_FAILURE() << "missing row:\n| " << test.name << " | `" << Hex(test.request) << "` | `"
                          << Hex(test.answer) << "` |";
            continue;
        }
        // Compared as hex text and not as byte vectors, so a failure shows both frames in the
        // document's own notation.
        EXPECT_EQ(Hex(row->second.first), Hex(test.request)) << "request";
        EXPECT_EQ(Hex(row->second.second), Hex(test.answer)) << "answer";
        // The library is given the document's bytes, not the ones encoded above, so its reading is
        // held against the table even where the encoder differs from it.
        EXPECT_TRUE(test.readBack(row->second.second)) << "the library reads the document's answer otherwise";
    }
    // The loop above finds cases without a row; this finds the opposite, such as a row left behind
    // after its case was renamed or removed.
    for (const auto& [name, frames] : rows) EXPECT_TRUE(covered.count(name)) << "a row without a case: " << name;
}
