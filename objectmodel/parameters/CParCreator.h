#pragma once
// Turns the description of one SAP drive parameter (group, index, raw limits,
// display format and unit code, as the drive's parameter walk gives them) into a
// CParameter, or refreshes an existing one from it. It completes the description
// with the parameter's status word and current value from the drive, and with its
// name, unit and value texts from the drive texts. The permitted values of a value
// list (hundreds of lookups for some) are left for the parameter to read when
// something first needs them (CParameter::PermittedValues, ReadPermittedValues).
//
// Display format byte: bit 0x80 marks a value list; the low seven bits are the
// format code (0-9: numbers with resolution 1 to 10000, odd codes signed; 12
// hexadecimal; 16 and 19 time; others plain numbers).
#include <memory>
#include <optional>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CParameter;
class CParameterGroup;
class CTarget;

class PVNBO32_API CParCreator {
public:
    // A new parameter below the parent (not yet in its list; the caller owns it
    // and appends it), or null without a target, drive texts or a readable status
    // word; then `failure`, when given, holds the status word read's status (0
    // when it was not read). A value given is the one the caller read from the
    // drive just now (with its neighbours' in one frame): it is not asked for again.
    static std::unique_ptr<CParameter> CreateParameter(CTarget* target, BYTE group, BYTE index, WORD minimum,
                                                       WORD maximum, BYTE displayFormat, BYTE unitCode,
                                                       CParameterGroup* parent, bool readName, WORD* failure = nullptr,
                                                       std::optional<WORD> value = {});
    // Refreshes the existing parameter's limits, scaling, unit, data type and value
    // list (and with readName its name and type); it, or null when nothing could
    // be read, and then it is left as it was (`failure` as above).
    static CParameter* CreateParameter(CTarget* target, BYTE group, BYTE index, WORD minimum, WORD maximum,
                                       BYTE displayFormat, BYTE unitCode, CParameterGroup* parent, CParameter* existing,
                                       bool readName, WORD* failure = nullptr, std::optional<WORD> value = {});
    // Reads the permitted values the parameter waits for: with walk the list's
    // entries and the limits they span, walked from its current value; otherwise the
    // list of permitted raw values. False, leaving the parameter as it was, when
    // the drive did not answer or the texts are missing.
    static bool ReadPermittedValues(CTarget* target, CParameter& parameter, bool walk);
};
