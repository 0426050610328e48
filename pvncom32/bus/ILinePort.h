#pragma once
// The serial line as the transport's core (CRtuMaster) sees it: the frames it
// sends, the bytes that come back, and the clock, all through this one
// interface. The core does no I/O and reads no clock of its own: the real
// port (CRtuTransport over libmodbus and the file descriptor) is one port, a
// seeded simulation of a line and a drive in virtual time another.
#include <vector>

#include "ISerialInput.h"
#include "WinTypes.h"

class ILinePort : public ISerialInput {
public:
    // Hands a request (without its CRC, which the line adds) to the line: 0,
    // or the status why not (9: the port failed).
    virtual WORD Send(const std::vector<BYTE>& request) = 0;
    // Waits until the moment has come, taking no input.
    virtual void SleepUntil(Clock::time_point moment) = 0;
    virtual bool IsOpen() const = 0;
    // The port failed: it is closed, and the operation under way ends.
    virtual void Close() = 0;
};
