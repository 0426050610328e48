/*
 * Builds a big-endian payload within a fixed limit. Reserve checks the space before bytes are
 * added and latches failure, so a caller can write all fields and test Ok once. After a failure
 * the bytes written so far remain, so they are usable only while Ok is true.
 */
#include "CByteWriter.h"

bool CByteWriter::Reserve(std::size_t count) {
    if (!m_ok || m_bytes.size() + count > m_limit) {
        m_ok = false;
        return false;
    }
    return true;
}

// Counts are one byte on the wire, so a list of 256 elements fails the writer instead of being
// cut.
bool CByteWriter::PutCount(std::size_t count) {
    if (count > 0xFF) {
        m_ok = false;
        return false;
    }
    Put(static_cast<BYTE>(count));
    return m_ok;
}

void CByteWriter::Put(BYTE value) {
    if (Reserve(1)) m_bytes.push_back(value);
}

void CByteWriter::Put(WORD value) {
    if (!Reserve(2)) return;
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
    m_bytes.push_back(static_cast<BYTE>(value));
}

void CByteWriter::Put(DWORD value) {
    if (!Reserve(4)) return;
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<BYTE>(value >> shift));
}

std::string CByteWriter::WireText(const CString& text) {
    std::string utf8 = text.ToUtf8();
    if (utf8.size() <= pvn::wire::kMaxText) return utf8;
    std::size_t cut = pvn::wire::kMaxText;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8.resize(cut);
    return utf8;
}

void CByteWriter::Put(const CString& text) {
    const std::string utf8 = WireText(text);
    // Length byte and text are reserved together, so a length never stands without its text.
    if (!Reserve(1 + utf8.size())) return;
    m_bytes.push_back(static_cast<BYTE>(utf8.size()));
    m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
}

void CByteWriter::Put(const std::vector<BYTE>& bytes) {
    // Room for the elements is checked before the count is written, so a list that does not fit
    // leaves no count behind.
    if (!Reserve(1 + bytes.size()) || !PutCount(bytes.size())) return;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CByteWriter::Put(const std::vector<WORD>& words) {
    if (!Reserve(1 + 2 * words.size()) || !PutCount(words.size())) return;
    for (WORD word : words) Put(word);
}

// Space is checked field by field here, so an overflow can leave the count and some entries in the
// buffer.
void CByteWriter::Put(const std::vector<CValueTextEntry>& entries) {
    if (!PutCount(entries.size())) return;
    for (const CValueTextEntry& entry : entries) {
        Put(entry.value);
        Put(entry.text);
    }
}
