/*
 * Cuts whole requests off the front of the buffered bytes, one per call to Next.
 */
#include "CRequestFramer.h"

bool CRequestFramer::Next(std::vector<std::uint8_t>& frame) {
    if (m_buffer.size() < 2) return false;
    const CFunctionTable::Function* function = m_functions.Find(m_buffer[1]);
    // An unknown function code has no length, so its bytes and those after them wait until
    // TakePartial empties the buffer.
    if (!function) return false;
    const std::size_t length = function->length(m_buffer.data(), m_buffer.size());
    if (length == 0 || m_buffer.size() < length) return false;
    frame.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length));
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

std::vector<std::uint8_t> CRequestFramer::TakePartial() {
    std::vector<std::uint8_t> rest;
    rest.swap(m_buffer);
    return rest;
}
