/*
 * Answers SAP requests from state held in memory: one served connection, a few parameters, pending
 * notices and a single file image. CarryOut checks the frame and Answer sorts the request:
 * connection handling goes to SapObject or OnOwnConnection, everything else must name the served
 * connection before Dispatch passes it to its object. Each operation runs through Serve, which
 * decodes the fields, calls a handler and encodes its status. File transfers need an open first,
 * then blocks, then a finish, and m_mode enforces that order. Counters keyed by operation record
 * what was carried out.
 */
#include "CModelSapDrive.h"

#include <algorithm>

#include "CCrc32.h"
#include "CServiceCodec.h"
#include "CServiceStatus.h"
#include "CUserFrame.h"
#include "SapMessages.h"

using namespace pvn::sap;
using Status = CServiceStatus;

namespace {
// The request's fields read as the operation's, the answer its handler gives.
template <class Op, class Handler>
std::vector<BYTE> Serve(const BYTE* fields, std::size_t size, Handler handler) {
    // The handler runs only when the fields decode, so a malformed request changes no state. The
    // handler fills in the answer and returns the status; 0 means carried out.
    typename Op::Request request;
    if (!CServiceCodec::DecodeFields(fields, size, request))
        return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    typename Op::Answer answer;
    const WORD status = handler(request, answer);
    return CServiceCodec::EncodeSapAnswer(status, answer);
}
}   // namespace

// m_ended starts as kTransferSequence, the same value each open sets, and so stands for no finish
// having given a result yet.
CModelSapDrive::CModelSapDrive(std::vector<BYTE> image)
    : m_image(std::move(image)), m_ended(Status::kTransferSequence) {
    for (BYTE index = 1; index <= kParameters; ++index) m_parameters.emplace(index, CValueHistory(index));
}

std::optional<CModelSapDrive::Frame> CModelSapDrive::CarryOut(const Frame& request, Clock::time_point at, int op) {
    // The length byte must match the bytes that follow the header; a mismatch gets exception 3 and
    // never reaches Answer.
    if (request.size() < CUserFrame::kHeaderBytes || request[2] != request.size() - CUserFrame::kHeaderBytes)
        return Frame{request[0], static_cast<BYTE>(request[1] | CUserFrame::kExceptionFlag), 3};
    const std::vector<BYTE> answer =
        Answer(request.data() + CUserFrame::kHeaderBytes, request.size() - CUserFrame::kHeaderBytes, at, op);
    return CUserFrame::Build(request[0], request[1], answer);
}

std::vector<BYTE> CModelSapDrive::Answer(const BYTE* request, std::size_t size, Clock::time_point at, int op) {
    if (size < pvn::wire::kSapRequestHeader) return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    const BYTE object = request[0], operation = request[1], session = request[2];
    const BYTE* fields = request + pvn::wire::kSapRequestHeader;
    const std::size_t length = size - pvn::wire::kSapRequestHeader;
    // Tested ahead of the general SAP object branch, because SapObject knows only connect and
    // disconnect and would answer kUnknownService. The session field must be 0, as the request
    // brings its own connection.
    if (object == kSapObject && operation == kOnOwnConnection) {
        if (session != 0) return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
        return OnOwnConnection(fields, length, at, op);
    }
    // Handled before the session check below, since a connect has to work while no connection is
    // served.
    if (object == kSapObject) return SapObject(operation, fields, length);
    // Every other request travels on the connection the drive serves.
    if (m_session == 0 || session != m_session) return CServiceCodec::EncodeSapStatus(Status::kNoSession);
    return Dispatch(object, operation, fields, length, at, op);
}

// The connection served goes, a new one is opened and the inner request
// carried out on it; its answer, whoever receives it, names the new
// connection. A refused inner request leaves no connection behind.
std::vector<BYTE> CModelSapDrive::OnOwnConnection(const BYTE* inner, std::size_t size, Clock::time_point at, int op) {
    // An inner connect, disconnect or nested request of this kind would change m_session itself.
    // It is refused before m_session is touched, so the connection served so far survives.
    if (size < 2 || inner[0] == kSapObject) return CServiceCodec::EncodeSapStatus(Status::kMalformedSapRequest);
    // Numbers run from 1 to 250 and then start again at 1: 250 % 250 + 1 is 1. The result is never
    // 0, which means no connection.
    m_session = static_cast<BYTE>(m_session % 250 + 1);
    std::vector<BYTE> answer = Dispatch(inner[0], inner[1], inner + 2, size - 2, at, op);
    // The first two bytes of an answer are its status, and anything but zero there is a refusal.
    // The earlier connection is gone by then too, so the next request needs a connect.
    if (answer.size() < pvn::wire::kSapAnswerHeader || answer[0] != 0 || answer[1] != 0) {
        m_session = 0;
        return answer;
    }
    // The new number goes between the answer's header and the inner operation's own fields.
    answer.insert(answer.begin() + pvn::wire::kSapAnswerHeader, m_session);
    return answer;
}

std::vector<BYTE> CModelSapDrive::Dispatch(BYTE object, BYTE operation, const BYTE* fields, std::size_t length,
                                           Clock::time_point at, int op) {
    switch (object) {
    case kDriveObject: return DriveObject(operation, fields, length, op);
    case kParameterObject: return ParameterObject(operation, fields, length, at);
    case kMassStorageDeviceObject: return MassStorage(operation, fields, length, op);
    default: return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    }
}

std::vector<BYTE> CModelSapDrive::SapObject(BYTE operation, const BYTE* fields, std::size_t size) {
    switch (operation) {
    case Connect::kOperation:
        return Serve<Connect>(fields, size, [this](const NoFields&, ConnectAnswer& answer) {
            // A connect numbers a new connection; the one served before is gone.
            m_session = static_cast<BYTE>(m_session % 250 + 1);
            answer.session = m_session;
            return WORD{0};
        });
    case Disconnect::kOperation:
        return Serve<Disconnect>(fields, size, [this](const NoFields&, NoFields&) {
            m_session = 0;
            return WORD{0};
        });
    default: return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    }
}

std::vector<BYTE> CModelSapDrive::DriveObject(BYTE operation, const BYTE* fields, std::size_t size, int op) {
    // Shared by both versions of the notice write. One acknowledgement removes one entry, so a
    // notice posted twice takes two; a further one finds nothing, is refused and is not counted.
    const auto acknowledge = [this, op](WORD notice) {
        const auto pending = std::find(m_notices.begin(), m_notices.end(), notice);
        if (pending == m_notices.end()) return Status::kValueRefused;
        m_notices.erase(pending);
        ++m_carried[op];
        return WORD{0};
    };
    switch (operation) {
    case SpecialReferenceMessage::kOperation:
        return Serve<SpecialReferenceMessage>(
            fields, size, [this, op](const ReferenceRequest& request, ReferenceAnswer& answer) {
                // The two bits are counted separately and may come together: command 0x0090 raises
                // both the carried count and the stop count.
                if (request.command & kResetBit) ++m_carried[op];
                if (request.command & kStopBit) ++m_stops[op];
                // The command is echoed without its reset and stop bits, so 0x0091 comes back as
                // 0x0001.
                answer = {request.command & ~(kResetBit | kStopBit), request.reference1, 0, 50000};
                return WORD{0};
            });
    case ReadNotices::kOperation:
        // Reading leaves the notices pending; only an acknowledgement removes one.
        return Serve<ReadNotices>(fields, size, [this](const FlagRequest&, NoticesAnswer& answer) {
            answer.notices.assign(m_notices.begin(), m_notices.end());
            return WORD{0};
        });
    case WriteNoticeSAPVersion100::kOperation:
        return Serve<WriteNoticeSAPVersion100>(
            fields, size, [&](const NoticeRequest100& request, NoFields&) { return acknowledge(request.notice); });
    case WriteNoticeSAPVersion101::kOperation:
        return Serve<WriteNoticeSAPVersion101>(
            fields, size, [&](const NoticeRequest101& request, NoFields&) { return acknowledge(request.notice); });
    default: return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    }
}

std::vector<BYTE> CModelSapDrive::ParameterObject(BYTE operation, const BYTE* fields, std::size_t size,
                                                  Clock::time_point at) {
    // A wrong group and an unknown index both give null, which the handlers turn into
    // kNoSuchParameter.
    const auto find = [this](BYTE group, BYTE index) -> CValueHistory* {
        const auto found = m_parameters.find(index);
        return group == kGroup && found != m_parameters.end() ? &found->second : nullptr;
    };
    switch (operation) {
    case ReadValueOfTheParameter::kOperation:
        return Serve<ReadValueOfTheParameter>(fields, size, [&](const ParameterAddress& address, WordAnswer& answer) {
            const CValueHistory* parameter = find(address.group, address.index);
            if (!parameter) return Status::kNoSuchParameter;
            answer.value = static_cast<WORD>(parameter->ValueAt(at));
            return WORD{0};
        });
    case WriteValueOfTheParameter::kOperation:
        return Serve<WriteValueOfTheParameter>(fields, size, [&](const ParameterValueRequest& request, NoFields&) {
            CValueHistory* parameter = find(request.group, request.index);
            if (!parameter) return Status::kNoSuchParameter;
            parameter->Set(at, request.value);
            return WORD{0};
        });
    default: return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    }
}

std::vector<BYTE> CModelSapDrive::MassStorage(BYTE operation, const BYTE* fields, std::size_t size, int op) {
    const auto isImage = [](WORD storage, BYTE number, BYTE type) {
        return storage == kStorage && number == kFileNumber && type == kFileType;
    };
    switch (operation) {
    case OpenFileForReading::kOperation:
        return Serve<OpenFileForReading>(fields, size, [&](const FileRequest& request, DWordAnswer& answer) {
            if (!isImage(request.storage, request.fileNumber, request.fileType)) return Status::kNoSuchFile;
            // Opening replaces whatever transfer was under way, while an open refused for its file
            // leaves that transfer as it was.
            m_mode = Mode::kReading;
            // Clears the result of an earlier finish, so that ReadTransferState does not report it
            // for this transfer.
            m_ended = Status::kTransferSequence;
            answer.value = static_cast<DWORD>(m_image.size());
            return WORD{0};
        });
    case ReadFileBlock::kOperation:
        return Serve<ReadFileBlock>(fields, size, [&](const BlockRequest& request, BytesAnswer& answer) {
            // The offset is compared first so that the subtraction cannot wrap below zero. With an
            // image of 1000 bytes, offset 980 and length 50 are refused because only 20 bytes
            // remain. Unlike written blocks, the same block may be read again.
            if (m_mode != Mode::kReading || request.length > pvn::wire::kFileBlock || request.offset > m_image.size() ||
                request.length > m_image.size() - request.offset)
                return Status::kTransferSequence;
            answer.data.assign(m_image.begin() + request.offset, m_image.begin() + request.offset + request.length);
            return WORD{0};
        });
    case OpenFileForWriting::kOperation:
        return Serve<OpenFileForWriting>(fields, size, [&](const WriteFileRequest& request, NoFields&) {
            if (!isImage(request.storage, request.fileNumber, request.fileType)) return Status::kNoSuchFile;
            // The announced size is checked before the buffer is allocated to it.
            if (request.size > pvn::wire::kMaxFileSize) return Status::kFileTooLarge;
            m_mode = Mode::kWriting;
            m_ended = Status::kTransferSequence;
            // The new bytes gather in their own buffer at full size, so m_image stays readable and
            // unchanged until a finish succeeds.
            m_incoming.assign(request.size, 0);
            m_received = 0;
            return WORD{0};
        });
    case WriteFileBlock::kOperation:
        return Serve<WriteFileBlock>(fields, size, [&](const WriteBlockRequest& request, NoFields&) {
            // Only at its offset, the next byte the drive lacks: a block sent again is refused.
            if (m_mode != Mode::kWriting || request.offset != m_received ||
                request.data.size() > m_incoming.size() - m_received)
                return Status::kTransferSequence;
            // m_received never exceeds the buffer's size, which keeps the subtraction in the check
            // above from wrapping. With 300 of 500 bytes received, a block at 300 may hold up to
            // 200 bytes.
            std::copy(request.data.begin(), request.data.end(), m_incoming.begin() + m_received);
            // This step is what makes a repeat fail: after 200 bytes at offset 300 the next
            // accepted offset is 500.
            m_received += static_cast<DWORD>(request.data.size());
            return WORD{0};
        });
    case FinishFileTransfer::kOperation:
        return Serve<FinishFileTransfer>(fields, size, [&](const FinishRequest& request, NoFields&) {
            // A finish or an abort leaves the mode at kNone, so a second finish stops here,
            // uncounted and without overwriting m_ended.
            if (m_mode == Mode::kNone) return Status::kTransferSequence;
            // Counted before the outcome is known: a finish with a wrong checksum counts as well.
            ++m_carried[op];
            // The outcome is both answered and kept, so ReadTransferState can still tell it if the
            // answer is lost.
            return m_ended = Finish(request.checksum, op);
        });
    case AbortFileTransfer::kOperation:
        return Serve<AbortFileTransfer>(fields, size, [&](const NoFields&, NoFields&) {
            // An abort succeeds even with no transfer open, and it leaves m_ended alone.
            m_mode = Mode::kNone;
            m_incoming.clear();
            return WORD{0};
        });
    case ReadTransferState::kOperation:
        return Serve<ReadTransferState>(fields, size, [&](const NoFields&, TransferStateAnswer& answer) {
            answer.state = m_mode == Mode::kReading   ? kReadingFile
                           : m_mode == Mode::kWriting ? kWritingFile
                                                      : kNoTransfer;
            // m_received keeps its last count after a finish, so it is reported only while
            // writing.
            answer.received = m_mode == Mode::kWriting ? m_received : 0;
            answer.ended = m_ended;
            return WORD{0};
        });
    default: return CServiceCodec::EncodeSapStatus(Status::kUnknownService);
    }
}

WORD CModelSapDrive::Finish(DWORD checksum, int op) {
    const Mode mode = m_mode;
    // Cleared before the checks, so a failed finish ends the transfer as well and the file must be
    // opened again.
    m_mode = Mode::kNone;
    if (mode == Mode::kReading)
        return CCrc32::Update(0, m_image.data(), m_image.size()) == checksum ? WORD{0} : Status::kChecksumMismatch;
    // A short upload is refused before its checksum is taken, because the part not received would
    // still be zeros.
    if (m_received != m_incoming.size()) return Status::kTransferSequence;
    if (CCrc32::Update(0, m_incoming.data(), m_incoming.size()) != checksum) return Status::kChecksumMismatch;
    // Reached only when the length and checksum both match, so the image is replaced whole or not
    // at all.
    m_image = std::move(m_incoming);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    m_incoming.clear();
    // A finished read returns earlier, so Committed holds only for operations that wrote an image.
    m_committed.insert(op);
    return 0;
}

bool CModelSapDrive::HeldWithin(BYTE index, WORD value, Clock::time_point from, Clock::time_point to) const {
    const auto found = m_parameters.find(index);
    return found != m_parameters.end() && found->second.HeldWithin(value, from, to);
}

// An unknown index gives 0, the same as a parameter holding 0; HeldWithin gives false for it.
WORD CModelSapDrive::ValueAt(BYTE index, Clock::time_point at) const {
    const auto found = m_parameters.find(index);
    return found == m_parameters.end() ? WORD{0} : static_cast<WORD>(found->second.ValueAt(at));
}

int CModelSapDrive::Carried(int op) const {
    const auto found = m_carried.find(op);
    return found == m_carried.end() ? 0 : found->second;
}

int CModelSapDrive::Stops(int op) const {
    const auto found = m_stops.find(op);
    return found == m_stops.end() ? 0 : found->second;
}
