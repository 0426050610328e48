/*
 * Defines one register for each parameter, with its stored value, the raw range for writes and
 * whether it can be written at all. The range and the write permission are worked out separately:
 * WriteLimits looks only at the parameter, while the permission also depends on the set of command
 * registers.
 */
#include "CRegisterDriveBuilder.h"

#include <algorithm>
#include <set>

#include "CDriveFileRules.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace {
bool IsZeroOnly(int type) { return type == CParameter::kZeroOnly || type == CParameter::kZeroOnlyAlso; }

// The raw range a write must keep to.
std::pair<int, int> WriteLimits(CParameter& parameter) {
    const bool isSigned = parameter.GetDataType() == CParameter::kSigned16;
    // Tested first, so a zero-only parameter keeps this range even if its limits are dynamic.
    if (IsZeroOnly(parameter.GetType())) return {0, 0};
    if (parameter.IsDynamicParameter()) return isSigned ? std::pair{-32768, 32767} : std::pair{0, 0xFFFF};
    const int resolution = parameter.GetResolution();
    if (parameter.GetValueListType() == 2) {
        // A list of permitted values: from the lowest to the highest of them.
        const std::map<int, CString> permitted = CDriveFileRules::ValueTexts(parameter);
        // The map is ordered by raw value, so its ends are the range: 1, 4 and 9 give 1 to 9, with
        // the values between them inside it. An empty list leaves only 0.
        return permitted.empty() ? std::pair{0, 0} : std::pair{permitted.begin()->first, permitted.rbegin()->first};
    }
    const auto low = CDriveFileRules::RawLimit(parameter.GetMinValue(), resolution);
    const auto high = CDriveFileRules::RawLimit(parameter.GetMaxValue(), resolution);
    // A negative lower limit makes the range signed whatever the data type: -100 to 40000 becomes
    // -100 to 32767, while 0 to 70000 becomes 0 to 65535.
    const int floor = isSigned || low < 0 ? -32768 : 0;
    const int ceiling = isSigned || low < 0 ? 32767 : 0xFFFF;
    return {static_cast<int>(std::clamp<std::int64_t>(low, floor, ceiling)),
            static_cast<int>(std::clamp<std::int64_t>(high, floor, ceiling))};
}
} // namespace

CRegisterMap CRegisterDriveBuilder::Build(const CParameterGroup& root, CIniFile& definition) {
    std::set<WORD> commands = CDriveFileRules::CommandRegisters(definition, false);
    commands.insert({kServiceAccess, kServiceData, kWatchdog});
    CRegisterMap map;
    CDriveFileRules::ForEachParameter(root, [&](const CParameterGroup&, CParameter& parameter) {
        const WORD reg = parameter.GetRegister();
        const auto [minimum, maximum] = WriteLimits(parameter);
        const bool writable = !CDriveFileRules::IsSignal(parameter.GetType()) || commands.count(reg) != 0;
        map.Define(reg, {static_cast<WORD>(parameter.GetDWValue()), minimum, maximum, writable});
    });
    return map;
}
