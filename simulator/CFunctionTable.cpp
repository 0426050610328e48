/*
 * Maps a function code to its length rule and handler, so that framing and answering share one
 * table.
 */
#include "CFunctionTable.h"

#include "CUserFrame.h"

void CFunctionTable::Register(std::uint8_t function, LengthRule length, Handler handler) {
    m_functions[function] = {std::move(length), std::move(handler)};
}

const CFunctionTable::Function* CFunctionTable::Find(std::uint8_t function) const {
    const auto it = m_functions.find(function);
    // The pointer stays valid while other codes are registered, since std::map does not move its
    // nodes.
    return it == m_functions.end() ? nullptr : &it->second;
}

CFunctionTable::Bytes CFunctionTable::ExceptionAnswer(std::uint8_t function, std::uint8_t code) {
    // The set high bit marks an exception: function 3 answers as 0x83.
    return {static_cast<std::uint8_t>(function | 0x80), code};
}

CFunctionTable::LengthRule CFunctionTable::FixedLength(std::size_t bytes) {
    return [bytes](const std::uint8_t*, std::size_t) { return bytes; };
}

CFunctionTable::LengthRule CFunctionTable::UserFrameLength() {
    return [](const std::uint8_t* frame, std::size_t available) { return CUserFrame::TotalLength(frame, available); };
}
