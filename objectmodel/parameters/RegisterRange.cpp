/*
 * Checks the scaled raw value, not the typed number, against the register's bounds.
 */
#include "RegisterRange.h"

#include "CParameter.h"
#include "ValueText.h"

namespace valuetext {

bool FitsRegister(CParameter& parameter, double number) {
    const int type = parameter.GetType();
    if (parameter.IsLargeDrive() || type == CParameter::kHexadecimalInput || type == CParameter::kTime ||
        type == CParameter::kTimeSignal)
        return true;
    // With resolution 10 and signed data, 3276.7 gives 32767 and fits; 3276.8 gives 32768 and does
    // not.
    const long long raw = RoundToNearest(number * parameter.GetResolution());
    const long long highest = parameter.GetDataType() == CParameter::kSigned16 ? 32767 : 65535;
    return -32768 <= raw && raw <= highest;
}

} // namespace valuetext
