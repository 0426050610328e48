#pragma once
// The CRC-32 (polynomial 0xEDB88320, reflected) that closes a mass-storage file
// transfer, so that both ends know the whole file arrived unchanged.
#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    // Continues a running CRC over more bytes; start with 0.
    static std::uint32_t Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
};
