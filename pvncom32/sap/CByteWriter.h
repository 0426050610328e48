#pragma once
// Appends wire fields to a payload, big-endian, never past the payload limit:
// a field that does not fit marks the writer failed and nothing more is added.
#include <cstdint>
#include <vector>

#include "CString.h"
#include "CValueTextEntry.h"
#include "ServiceWire.h"
#include "WinTypes.h"

class CByteWriter {
public:
    explicit CByteWriter(std::size_t limit = pvn::wire::kMaxPayload) : m_limit(limit) {}

    template <class... Fields>
    void operator()(const Fields&... fields) { (Put(fields), ...); }

    void Put(BYTE value);
    void Put(bool value) { Put(static_cast<BYTE>(value ? 1 : 0)); }
    void Put(WORD value);
    void Put(DWORD value);
    void Put(std::int32_t value) { Put(static_cast<DWORD>(value)); }
    // Text: length byte and UTF-8, cut at a character boundary to kMaxText bytes.
    void Put(const CString& text);
    // Lists: count byte, then the elements.
    void Put(const std::vector<BYTE>& bytes);
    void Put(const std::vector<WORD>& words);
    void Put(const std::vector<CValueTextEntry>& entries);

    bool Ok() const { return m_ok; }
    std::size_t Size() const { return m_bytes.size(); }
    std::size_t Room() const { return m_ok ? m_limit - m_bytes.size() : 0; }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

    // The UTF-8 form a text field carries (already cut to kMaxText).
    static std::string WireText(const CString& text);

private:
    bool Reserve(std::size_t count);
    bool PutCount(std::size_t count);

    std::vector<BYTE> m_bytes;
    std::size_t m_limit;
    bool m_ok = true;
};
