#pragma once
// Frames of the services that travel with their own function codes beside the
// register access: [node][function][byte count n][n data bytes][CRC lo][CRC hi].
// An exception answer is [node][function | 0x80][exception code][CRC lo][CRC hi].
// The byte count lets either side find the frame's end without waiting for the
// line to fall silent.
#include <cstddef>
#include <cstdint>
#include <vector>

class CUserFrame {
public:
    static constexpr std::size_t kHeaderBytes = 3;
    static constexpr std::size_t kCrcBytes = 2;
    static constexpr std::size_t kMaxData = 251;   // the whole frame fits in 256 bytes
    static constexpr std::uint8_t kExceptionFlag = 0x80;

    // [node][function][n][data], without the CRC.
    static std::vector<std::uint8_t> Build(std::uint8_t node, std::uint8_t function,
                                           const std::vector<std::uint8_t>& data);
    // Total length of the frame that starts with these bytes, 0 while fewer than
    // kHeaderBytes are there.
    static std::size_t TotalLength(const std::uint8_t* head, std::size_t available);
};
