#pragma once
// Reads wire fields from a payload, big-endian. Every length and count is checked
// against the bytes that are left before anything is read: a field that would run
// past the end marks the reader failed, and a failed reader reads nothing more.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CString.h"
#include "CValueTextEntry.h"
#include "WinTypes.h"

class CByteReader {
public:
    CByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit CByteReader(const std::vector<BYTE>& bytes) : CByteReader(bytes.data(), bytes.size()) {}

    template <class... Fields>
    void operator()(Fields&... fields) { (Get(fields), ...); }

    void Get(BYTE& value);
    void Get(bool& value);                        // 0 or 1; anything else is malformed
    void Get(WORD& value);
    void Get(DWORD& value);
    void Get(std::int32_t& value);
    void Get(CString& text);                      // at most kMaxText bytes
    void Get(std::vector<BYTE>& bytes);
    void Get(std::vector<WORD>& words);
    void Get(std::vector<CValueTextEntry>& entries);

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_position == m_size; }
    // True when every field was read and nothing is left over.
    bool Complete() const { return m_ok && AtEnd(); }
    std::size_t Left() const { return m_ok ? m_size - m_position : 0; }
    void Fail() { m_ok = false; }

private:
    bool Have(std::size_t count);
    std::size_t GetCount();

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};
