#include "CRtuFrames.h"

#include <algorithm>

#include "CModbusCrc.h"
#include "CommStatus.h"

namespace {
constexpr std::size_t kHeadBytes = 2;
constexpr std::size_t kCrcBytes = 2;

constexpr BYTE HighByte(WORD word) { return static_cast<BYTE>(word >> 8); }
constexpr BYTE LowByte(WORD word) { return static_cast<BYTE>(word & 0xFF); }
} // namespace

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
    if (answer.size() != kHeadBytes + 1 + 2u * count + kCrcBytes || answer[kHeadBytes] != 2 * count)
        return pvn::comm::kBadAnswer;
    for (WORD i = 0; i < count; ++i)
        values[i] = static_cast<WORD>(answer[kHeadBytes + 1 + 2 * i] << 8 | answer[kHeadBytes + 2 + 2 * i]);
    return pvn::comm::kOk;
}

bool CRtuFrames::IsEchoOf(const Frame& request, const Frame& answer) {
    return request.size() >= kEchoBytes && answer.size() == kEchoBytes + kCrcBytes &&
           std::equal(request.begin(), request.begin() + kEchoBytes, answer.begin());
}
