/*
 * Carries the port, line format, node range and timing of the bus as plain values with defaults,
 * which callers change one by one and hand over whole. The setters check nothing and keep no field
 * consistent with another, so a first node above the last is stored as it is. Copies are
 * independent, since every field is a plain number.
 */
#pragma once
// The bus parameters of one scan or connection. A value type: every getter returns
// exactly what its setter was given.
#include "WinTypes.h"

class CBusSettings {
public:
    DWORD GetBaudRate() const { return m_baudRate; }
    void SetBaudRate(DWORD value) { m_baudRate = value; }
    BYTE GetByteSize() const { return m_byteSize; }
    void SetByteSize(BYTE value) { m_byteSize = value; }
    WORD GetFirstNode() const { return m_firstNode; }
    void SetFirstNode(WORD value) { m_firstNode = value; }
    WORD GetLastNode() const { return m_lastNode; }
    void SetLastNode(WORD value) { m_lastNode = value; }
    WORD GetRetries() const { return m_retries; }
    void SetRetries(WORD value) { m_retries = value; }
    BYTE GetCommPort() const { return m_commPort; }
    void SetCommPort(BYTE value) { m_commPort = value; }
    BYTE GetFlowControl() const { return m_flowControl; }
    void SetFlowControl(BYTE value) { m_flowControl = value; }
    BYTE GetParity() const { return m_parity; }   // 0 none, 1 odd, 2 even
    void SetParity(BYTE value) { m_parity = value; }
    BYTE GetStopBits() const { return m_stopBits; }   // 0 one, 1 one and a half, 2 two
    void SetStopBits(BYTE value) { m_stopBits = value; }
    DWORD GetTimeOut() const { return m_timeOut; }   // milliseconds
    void SetTimeOut(DWORD value) { m_timeOut = value; }
    WORD GetSlaveAddress() const { return m_slaveAddress; }
    void SetSlaveAddress(WORD value) { m_slaveAddress = value; }
    int IsUserSettings() const { return m_userSettings; }
    void SetUserSettings(int value) { m_userSettings = value; }
    int IsForceLargeDriveIdentifyEnabled() const { return m_forceLargeDriveIdentify; }
    void EnableForceLargeDriveIdentify(int value) { m_forceLargeDriveIdentify = value; }

    // Compares every field, the two flags included, so settings that differ only in the user flag
    // are unequal; a field added later joins by itself.
    friend bool operator==(const CBusSettings&, const CBusSettings&) = default;

private:
    DWORD m_baudRate = 9600;
    BYTE m_byteSize = 8;
    WORD m_firstNode = 1;
    WORD m_lastNode = 247;
    // With the 400 ms time-out below, three attempts on a silent node take 3 * 400 = 1200 ms.
    WORD m_retries = 3;
    BYTE m_commPort = 1;
    BYTE m_flowControl = 0;
    BYTE m_parity = 0;
    BYTE m_stopBits = 0;
    DWORD m_timeOut = 400;
    WORD m_slaveAddress = 1;
    int m_userSettings = 0;
    int m_forceLargeDriveIdentify = 0;
};
