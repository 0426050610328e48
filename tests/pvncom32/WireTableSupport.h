#pragma once
// What the wire table tests share: frames with their CRC and as text, a line's
// bytes on a clock that moves only by waiting, and the tables of
// docs/wire-protocol.md they check the master against.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CModbusCrc.h"
#include "ISerialInput.h"

namespace wiretable {
using Bytes = std::vector<BYTE>;
using Clock = ISerialInput::Clock;

inline constexpr BYTE kNode = 2;

inline Bytes WithCrc(Bytes frame) {
    CModbusCrc::Append(frame);
    return frame;
}

inline std::string Hex(const Bytes& bytes) {
    std::string text;
    static const char kDigits[] = "0123456789ABCDEF";
    for (BYTE b : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

// Bytes that arrive at given moments of a clock that moves only by waiting:
// what the scripted line and the scripted port read from.
class ByteArrivals {
public:
    Clock::time_point Now() const { return m_now; }
    void MoveTo(Clock::time_point moment) { m_now = std::max(m_now, moment); }
    // The moment the next byte comes after those already scheduled, not before first.
    Clock::time_point After(Clock::time_point first) const {
        return m_arrivals.empty() ? first : std::max(first, m_arrivals.back().first);
    }
    void Add(Clock::time_point at, BYTE byte) { m_arrivals.emplace_back(at, byte); }
    bool WaitForInput(Clock::time_point until) {
        if (m_next < m_arrivals.size() && m_arrivals[m_next].first <= std::max(until, m_now)) {
            MoveTo(m_arrivals[m_next].first);
            return true;
        }
        MoveTo(until);
        return false;
    }
    long Read(BYTE* buffer, std::size_t most) {
        long got = 0;
        while (m_next < m_arrivals.size() && m_arrivals[m_next].first <= m_now && static_cast<std::size_t>(got) < most)
            buffer[got++] = m_arrivals[m_next++].second;
        return got;
    }

private:
    std::vector<std::pair<Clock::time_point, BYTE>> m_arrivals;
    std::size_t m_next = 0;
    Clock::time_point m_now{};
};

// The rows of one of the document's tables, found by its header line: the
// first cell names a row, the next two say what comes and what results
// (without the code quotes around them).
inline std::map<std::string, std::pair<std::string, std::string>> DocumentTableRows(const std::string& header) {
    std::ifstream file(PVN_WIRE_DOCUMENT);
    std::map<std::string, std::pair<std::string, std::string>> rows;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        if (line == header) inTable = true;
        else if (line.rfind("|", 0) != 0) inTable = false;
        if (!inTable || line == header) continue;
        std::vector<std::string> cells;
        std::istringstream stream(line.substr(1));
        for (std::string cell; std::getline(stream, cell, '|');) {
            const auto first = cell.find_first_not_of(" `"), last = cell.find_last_not_of(" `");
            cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        if (cells.size() >= 3 && cells[0].rfind("---", 0) != 0) rows[cells[0]] = {cells[1], cells[2]};
    }
    return rows;
}
}   // namespace wiretable
