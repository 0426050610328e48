/*
 * Computes the checksum bit by bit, without a table; Append and Check share Compute, so both sides
 * agree.
 */
#include "CModbusCrc.h"

std::uint16_t CModbusCrc::Compute(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

void CModbusCrc::Append(std::vector<std::uint8_t>& frame) {
    const std::uint16_t crc = Compute(frame.data(), frame.size());
    // A CRC of 0x1234 goes out as 0x34, 0x12.
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool CModbusCrc::Check(const std::uint8_t* frame, std::size_t length) {
    // Shorter input has no byte before its CRC, and length - 2 could wrap around.
    if (length < 3) return false;
    const std::uint16_t crc = Compute(frame, length - 2);
    return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}
