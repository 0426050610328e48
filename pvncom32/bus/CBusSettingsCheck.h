#pragma once
// Which bus settings the serial RTU bus can carry out. Modbus RTU needs eight
// data bits; POSIX serial ports know one or two stop bits, no flow control or
// RTS/CTS, and the standard baud rates.
#include <string>

#include "CBusSettings.h"
#include "WinTypes.h"

class CBusSettingsCheck {
public:
    static constexpr WORD kFirstNode = 1;
    static constexpr WORD kLastNode = 247;
    static constexpr BYTE kFlowNone = 0;
    static constexpr BYTE kFlowRtsCts = 1;
    // The settings' codes of parity and stop bits.
    static constexpr BYTE kParityOdd = 1;
    static constexpr BYTE kParityEven = 2;
    static constexpr BYTE kStopBitsOne = 0;
    static constexpr BYTE kStopBitsTwo = 2;

    // 0 when the settings can be used, else the status that says what is wrong.
    static WORD Validate(const CBusSettings& settings);
    static bool IsSupportedBaudRate(DWORD baudRate);
    static bool IsValidNode(WORD node) { return node >= kFirstNode && node <= kLastNode; }
    // The device path of the settings' port, "" when the number has none.
    static std::string DevicePath(const CBusSettings& settings);
    // Whether the settings' port number has a device path (DevicePath not "").
    static bool HasDevicePath(const CBusSettings& settings);
};
