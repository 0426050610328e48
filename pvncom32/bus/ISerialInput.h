#pragma once
// Where the bytes of an answer come from: the serial port, or a scripted line.
// The reader asks it for the time too, so that a scripted line can run on a
// clock of its own.
#include <chrono>
#include <cstddef>

#include "WinTypes.h"

class ISerialInput {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ISerialInput() = default;
    virtual Clock::time_point Now() const = 0;
    // Waits until input is there (true; also when the line failed, which the
    // read then tells) or the moment has passed without any (false).
    virtual bool WaitForInput(Clock::time_point until) = 0;
    // Reads what is there, at most `most` bytes: how many, 0 when nothing was
    // there after all, -1 when the line failed.
    virtual long Read(BYTE* buffer, std::size_t most) = 0;
};
