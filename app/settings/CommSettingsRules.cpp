/*
 * Maps the values of a bus settings object to what drop-down lists show, and back. Parity, stop
 * bits and data bits go by list position, while baud rates and ports are matched on the start of
 * an entry's text. PortText, FindPortEntry and PortFromText all rely on "COM" and the number
 * coming first, so a change to that form has to be made in all three.
 */
#include "CommSettingsRules.h"

#include <cwctype>

#include "SerialPortMap.h"

namespace CommSettingsRules {

namespace {
// The decimal number at the text's start, as the C library reads it (blanks first).
long LeadingNumber(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long value = 0;
    // No further digit is taken once the value reaches 100000000, so the result is at most
    // 999999999 and cannot overflow a 32-bit long.
    for (; at < text.size() && std::iswdigit(text[at]) && value < 100000000; ++at) value = value * 10 + (text[at] - L'0');
    return negative ? -value : value;
}
} // namespace

const std::vector<CString>& BaudRates() {
    static const std::vector<CString> rates = {L"9600", L"11200", L"19200", L"38400", L"57600", L"115200"};
    return rates;
}

int ParityIndex(BYTE parity) { return parity <= 2 ? parity : 0; }
BYTE ParityFromIndex(int index) { return index >= 0 && index <= 2 ? static_cast<BYTE>(index) : 0; }
int StopBitsIndex(BYTE stopBits) { return stopBits == 2 ? 1 : 0; }
BYTE StopBitsFromIndex(int index) { return index == 1 ? 2 : 0; }
int DataBitsIndex(BYTE byteSize) { return byteSize - 7; }
BYTE DataBitsFromIndex(int index) { return static_cast<BYTE>(index + 7); }

int BaudIndex(const std::vector<CString>& entries, DWORD rate) {
    const CString text = CString::FormatC(L"%u", static_cast<unsigned>(rate));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Left(text.GetLength()) == text) return static_cast<int>(i);
    return -1;
}

std::vector<PortEntry> EnumerateComPorts() {
    std::vector<PortEntry> ports;
    for (const pvn::SerialPortInfo& info : pvn::SerialPortMap::Enumerate())
        ports.push_back({info.comNumber, CString::FromUtf8(info.devicePath)});
    return ports;
}

CString PortText(const PortEntry& port) {
    CString text = CString::FormatC(L"COM%d", port.number);
    if (!port.devicePath.IsEmpty()) text += L"  (" + port.devicePath + L")";
    return text;
}

int FindPortEntry(const std::vector<CString>& sortedEntries, int port) {
    if (sortedEntries.empty()) return -1;
    CString wanted = CString::FormatC(L"COM%d", port);
    wanted.MakeLower();
    // In text order "COM1" and "COM1  (...)" come before "COM10", so the first match for port 1 is
    // its own entry when that is listed.
    for (std::size_t i = 0; i < sortedEntries.size(); ++i) {
        CString start = sortedEntries[i].Left(wanted.GetLength());
        start.MakeLower();
        if (start == wanted) return static_cast<int>(i);
    }
    return 0;
}

BYTE PortFromText(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    lower.Replace(L"com", L"");
    // Reading stops at the first character that is no digit, so "COM3  (/dev/ttyS2)" gives 3. The
    // mask keeps the low byte: 259 gives 3 as well.
    return static_cast<BYTE>(LeadingNumber(lower.str()) & 0xFF);
}

} // namespace CommSettingsRules
