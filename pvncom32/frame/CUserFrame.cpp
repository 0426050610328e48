/*
 * Lays out service frames and tells from their first three bytes how long they are.
 */
#include "CUserFrame.h"

#include <algorithm>

std::vector<std::uint8_t> CUserFrame::Build(std::uint8_t node, std::uint8_t function,
                                            const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> frame(kHeaderBytes + data.size());
    frame[0] = node;
    frame[1] = function;
    frame[2] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + kHeaderBytes);
    return frame;
}

std::size_t CUserFrame::TotalLength(const std::uint8_t* head, std::size_t available) {
    if (available < kHeaderBytes) return 0;
    // Here the third byte is an exception code, not a count, so the length is fixed at 5.
    if (head[1] & kExceptionFlag) return kHeaderBytes + kCrcBytes;
    // A count of 4 gives 3 + 4 + 2 = 9 bytes.
    return kHeaderBytes + head[2] + kCrcBytes;
}
