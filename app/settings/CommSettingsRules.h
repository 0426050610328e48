#pragma once
// The Comm Settings dialog's rules without its window: how the drop-down lists
// show and store the values of a bus settings object, and the serial ports of
// the platform as the port lists name them.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

namespace CommSettingsRules {

// The baud rates offered, in this order (the second is 11200, as the drives'
// tools have always listed it).
const std::vector<CString>& BaudRates();

// List positions for stored values, and stored values for list positions.
int ParityIndex(BYTE parity);          // 0 None, 1 Odd, 2 Even; others None
BYTE ParityFromIndex(int index);
int StopBitsIndex(BYTE stopBits);      // 0 and 1 show "1", 2 shows "2", others "1"
BYTE StopBitsFromIndex(int index);     // "1" stores 0, "2" stores 2
int DataBitsIndex(BYTE byteSize);      // 7 bit, 8 bit
BYTE DataBitsFromIndex(int index);
// The first entry that begins with the rate's decimal text; -1 for none.
int BaudIndex(const std::vector<CString>& entries, DWORD rate);

// A serial port as the lists show it: "COM3" and, beside it, the device the
// platform maps it to.
struct PortEntry {
    int number = 0;
    CString devicePath;
};
// The ports present, in the order found.
std::vector<PortEntry> EnumerateComPorts();
// "COM3  (/dev/ttyS2)", or "COM3" without a device path.
CString PortText(const PortEntry& port);
// The entry to select in a list sorted by text for the stored port: the first
// that begins with "COM<port>" (case ignored), else the first entry; -1 for an
// empty list.
int FindPortEntry(const std::vector<CString>& sortedEntries, int port);
// The port number of an entry: the text in lower case without "com", read as a
// decimal number, narrowed to 8 bits; 0 without a number.
BYTE PortFromText(const CString& text);

} // namespace CommSettingsRules
