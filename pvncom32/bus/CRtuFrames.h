#pragma once
// The register functions' frames as the master sends them (without the CRC,
// which the line adds), the length of an answer frame, and the checks of the
// answers.
#include <cstddef>
#include <vector>

#include "WinTypes.h"

class CRtuFrames {
public:
    using Frame = std::vector<BYTE>;
    static constexpr BYTE kReadFunction = 3;
    static constexpr BYTE kProbeFunction = 4;
    static constexpr BYTE kWriteSingleFunction = 6;
    static constexpr BYTE kWriteMultipleFunction = 16;
    static constexpr WORD kMaxReadCount = 125;
    // Node, function, register or start, value or count: the part of a write
    // that its answer echoes.
    static constexpr std::size_t kEchoBytes = 6;
    // Every frame's node and function, and its CRC; the flag of the function
    // code of an exception answer.
    static constexpr std::size_t kHeadBytes = 2;
    static constexpr std::size_t kCrcBytes = 2;
    static constexpr BYTE kExceptionFlag = 0x80;

    static Frame ReadRequest(BYTE node, WORD start, WORD count);
    static Frame WriteSingleRequest(BYTE node, WORD reg, WORD value);
    static Frame WriteMultipleRequest(BYTE node, WORD start, WORD count, const WORD* values);
    // A read of one input register (function 4): the transport's probe.
    static Frame ProbeRequest(BYTE node, WORD reg);
    // The request with its CRC, as it goes over the line.
    static Frame WithCrc(Frame frame);

    // The values of a read answer (a whole frame of the node and function) of
    // `count` registers: 0, or 14 when its byte count or length differs.
    static WORD ReadValues(const Frame& answer, WORD count, WORD* values);
    // True when the answer (a whole frame) repeats the write's node, function,
    // register or start, and value or count.
    static bool IsEchoOf(const Frame& request, const Frame& answer);

    // Length of the answer frame that starts with these bytes, by its function
    // code and byte count; 0 while too few bytes are there to tell.
    static std::size_t AnswerLength(const BYTE* frame, std::size_t available);
    // The status of a whole, CRC-checked frame as the answer to the request:
    // 0, the exception answer's status, or 14 for another node or function.
    static WORD Check(const Frame& request, const Frame& answer);
    static WORD StatusOfException(BYTE code);
};
