#pragma once
// What the simulated drives take from a drive's files beyond single parameters:
// the walk over a parameter tree read from a parameter file, raw limits, and the
// register lists of the definition file.
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "CString.h"
#include "WinTypes.h"

class CIniFile;
class CParameter;
class CParameterGroup;

class CDriveFileRules {
public:
    // Every parameter below the root, group by group in file order.
    static void ForEachParameter(const CParameterGroup& root,
                                 const std::function<void(const CParameterGroup&, CParameter&)>& visit);
    // A parameter kind the tool only reads: signal, hexadecimal or time signal.
    static bool IsSignal(int type);
    // A limit in display units as the raw number the drive holds.
    static std::int64_t RawLimit(double value, int resolution);
    // The texts of the parameter's value list by raw value. A list from the minimum
    // upwards has one text per raw value ("#excl#" for a value the drive does not
    // take, left out here); a list of permitted values names the raw values.
    static std::map<int, CString> ValueTexts(CParameter& parameter);
    // The registers the tool writes to command the drive (main and auxiliary command
    // words, the reference): kept writable even where the file marks them as signals.
    // Panel-link registers ("7.1") count group x 256 + index.
    static std::set<WORD> CommandRegisters(CIniFile& definition, bool panelLink);
    // The registers listed as Code1, Code2 ... of a section (none when it is missing).
    static std::set<WORD> CodeList(CIniFile& definition, const wchar_t* section);
    // A register entry: "301" or, on panel-link drives, "7.1"; 0 when it is not one.
    static WORD ParseRegister(const CString& text, bool panelLink);
};
