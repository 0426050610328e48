/*
 * Builds request frames with each word high byte first, and judges the answers to them. CRtuMaster
 * gets a status from Check first; only when that is kOk does ReadValues unpack a read's registers,
 * or IsEchoOf compare a write's answer with its request. AnswerLength differs in that it works on
 * the beginning of a frame, before all of it has come. Nothing is kept between calls.
 */
#include "CRtuFrames.h"

#include <algorithm>

#include "CModbusCrc.h"
#include "CommStatus.h"

namespace {
constexpr std::size_t kFixedAnswerBytes = 8;   // node, function, two words, CRC
constexpr BYTE kWriteSingleCoil = 5;
constexpr BYTE kWriteMultipleCoils = 15;

constexpr BYTE HighByte(WORD word) { return static_cast<BYTE>(word >> 8); }
constexpr BYTE LowByte(WORD word) { return static_cast<BYTE>(word & 0xFF); }
}   // namespace

CRtuFrames::Frame CRtuFrames::ReadRequest(BYTE node, WORD start, WORD count) {
    return {node, kReadFunction, HighByte(start), LowByte(start), HighByte(count), LowByte(count)};
}

CRtuFrames::Frame CRtuFrames::ProbeRequest(BYTE node, WORD reg) {
    return {node, kProbeFunction, HighByte(reg), LowByte(reg), 0, 1};
}

CRtuFrames::Frame CRtuFrames::WriteSingleRequest(BYTE node, WORD reg, WORD value) {
    return {node, kWriteSingleFunction, HighByte(reg), LowByte(reg), HighByte(value), LowByte(value)};
}

CRtuFrames::Frame CRtuFrames::WriteMultipleRequest(BYTE node, WORD start, WORD count, const WORD* values) {
    // The byte count travels in one byte, so count must not exceed 127.
    Frame request{node,           kWriteMultipleFunction, HighByte(start), LowByte(start), HighByte(count),
                  LowByte(count), static_cast<BYTE>(2 * count)};
    for (WORD i = 0; i < count; ++i) {
        request.push_back(HighByte(values[i]));
        request.push_back(LowByte(values[i]));
    }
    return request;
}

CRtuFrames::Frame CRtuFrames::WithCrc(Frame frame) {
    CModbusCrc::Append(frame);
    return frame;
}

WORD CRtuFrames::ReadValues(const Frame& answer, WORD count, WORD* values) {
    // For 2 registers the frame is 2 + 1 + 4 + 2 = 9 bytes with a byte count of 4. The length is
    // tested first, so the bytes indexed after it exist.
    if (answer.size() != kHeadBytes + 1 + 2u * count + kCrcBytes || answer[kHeadBytes] != 2 * count)
        return pvn::comm::kBadAnswer;
    for (WORD i = 0; i < count; ++i)
        values[i] = static_cast<WORD>(answer[kHeadBytes + 1 + 2 * i] << 8 | answer[kHeadBytes + 2 + 2 * i]);
    return pvn::comm::kOk;
}

bool CRtuFrames::IsEchoOf(const Frame& request, const Frame& answer) {
    // The request of a multiple write is longer than its answer: only the first six bytes are
    // compared, and the answer's CRC is left out.
    return request.size() >= kEchoBytes && answer.size() == kEchoBytes + kCrcBytes &&
           std::equal(request.begin(), request.begin() + kEchoBytes, answer.begin());
}

std::size_t CRtuFrames::AnswerLength(const BYTE* frame, std::size_t available) {
    if (available < kHeadBytes) return 0;
    const BYTE function = frame[1];
    // Tested before the switch, since the flag changes the function code: a refused 3 comes back
    // as 0x83, in 5 bytes whatever was asked.
    if (function & kExceptionFlag) return kHeadBytes + 1 + kCrcBytes;
    switch (function) {
    case kWriteSingleCoil:
    case kWriteSingleFunction:
    case kWriteMultipleCoils:
    case kWriteMultipleFunction: return kFixedAnswerBytes;
    // The third byte is taken as the byte count: 4 gives a length of 9.
    default: return available < kHeadBytes + 1 ? 0 : kHeadBytes + 1 + frame[kHeadBytes] + kCrcBytes;
    }
}

WORD CRtuFrames::StatusOfException(BYTE code) {
    using namespace pvn::comm;
    switch (code) {
    case 1: return kIllegalFunction;
    case 2: return kIllegalAddress;
    case 3: return kIllegalValue;
    case 4:                          // server failure
    case 7:                          // negative acknowledge
    case 8: return kDeviceFailure;   // memory parity
    case 5:                          // acknowledge: still working on it
    case 6: return kDriveBusy;
    case 10:                     // gateway path
    case 11: return kNoAnswer;   // gateway target
    default: return kBadAnswer;
    }
}

WORD CRtuFrames::Check(const Frame& request, const Frame& answer) {
    // The answer needs a third byte because an exception carries its code there.
    if (request.size() < kHeadBytes || answer.size() < kHeadBytes + 1 || answer[0] != request[0])
        return pvn::comm::kBadAnswer;
    if (answer[1] == (request[1] | kExceptionFlag)) return StatusOfException(answer[kHeadBytes]);
    return answer[1] == request[1] ? pvn::comm::kOk : pvn::comm::kBadAnswer;
}
