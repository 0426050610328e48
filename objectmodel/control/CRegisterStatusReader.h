#pragma once
// The status reader of a drive whose status word is a plain register value. A
// tick reads the operating point and the advanced command and status words,
// and ends at the first read that finds the drive lost; the fault text, read
// while the drive shows a fault, is the fault logger's (CStatusValues).
// CPanelLinkStatusReader reads a panel-link drive the same way but for its
// fault text.
//
// Threads and locks: none of its own; the drive status calls it under its bus lock.
#include "IDriveStatusReader.h"

class CStatusValues;

class CRegisterStatusReader : public IDriveStatusReader {
public:
    // values: holds the status-word value.
    explicit CRegisterStatusReader(CStatusValues& values) : m_values(values) {}

    WORD ReadStatusWord() override;
    DWORD StatusWord() const override;
    WORD ProbeStatusWord() override { return ReadStatusWord(); }
    TickRead ReadTickStatusWord() override;
    bool IsLostStatus(WORD status) const override;
    CString FaultText(WORD index, bool warning, bool fault) override;
    CString TickFaultText(bool warning, bool fault) override;
    bool ReadTickValues(WORD& lost) override;
    bool HoldsReport() const override { return false; }
    bool NoticePending(DWORD) const override { return false; }

protected:
    CStatusValues& m_values;
};
