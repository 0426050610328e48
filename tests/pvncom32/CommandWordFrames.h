#pragma once
// The command word a request frame carries to a drive, when it is one: a
// register write to the command register, a panel-link operational write of the
// command word (group 7, index 1), a SAP reference message (also one on a
// connection of its own, as a Stop sends it). The tests that
// count Stops on the wire read the simulator's request frames with it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "WinTypes.h"

inline std::optional<DWORD> CommandWordIn(const std::vector<std::uint8_t>& frame, std::optional<WORD> commandRegister) {
    const auto word = [&](std::size_t at) { return static_cast<DWORD>(frame[at] << 8 | frame[at + 1]); };
    if (commandRegister && frame.size() == 6 && frame[1] == 6 && word(2) == *commandRegister) return word(4);
    if (frame.size() == 12 && frame[1] == 0x41 && frame[3] == 0x03 && word(4) == 7 && word(6) == 1)
        return word(8) << 16 | word(10);
    if (frame.size() >= 18 && frame[1] == 0x42 && frame[3] == 0x02 && frame[4] == 0x07) return word(6) << 16 | word(8);
    // The same on a connection of its own: object 1, operation 6, then the message's object and operation.
    if (frame.size() >= 20 && frame[1] == 0x42 && frame[3] == 0x01 && frame[4] == 0x06 && frame[6] == 0x02 &&
        frame[7] == 0x07)
        return word(8) << 16 | word(10);
    return std::nullopt;
}
