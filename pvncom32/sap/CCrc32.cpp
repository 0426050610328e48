/*
 * Computes the CRC bit by bit, without a table.
 */
#include "CCrc32.h"

std::uint32_t CCrc32::Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    // Undoes the inversion of the previous return, so feeding A and then B gives the same CRC as
    // feeding both at once.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, which
        // applies the polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
