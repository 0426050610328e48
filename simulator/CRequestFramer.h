#pragma once
// Cuts the byte stream from the master into request frames, by the length rule
// of each frame's function code. Bytes that make no whole frame are handed out
// once the line has been silent (a function nobody registered, or garbage).
#include <cstdint>
#include <vector>

#include "CFunctionTable.h"

class CRequestFramer {
public:
    explicit CRequestFramer(const CFunctionTable& functions) : m_functions(functions) {}

    void Append(const std::uint8_t* data, std::size_t length) { m_buffer.insert(m_buffer.end(), data, data + length); }
    // Moves the next whole frame into `frame`; false while none is complete.
    bool Next(std::vector<std::uint8_t>& frame);
    bool HasPartial() const { return !m_buffer.empty(); }
    // The bytes left over, after the line fell silent.
    std::vector<std::uint8_t> TakePartial();

private:
    const CFunctionTable& m_functions;
    std::vector<std::uint8_t> m_buffer;
};
