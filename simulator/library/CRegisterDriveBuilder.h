#pragma once
// Turns a register drive's parameter table into the holding registers of a
// simulated drive: every parameter of the file is the register of its number with
// the file's stored value. Writes keep within the file's limits (raw: display
// limits x resolution; signed where the data type is signed); a zero-only
// parameter takes only 0; signals are read-only, except the command words and the
// reference the definition file names and the service-access and watchdog
// registers through which the tool takes control. A limit that refers to another
// parameter lets the whole 16-bit range through.
#include "CRegisterMap.h"
#include "WinTypes.h"

class CIniFile;
class CParameterGroup;

class CRegisterDriveBuilder {
public:
    static constexpr WORD kServiceAccess = 12;
    static constexpr WORD kServiceData = 13;
    static constexpr WORD kWatchdog = 6308;

    static CRegisterMap Build(const CParameterGroup& root, CIniFile& definition);
};
