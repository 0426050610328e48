#include "CAnswerReader.h"

#include <algorithm>

#include "CModbusCrc.h"
#include "CommStatus.h"

using namespace pvn::comm;

namespace {
constexpr std::size_t kHeadBytes = 2;   // node, function
constexpr std::size_t kCrcBytes = 2;
constexpr std::size_t kFixedAnswerBytes = 8;   // node, function, two words, CRC
constexpr BYTE kExceptionFlag = 0x80;
constexpr BYTE kWriteSingleCoil = 5;
constexpr BYTE kWriteSingleRegister = 6;
constexpr BYTE kWriteMultipleCoils = 15;
constexpr BYTE kWriteMultipleRegisters = 16;

bool IsStartOf(const CAnswerReader::Frame& frame, const CAnswerReader::Frame& request) {
    return frame.size() <= request.size() && std::equal(frame.begin(), frame.end(), request.begin());
}

// Reads until the frame holds `wanted` bytes: the first byte of the frame by
// `firstBy`, each later one within the byte time-out. 1 done, 0 silence, -1 the line failed.
int Fill(ISerialInput& line, CAnswerReader::Frame& frame, std::size_t wanted, ISerialInput::Clock::time_point firstBy,
         ISerialInput::Clock::duration byteTimeOut) {
    while (frame.size() < wanted) {
        if (!line.WaitForInput(frame.empty() ? firstBy : line.Now() + byteTimeOut)) return 0;
        BYTE chunk[256];
        const long got = line.Read(chunk, std::min(sizeof(chunk), wanted - frame.size()));
        if (got < 0) return -1;
        frame.insert(frame.end(), chunk, chunk + got);
    }
    return 1;
}
} // namespace

void CAnswerReader::Reset() {
    m_echo = Echo::kUnknown;
    m_onlyACopy = false;
}

std::size_t CAnswerReader::AnswerLength(const BYTE* frame, std::size_t available) {
    if (available < kHeadBytes) return 0;
    const BYTE function = frame[1];
    if (function & kExceptionFlag) return kHeadBytes + 1 + kCrcBytes;
    switch (function) {
    case kWriteSingleCoil:
    case kWriteSingleRegister:
    case kWriteMultipleCoils:
    case kWriteMultipleRegisters: return kFixedAnswerBytes;
    default: return available < kHeadBytes + 1 ? 0 : kHeadBytes + 1 + frame[kHeadBytes] + kCrcBytes;
    }
}

WORD CAnswerReader::StatusOfException(BYTE code) {
    switch (code) {
    case 1: return kIllegalFunction;
    case 2: return kIllegalAddress;
    case 3: return kIllegalValue;
    case 4:    // server failure
    case 7:    // negative acknowledge
    case 8: return kDeviceFailure;   // memory parity
    case 5:    // acknowledge: still working on it
    case 6: return kDriveBusy;
    case 10:   // gateway path
    case 11: return kNoAnswer;       // gateway target
    default: return kBadAnswer;
    }
}

WORD CAnswerReader::Check(const Frame& request, const Frame& answer) {
    if (request.size() < kHeadBytes || answer.size() < kHeadBytes + 1 || answer[0] != request[0]) return kBadAnswer;
    if (answer[1] == (request[1] | kExceptionFlag)) return StatusOfException(answer[kHeadBytes]);
    return answer[1] == request[1] ? kOk : kBadAnswer;
}

// One frame off the line. While its bytes are those of the request it may be
// the echo: it is read on to the request's length. Where a whole answer is also
// the start of the request (rare: its CRC must fit), a byte that follows at
// once continues the echo, silence ends the answer.
CAnswerReader::Piece CAnswerReader::ReadFrame(ISerialInput& line, const Frame& request, Clock::time_point firstBy,
                                              Clock::duration byteTimeOut, Frame& frame) {
    frame.clear();
    const auto broken = [&frame](int filled) { return filled < 0 ? Piece::kFailed : frame.empty() ? Piece::kNothing : Piece::kBroken; };
    if (const int filled = Fill(line, frame, kHeadBytes, firstBy, byteTimeOut); filled != 1) return broken(filled);
    for (;;) {
        const std::size_t length = AnswerLength(frame.data(), frame.size());
        const bool copySoFar = IsStartOf(frame, request);
        if (copySoFar && frame.size() == request.size()) return Piece::kCopy;
        std::size_t wanted = 0;
        if (length == 0) {
            wanted = kHeadBytes + 1;
        } else if (!copySoFar) {
            if (frame.size() >= length) {
                // Read past the answer while it looked like the echo: the rest
                // belongs to whatever follows and is dropped with the frame's.
                m_skipped += frame.size() - length;
                frame.resize(length);
                return Piece::kFrame;
            }
            wanted = length;
        } else if (length == frame.size() && CModbusCrc::Check(frame.data(), frame.size())) {
            const int filled = Fill(line, frame, frame.size() + 1, firstBy, byteTimeOut);
            if (filled < 0) return Piece::kFailed;
            if (filled == 0) return Piece::kFrame;
            continue;
        } else {
            wanted = length > frame.size() ? std::min(length, request.size()) : request.size();
        }
        if (const int filled = Fill(line, frame, wanted, firstBy, byteTimeOut); filled != 1) return broken(filled);
    }
}

WORD CAnswerReader::Receive(ISerialInput& line, const Frame& request, Clock::time_point sent, const Timing& timing,
                            Frame& answer) {
    m_onlyACopy = false;
    const Clock::time_point firstBy = sent + timing.answerTime;
    // Single writes are answered with a copy of the request.
    const bool answeredByCopy =
        request.size() >= kHeadBytes && (request[1] == kWriteSingleCoil || request[1] == kWriteSingleRegister);
    bool copySkipped = false;
    for (;;) {
        switch (ReadFrame(line, request, firstBy, timing.byteTimeOut, answer)) {
        case Piece::kNothing:
            m_onlyACopy = copySkipped && answeredByCopy && m_echo == Echo::kUnknown;
            return kNoAnswer;
        case Piece::kFailed: return kPortError;
        case Piece::kBroken: return kBadAnswer;
        case Piece::kCopy:
            if (answeredByCopy && (copySkipped || m_echo == Echo::kNo)) {
                if (copySkipped) m_echo = Echo::kYes;
                return kOk;
            }
            if (!answeredByCopy) m_echo = Echo::kYes;
            copySkipped = true;
            m_skipped += answer.size();
            continue;
        case Piece::kFrame: break;
        }
        if (!CModbusCrc::Check(answer.data(), answer.size())) return kBadCrc;
        if (answer[0] != request[0]) {
            m_skipped += answer.size();
            continue;
        }
        // An answer of the node: whatever came before it tells whether the line echoes.
        if (m_echo == Echo::kUnknown) m_echo = copySkipped ? Echo::kYes : Echo::kNo;
        return kOk;
    }
}
