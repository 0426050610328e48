#pragma once
// Time that characters take on a serial line: one start bit, the data bits, an
// optional parity bit and the stop bits per character. RTU frames are separated
// by at least 3.5 character times of silence.
#include <chrono>
#include <cstddef>

class CWireTime {
public:
    using Duration = std::chrono::nanoseconds;

    // parity: 0 none, else one parity bit; stopBits: 1 or 2 (1.5 counts as 2).
    CWireTime(unsigned long baudRate, unsigned dataBits = 8, unsigned parity = 0, unsigned stopBits = 1);

    unsigned BitsPerCharacter() const { return m_bitsPerCharacter; }
    Duration Characters(std::size_t count) const;
    // The silence between two frames: 3.5 character times.
    Duration FrameGap() const;
    // One frame of the given size on the wire, without the gap.
    Duration Frame(std::size_t bytes) const { return Characters(bytes); }

private:
    unsigned long m_baudRate;
    unsigned m_bitsPerCharacter;
};
