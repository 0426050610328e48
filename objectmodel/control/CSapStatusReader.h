#pragma once
// The status reader of a SAP drive. Its 32-bit status word comes through the
// control panel's ReadStatus (once more after a dropped connection was closed);
// while the bus is busy with its background messages a tick reads nothing more
// and reports nothing. The fault code and the alarm come from the drive, their
// texts from the drive texts; a code without a text is stored once. A tick also
// reads the second advanced status and command words, and the status word tells
// of a pending notice.
//
// Threads and locks: none of its own; the drive status calls it under its bus lock.
#include <vector>

#include "IDriveStatusReader.h"

class CStatusValues;

class CSapStatusReader : public IDriveStatusReader {
public:
    static constexpr DWORD kNoticePendingBit = 0x20000;
    // Texts of the main program's string table.
    static constexpr UINT kTextFaultCodeRead = 343;
    static constexpr UINT kTextAlarmRead = 344;
    static constexpr UINT kTextAlarmWithoutText = 345;
    static constexpr UINT kTextFaultWithoutText = 346;
    static constexpr UINT kTextNoActiveAlarms = 347;

    explicit CSapStatusReader(CStatusValues& values) : m_values(values) {}

    WORD ReadStatusWord() override;
    DWORD StatusWord() const override { return m_statusWord; }
    WORD ProbeStatusWord() override;
    TickRead ReadTickStatusWord() override;
    bool IsLostStatus(WORD status) const override;
    CString FaultText(WORD index, bool warning, bool fault) override;
    CString TickFaultText(bool warning, bool fault) override;
    bool ReadTickValues(WORD& lost) override;
    bool HoldsReport() const override;
    bool NoticePending(DWORD word) const override { return (word & kNoticePendingBit) != 0; }
    // The status read is the reference message: its answer carries the
    // reference the drive runs at.
    std::optional<CString> ReferenceRead() override;

private:
    void ReportMissingTextOnce(std::vector<WORD>& reported, WORD code, UINT textId);

    CStatusValues& m_values;
    DWORD m_statusWord = 0;
    std::vector<WORD> m_faultCodesWithoutText;
    std::vector<WORD> m_alarmCodesWithoutText;
};
