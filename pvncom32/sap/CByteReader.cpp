/*
 * Decodes big-endian fields in sequence from a payload it does not own. Each read goes through
 * Have, which checks the remaining bytes and latches failure, so callers can read a whole message
 * and test Ok or Complete once at the end. A list is checked against its count before memory is
 * reserved for it.
 */
#include "CByteReader.h"

#include <string_view>

#include "ServiceWire.h"

// Compares with the bytes left instead of adding to the position, so a large count cannot
// overflow. This relies on m_position never passing m_size.
bool CByteReader::Have(std::size_t count) {
    if (!m_ok || count > m_size - m_position) {
        m_ok = false;
        return false;
    }
    return true;
}

// Returns 0 when the count byte is missing; the reader has failed by then, so the caller's next
// Have refuses as well.
std::size_t CByteReader::GetCount() {
    BYTE count = 0;
    Get(count);
    return count;
}

void CByteReader::Get(BYTE& value) {
    if (Have(1)) value = m_data[m_position++];
}

void CByteReader::Get(bool& value) {
    BYTE raw = 0;
    Get(raw);
    if (raw > 1) m_ok = false;
    if (m_ok) value = raw != 0;
}

void CByteReader::Get(WORD& value) {
    if (!Have(2)) return;
    value = static_cast<WORD>((m_data[m_position] << 8) | m_data[m_position + 1]);
    m_position += 2;
}

void CByteReader::Get(DWORD& value) {
    if (!Have(4)) return;
    DWORD result = 0;
    for (int i = 0; i < 4; ++i) result = (result << 8) | m_data[m_position + i];
    value = result;
    m_position += 4;
}

// The bits are reinterpreted, so FF FF FF FF becomes -1.
void CByteReader::Get(std::int32_t& value) {
    DWORD raw = 0;
    Get(raw);
    if (m_ok) value = static_cast<std::int32_t>(raw);
}

void CByteReader::Get(CString& text) {
    const std::size_t length = GetCount();
    // Fails an overlong text even if its bytes are present; Have then returns false and text stays
    // unchanged.
    if (length > pvn::wire::kMaxText) m_ok = false;
    if (!Have(length)) return;
    text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(m_data + m_position), length));
    m_position += length;
}

void CByteReader::Get(std::vector<BYTE>& bytes) {
    const std::size_t count = GetCount();
    if (!Have(count)) return;
    bytes.assign(m_data + m_position, m_data + m_position + count);
    m_position += count;
}

void CByteReader::Get(std::vector<WORD>& words) {
    const std::size_t count = GetCount();
    // Covers the whole list at once, so the reads in the loop cannot fail: a count of 3 needs 6
    // bytes.
    if (!Have(2 * count)) return;
    words.clear();
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        WORD word = 0;
        Get(word);
        words.push_back(word);
    }
}

void CByteReader::Get(std::vector<CValueTextEntry>& entries) {
    const std::size_t count = GetCount();
    // Each entry takes at least three bytes (value and text length).
    if (!Have(3 * count)) return;
    entries.clear();
    entries.reserve(count);
    // The check above covers only the minimum size. Longer texts can still run out of bytes, which
    // ends the loop with the earlier entries kept, so the result counts only if Ok holds.
    for (std::size_t i = 0; i < count && m_ok; ++i) {
        CValueTextEntry entry;
        Get(entry.value);
        Get(entry.text);
        if (m_ok) entries.push_back(std::move(entry));
    }
}
