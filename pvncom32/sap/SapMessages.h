#pragma once
// The SAP services on the wire: object and operation codes, request fields and
// answer fields, in wire order. docs/wire-protocol.md lays them out byte by byte.
// The node is the frame's address; it is never a field.
#include <cstdint>
#include <vector>

#include "CString.h"
#include "CValueTextEntry.h"
#include "ServiceWire.h"
#include "WinTypes.h"
#include "WireFields.h"

namespace pvn::sap {

using wire::NoFields;

enum Object : BYTE {
    kSapObject = 0x01,
    kDriveObject = 0x02,
    kParameterObject = 0x03,
    kParameterSignalGroupObject = 0x04,
    kDriveTextsObject = 0x05,
    kFaultLoggerObject = 0x06,
    kPanelDisplayObject = 0x07,
    kCommunicationObject = 0x08,
    kMassStorageDeviceObject = 0x09,
};

struct WordAnswer {
    WORD value = 0;
    PVN_WIRE_FIELDS(value)
};
struct DWordAnswer {
    DWORD value = 0;
    PVN_WIRE_FIELDS(value)
};
struct TextAnswer {
    CString text;
    PVN_WIRE_FIELDS(text)
};
// A text service answer: a response word (0x221, 0x223, 0x1E: no text) and the text.
struct ResponseTextAnswer {
    WORD response = 0;
    CString text;
    PVN_WIRE_FIELDS(response, text)
};
struct WordRequest {
    WORD value = 0;
    PVN_WIRE_FIELDS(value)
};
struct FlagRequest {
    bool flag = false;
    PVN_WIRE_FIELDS(flag)
};
struct ParameterAddress {
    BYTE group = 0;
    BYTE index = 0;
    PVN_WIRE_FIELDS(group, index)
};
struct GroupRequest {
    BYTE group = 0;
    PVN_WIRE_FIELDS(group)
};

template <BYTE ObjectCode, BYTE OperationCode, class RequestRecord, class AnswerRecord,
          wire::Twice TwiceKind = wire::Twice::kHarmless>
struct Operation {
    static constexpr BYTE kObject = ObjectCode;
    static constexpr BYTE kOperation = OperationCode;
    static constexpr wire::Twice kTwice = TwiceKind;
    using Request = RequestRecord;
    using Answer = AnswerRecord;
};

// ---- SAP object: the connection itself ----

struct ConnectAnswer {
    BYTE session = 0;
    PVN_WIRE_FIELDS(session)
};
using Connect = Operation<kSapObject, 0x01, NoFields, ConnectAnswer>;
using Disconnect = Operation<kSapObject, 0x02, NoFields, NoFields>;
using ReadSAPVersion = Operation<kSapObject, 0x03, NoFields, WordAnswer>;
using WriteSAPVersion = Operation<kSapObject, 0x04, WordRequest, NoFields>;
using ReadTextAndLanguageSupport = Operation<kSapObject, 0x05, NoFields, WordAnswer>;
// A request on a connection of its own, in one exchange: the drive drops the
// connection it serves, opens a new one and carries out the request inside on
// it, whether or not its answer comes back. After the header (connection byte
// 0) come the inner request's object, operation and fields; the answer is the
// inner answer with the new connection's number after its status (status 0
// only). A Stop travels so.
constexpr BYTE kOnOwnConnection = 0x06;

// A request (object, operation, session, fields) wrapped to travel on a
// connection of its own. False when the wrapped request would not fit a payload.
inline bool WrapOnOwnConnection(const std::vector<BYTE>& request, std::vector<BYTE>& out) {
    out.clear();
    if (request.size() < wire::kSapRequestHeader || request.size() + 2 > wire::kMaxPayload) return false;
    out = {kSapObject, kOnOwnConnection, 0, request[0], request[1]};
    out.insert(out.end(), request.begin() + wire::kSapRequestHeader, request.end());
    return true;
}

// The answer to a wrapped request turned into the inner request's answer; on
// status 0 the new connection's number goes to session (0 otherwise). False
// when the answer is too short or a status-0 answer carries no usable number.
inline bool UnwrapOwnConnectionAnswer(std::vector<BYTE>& answer, BYTE& session) {
    session = 0;
    if (answer.size() < wire::kSapAnswerHeader) return false;
    if (answer[0] != 0 || answer[1] != 0) return true;
    if (answer.size() <= wire::kSapAnswerHeader || answer[wire::kSapAnswerHeader] == 0) return false;
    session = answer[wire::kSapAnswerHeader];
    answer.erase(answer.begin() + wire::kSapAnswerHeader);
    return true;
}

// ---- drive object ----

using ReadSWVersion = Operation<kDriveObject, 0x01, NoFields, TextAnswer>;
using ReadDriveType = Operation<kDriveObject, 0x02, NoFields, TextAnswer>;
using ReadDriveModel = Operation<kDriveObject, 0x03, NoFields, TextAnswer>;
using ReadDriveStatusWord = Operation<kDriveObject, 0x04, NoFields, DWordAnswer>;
struct ControlWordRequest {
    DWORD controlWord = 0;
    PVN_WIRE_FIELDS(controlWord)
};
using WriteControlWord = Operation<kDriveObject, 0x05, ControlWordRequest, NoFields>;
using WriteParameterSystemCommand = Operation<kDriveObject, 0x06, WordRequest, NoFields>;
struct ReferenceRequest {
    DWORD command = 0;
    std::int32_t reference1 = 0;
    std::int32_t reference2 = 0;
    PVN_WIRE_FIELDS(command, reference1, reference2)
};
struct ReferenceAnswer {
    DWORD statusWord = 0;
    std::int32_t actual = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    PVN_WIRE_FIELDS(statusWord, actual, minimum, maximum)
};
using SpecialReferenceMessage = Operation<kDriveObject, 0x07, ReferenceRequest, ReferenceAnswer>;
using ReadActiveFaultCode = Operation<kDriveObject, 0x08, NoFields, WordAnswer>;
using ReadAlarm = Operation<kDriveObject, 0x09, NoFields, WordAnswer>;
using ReadNotice = Operation<kDriveObject, 0x0A, FlagRequest, WordAnswer>;
struct NoticesAnswer {
    std::vector<WORD> notices;
    PVN_WIRE_FIELDS(notices)
};
using ReadNotices = Operation<kDriveObject, 0x0B, FlagRequest, NoticesAnswer>;
struct NoticeRequest100 {
    bool flag = false;
    WORD notice = 0;
    WORD code = 0;
    PVN_WIRE_FIELDS(flag, notice, code)
};
// The drive takes a notice's acknowledgement once and refuses it while the
// notice is no longer pending: it goes out once.
using WriteNoticeSAPVersion100 = Operation<kDriveObject, 0x0C, NoticeRequest100, NoFields, wire::Twice::kActsAgain>;
struct NoticeRequest101 {
    bool flag = false;
    WORD notice = 0;
    WORD code = 0;
    WORD further = 0;
    PVN_WIRE_FIELDS(flag, notice, code, further)
};
using WriteNoticeSAPVersion101 = Operation<kDriveObject, 0x0D, NoticeRequest101, NoFields, wire::Twice::kActsAgain>;

// ---- parameter object ----

struct ParameterMessageRequest {
    BYTE group = 0;
    BYTE previousIndex = 0;
    PVN_WIRE_FIELDS(group, previousIndex)
};
struct ParameterMessageAnswer {
    BYTE group = 0;
    BYTE index = 0;
    BYTE displayFormat = 0;
    BYTE unitCode = 0;
    WORD minimum = 0;
    WORD maximum = 0;
    WORD third = 0;
    PVN_WIRE_FIELDS(group, index, displayFormat, unitCode, minimum, maximum, third)
};
using ReadSpecialParameterMessageForTool =
    Operation<kParameterObject, 0x01, ParameterMessageRequest, ParameterMessageAnswer>;
using ReadParameterStatusWord = Operation<kParameterObject, 0x02, ParameterAddress, WordAnswer>;
using ReadValueOfTheParameter = Operation<kParameterObject, 0x03, ParameterAddress, WordAnswer>;
struct ParameterValueRequest {
    BYTE group = 0;
    BYTE index = 0;
    WORD value = 0;
    PVN_WIRE_FIELDS(group, index, value)
};
using WriteValueOfTheParameter = Operation<kParameterObject, 0x04, ParameterValueRequest, NoFields>;
struct NeighbourAnswer {
    WORD previous = 0;
    WORD next = 0;
    PVN_WIRE_FIELDS(previous, next)
};
using ReadNextAndPreviousValue = Operation<kParameterObject, 0x05, ParameterValueRequest, NeighbourAnswer>;
using ReadParameterName = Operation<kParameterObject, 0x06, ParameterAddress, ResponseTextAnswer>;
struct UnitRequest {
    BYTE group = 0;
    BYTE index = 0;
    BYTE unit = 0;
    PVN_WIRE_FIELDS(group, index, unit)
};
using ReadUnitInText = Operation<kParameterObject, 0x07, UnitRequest, ResponseTextAnswer>;
struct TextValuesRequest {
    BYTE group = 0;
    BYTE index = 0;
    BYTE count = 0;
    BYTE direction = 0;          // 2 upwards from the start value, 1 downwards
    WORD start = 0;
    PVN_WIRE_FIELDS(group, index, count, direction, start)
};
struct TextValuesAnswer {
    std::vector<CValueTextEntry> entries;
    PVN_WIRE_FIELDS(entries)
};
using ReadNextAndPreviousTextValues = Operation<kParameterObject, 0x08, TextValuesRequest, TextValuesAnswer>;
struct FileIndexesAnswer {
    WORD version = 0;
    WORD storage = 0;
    WORD count = 0;
    std::vector<WORD> entries;   // file number in the high byte, file type in the low byte
    DWORD storageSize = 0;
    WORD blockSize = 0;
    PVN_WIRE_FIELDS(version, storage, count, entries, storageSize, blockSize)
};
using ReadParameterDownUploadFileIndexes = Operation<kParameterObject, 0x09, NoFields, FileIndexesAnswer>;
struct ExceptionAmountsAnswer {
    std::vector<WORD> amounts;   // kind in the high byte, number of parameters in the low byte
    PVN_WIRE_FIELDS(amounts)
};
using ReadTheExceptionAmountsOfDownload = Operation<kParameterObject, 0x0A, NoFields, ExceptionAmountsAnswer>;
struct ExceptionWalkRequest {
    WORD position = 0;
    BYTE kind = 0;
    BYTE direction = 0;
    PVN_WIRE_FIELDS(position, kind, direction)
};
struct ExceptionWalkAnswer {
    WORD first = 0;              // group in the high byte, index in the low byte
    BYTE firstInfo = 0;
    WORD second = 0;
    BYTE secondInfo = 0;
    PVN_WIRE_FIELDS(first, firstInfo, second, secondInfo)
};
using ReadNextAndPreviousExceptionInDownload =
    Operation<kParameterObject, 0x0B, ExceptionWalkRequest, ExceptionWalkAnswer>;
struct ExceptionMessageAnswer {
    WORD value = 0;              // the drive's value
    WORD statusWord = 0;
    WORD downloaded = 0;         // the value the download carried
    BYTE displayFormat = 0;
    BYTE unitCode = 0;
    PVN_WIRE_FIELDS(value, statusWord, downloaded, displayFormat, unitCode)
};
using ReadSpecialDownloadExceptionParameterMessage =
    Operation<kParameterObject, 0x0C, ParameterAddress, ExceptionMessageAnswer>;
struct LimitsAnswer {
    WORD minimum = 0;
    WORD maximum = 0;
    PVN_WIRE_FIELDS(minimum, maximum)
};
using ReadParameterMaximumAndMinimum = Operation<kParameterObject, 0x0D, ParameterAddress, LimitsAnswer>;

// ---- parameter signal group object ----

struct GroupRingAnswer {
    WORD flag = 0;               // 0: the group asked for is present
    BYTE previous1 = 0;
    BYTE previous2 = 0;
    BYTE next1 = 0;
    BYTE next2 = 0;
    PVN_WIRE_FIELDS(flag, previous1, previous2, next1, next2)
};
using ReadNextAndPreviousGroup = Operation<kParameterSignalGroupObject, 0x01, GroupRequest, GroupRingAnswer>;
using ReadNameOfTheGroup = Operation<kParameterSignalGroupObject, 0x02, GroupRequest, ResponseTextAnswer>;

// ---- drive texts object ----

struct CodeRequest {
    WORD code = 0;
    PVN_WIRE_FIELDS(code)
};
using ReadFaultText = Operation<kDriveTextsObject, 0x01, CodeRequest, ResponseTextAnswer>;
using ReadAlarmText = Operation<kDriveTextsObject, 0x02, CodeRequest, ResponseTextAnswer>;

// ---- fault logger object ----

struct FaultInformationRequest {
    WORD entry = 0;              // 0 = the newest
    WORD item = 0;
    PVN_WIRE_FIELDS(entry, item)
};
struct BytesAnswer {
    std::vector<BYTE> data;
    PVN_WIRE_FIELDS(data)
};
using ReadFaultInformationOne = Operation<kFaultLoggerObject, 0x01, FaultInformationRequest, BytesAnswer>;

// ---- panel display object ----

struct DisplayMessageAnswer {
    WORD kind = 0;
    std::vector<WORD> codes;
    std::vector<WORD> values;
    std::vector<BYTE> text;      // UTF-8
    std::vector<BYTE> attributes;
    PVN_WIRE_FIELDS(kind, codes, values, text, attributes)
};
using ReagLongDisplayMessage = Operation<kPanelDisplayObject, 0x01, NoFields, DisplayMessageAnswer>;

// ---- communication object ----

struct SpeedRequest {
    WORD channel = 0;
    DWORD speed = 0;
    PVN_WIRE_FIELDS(channel, speed)
};
using WriteCommunicationSpeed = Operation<kCommunicationObject, 0x01, SpeedRequest, NoFields>;

// ---- mass storage device object: files move in blocks ----

struct FileRequest {
    WORD storage = 0;
    BYTE fileNumber = 0;
    BYTE fileType = 0;
    PVN_WIRE_FIELDS(storage, fileNumber, fileType)
};
using OpenFileForReading = Operation<kMassStorageDeviceObject, 0x01, FileRequest, DWordAnswer>;
struct BlockRequest {
    DWORD offset = 0;
    BYTE length = 0;
    PVN_WIRE_FIELDS(offset, length)
};
using ReadFileBlock = Operation<kMassStorageDeviceObject, 0x02, BlockRequest, BytesAnswer>;
struct WriteFileRequest {
    WORD storage = 0;
    BYTE fileNumber = 0;
    BYTE fileType = 0;
    DWORD size = 0;
    PVN_WIRE_FIELDS(storage, fileNumber, fileType, size)
};
using OpenFileForWriting = Operation<kMassStorageDeviceObject, 0x03, WriteFileRequest, NoFields>;
struct WriteBlockRequest {
    DWORD offset = 0;
    std::vector<BYTE> data;
    PVN_WIRE_FIELDS(offset, data)
};
using WriteFileBlock = Operation<kMassStorageDeviceObject, 0x04, WriteBlockRequest, NoFields>;
struct FinishRequest {
    DWORD checksum = 0;          // CRC-32 of the whole file
    PVN_WIRE_FIELDS(checksum)
};
// The drive ends its transfer with the first finish it takes and refuses any
// after it (0x9009): the finish goes out once.
using FinishFileTransfer = Operation<kMassStorageDeviceObject, 0x05, FinishRequest, NoFields, wire::Twice::kActsAgain>;
using AbortFileTransfer = Operation<kMassStorageDeviceObject, 0x06, NoFields, NoFields>;
// Where the drive's transfer stands: what a block or a finish whose answer
// could not be told came to.
enum TransferState : BYTE { kNoTransfer = 0, kReadingFile = 1, kWritingFile = 2 };
struct TransferStateAnswer {
    BYTE state = kNoTransfer;
    DWORD received = 0;   // bytes of the file open for writing the drive holds, in order
    // The drive's answer to the finish that ended its last transfer; 0x9009: none since the last open.
    WORD ended = 0;
    PVN_WIRE_FIELDS(state, received, ended)
};
using ReadTransferState = Operation<kMassStorageDeviceObject, 0x07, NoFields, TransferStateAnswer>;

} // namespace pvn::sap
