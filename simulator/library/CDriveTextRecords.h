#pragma once
// The records of a drive text file that a simulated SAP drive answers with: unit
// names by code (UNN), fault texts (FAN) and alarm texts (ALN), in the file's first
// language. The file is read through the object model's text file (8-bit or UTF-16);
// each line is split at TAB into the record type, the key and, from the sixth field
// on, the texts of the languages.
#include <map>
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CDriveTextRecords {
public:
    // false with the reason when the file cannot be opened.
    bool Load(const CString& path, CString& error);

    const std::map<WORD, CString>& Units() const { return m_units; }
    const std::map<WORD, CString>& Faults() const { return m_faults; }
    const std::map<WORD, CString>& Alarms() const { return m_alarms; }
    // The code of a unit name (the first code the file gives it); none for an
    // empty or unknown name.
    std::optional<BYTE> UnitCode(const CString& unit) const;

    // One line of the file; lines of other record types leave the tables as they are.
    void AddLine(const CString& line);

private:
    std::map<WORD, CString> m_units;
    std::map<WORD, CString> m_faults;
    std::map<WORD, CString> m_alarms;
    std::map<CString, BYTE> m_unitCodes;
};
