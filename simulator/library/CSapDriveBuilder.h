#pragma once
// Turns a SAP drive's parameter file, drive text file and definition file into a
// simulated SAP drive (drives/README.md, "SAP drives"): its identification texts,
// the groups and parameters with their SAP descriptions, value texts, unit, fault
// and alarm texts, and the command and status bits of its definition file.
#include <memory>

#include "CLibraryDriveTable.h"
#include "CSAPDriveModel.h"

class CDriveTextRecords;
class CIniFile;
class CParameter;
class CParameterGroup;

class CSapDriveBuilder {
public:
    static constexpr BYTE kValueListFormat = 0x80;
    static constexpr BYTE kHexadecimalFormat = 12;
    static constexpr BYTE kTimeFormat = 16;

    static std::unique_ptr<CSAPDriveModel> Build(const CLibraryDriveTable::Entry& entry, const CParameterGroup& root,
                                                 CIniFile& definition, const CDriveTextRecords& texts);
    // The display format byte that describes the parameter.
    static BYTE DisplayFormat(CParameter& parameter);
};
