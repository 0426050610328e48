#pragma once
// The CRC-16 that closes every Modbus RTU frame (polynomial 0xA001, start 0xFFFF),
// sent low byte first.
#include <cstddef>
#include <cstdint>
#include <vector>

class CModbusCrc {
public:
    static std::uint16_t Compute(const std::uint8_t* data, std::size_t length);
    // Appends the CRC of the bytes so far, low byte first.
    static void Append(std::vector<std::uint8_t>& frame);
    // True when the last two bytes are the CRC of the bytes before them.
    static bool Check(const std::uint8_t* frame, std::size_t length);
};
