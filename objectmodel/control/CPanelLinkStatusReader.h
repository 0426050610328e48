#pragma once
// The status reader of a drive whose status word is a panel-link value: read as
// a register drive's (CRegisterStatusReader), but its fault text comes from the
// drive's panel-link fault text, and a tick reads it while the drive shows a
// warning or a fault.
//
// Threads and locks: none of its own; the drive status calls it under its bus lock.
#include "CRegisterStatusReader.h"

class CPanelLinkStatusReader : public CRegisterStatusReader {
public:
    using CRegisterStatusReader::CRegisterStatusReader;

    CString FaultText(WORD index, bool warning, bool fault) override;
    CString TickFaultText(bool warning, bool fault) override;
};
