#pragma once
// How a drive status reads one kind of drive: its status word, the rest of a
// tick's reads and its fault text. CSapStatusReader reads a SAP drive (its
// 32-bit status word comes through the control panel's ReadStatus),
// CRegisterStatusReader a drive whose status word is a plain register,
// CPanelLinkStatusReader one whose status word is a panel-link value. Each
// reads the values the status holds (CStatusValues) and keeps no sample: the
// drive status publishes what it read.
//
// Threads and locks: none of its own. The drive status calls it only under its
// bus lock, on the status thread or on a caller's.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class IDriveStatusReader {
public:
    // What the status word's read at the start of a tick gave.
    struct TickRead {
        WORD status = 0;                 // 0: the word was read
        DWORD word = 0;                  // the word read
        bool skip = false;               // the tick reads and reports nothing more
        bool lost = false;               // a failure that may mean the drive is lost
        bool libraryTextFirst = false;   // reads that stop tell the bus's text first
    };

    virtual ~IDriveStatusReader() = default;

    // The status word on request; 0 when it was read (StatusWord gives it then).
    virtual WORD ReadStatusWord() = 0;
    // The status word last read.
    virtual DWORD StatusWord() const = 0;
    // A read that only asks whether the drive answers the status again; keeps nothing.
    virtual WORD ProbeStatusWord() = 0;
    virtual TickRead ReadTickStatusWord() = 0;
    // True when a failed status read says the drive is lost.
    virtual bool IsLostStatus(WORD status) const = 0;
    // The fault (and alarm) text while the status word shows these flags; index:
    // the fault logger's entry, for a drive whose text comes from there.
    virtual CString FaultText(WORD index, bool warning, bool fault) = 0;
    // The fault text a tick shows for these flags; empty when it reads none.
    virtual CString TickFaultText(bool warning, bool fault) = 0;
    // The tick's reads after its status word and fault text: false when the
    // values a tick reads are missing (a message tells), or when a read found the
    // drive lost (lost is set to that read's status).
    virtual bool ReadTickValues(WORD& lost) = 0;
    // True when a change this tick found is not reported now but with a later tick.
    virtual bool HoldsReport() const = 0;
    // True when the status word tells of a pending notice.
    virtual bool NoticePending(DWORD word) const = 0;
    // The reference the drive holds, as its last status read answered it;
    // none for a drive whose status read does not carry it.
    virtual std::optional<CString> ReferenceRead() { return std::nullopt; }
};
