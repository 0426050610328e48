#pragma once
// Reads the answer to one request off the serial line. A frame's length follows
// from its function code (and the byte count after it), so every frame is read
// whole, also one that is not the awaited answer. Frames that cannot be the
// answer are read whole and skipped:
// - the request itself, as an adapter that hears its own transmitter echoes it
//   (before the drive's answer). Where the answer is a copy of the request
//   (single writes), the first copy is taken for the echo unless the line is
//   known not to echo, and the second one is the answer;
// - a valid frame of another node (a late answer of another drive).
// Whether the line echoes is learnt from the frames seen: a copy of a request
// whose answer differs from it means it echoes; an answer of the node with no
// copy before it means it does not.
// Not thread-safe: one reader per port.
#include <chrono>
#include <cstddef>
#include <vector>

#include "ISerialInput.h"
#include "WinTypes.h"

class CAnswerReader {
public:
    using Clock = ISerialInput::Clock;
    using Frame = std::vector<BYTE>;
    enum class Echo { kUnknown, kYes, kNo };

    struct Timing {
        // How long the first byte of the answer may take, from the moment the
        // request was handed to the line.
        Clock::duration answerTime{};
        // Silence between two bytes of one frame that still counts as the same frame.
        Clock::duration byteTimeOut{};
    };

    // Reads the answer to `request` (the whole frame as sent, CRC included),
    // handed to the line at `sent`: 0 with the frame (its CRC checked), or 1 (no
    // frame began in time), 8 (bad CRC), 14 (a frame broke off), 9 (the line failed).
    WORD Receive(ISerialInput& line, const Frame& request, Clock::time_point sent, const Timing& timing, Frame& answer);

    Echo LineEcho() const { return m_echo; }
    // After a time-out: whether a copy of the request came, and nothing else, on
    // a line not known to echo (it was either the echo or the drive's answer).
    bool OnlyACopyCame() const { return m_onlyACopy; }
    // Bytes of frames skipped since the start: echoes and other nodes' frames.
    std::size_t SkippedBytes() const { return m_skipped; }
    // A port opened afresh: nothing is known about its line.
    void Reset();

    // Length of the answer frame that starts with these bytes, by its function
    // code and byte count; 0 while too few bytes are there to tell.
    static std::size_t AnswerLength(const BYTE* frame, std::size_t available);
    // The status of a whole, CRC-checked frame as the answer to the request:
    // 0, the exception answer's status, or 14 for another node or function.
    static WORD Check(const Frame& request, const Frame& answer);
    static WORD StatusOfException(BYTE code);

private:
    enum class Piece { kNothing, kFrame, kCopy, kBroken, kFailed };
    Piece ReadFrame(ISerialInput& line, const Frame& request, Clock::time_point firstBy, Clock::duration byteTimeOut,
                    Frame& frame);

    Echo m_echo = Echo::kUnknown;
    bool m_onlyACopy = false;
    std::size_t m_skipped = 0;
};
