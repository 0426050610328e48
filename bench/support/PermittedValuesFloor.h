#pragma once
// The floor of reading a list's permitted values, from the list the program
// read: a list walked from the value it holds comes by the value texts service
// on each side of that value (one question a value where the service cannot
// start from it: an unsigned value above 32767); a list of raw values by its
// neighbours from below the lowest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CParameter.h"
#include "WireFloor.h"

namespace bench {

inline void AddPermittedValuesOf(WireFloor& floor, CParameter& parameter) {
    const std::unique_ptr<CStringArray> list = parameter.GetValueList();
    if (!list) return;
    int permitted = 0;
    for (const CString& entry : *list)
        if (entry != CParameter::kExcludedEntry) ++permitted;
    if (parameter.GetPermittedValuesKind() != CParameter::PermittedValues::Walk) {
        floor.AddPermittedList(permitted);
        return;
    }
    const int resolution = parameter.GetResolution() == 0 ? 1 : parameter.GetResolution();
    const long long lowest =
        static_cast<long long>(parameter.GetMinValue() * resolution + (parameter.GetMinValue() < 0 ? -0.5 : 0.5));
    const WORD raw = parameter.GetValue();
    const long long held = lowest < 0 ? static_cast<std::int16_t>(raw) : raw;
    if (held > INT16_MAX) {
        floor.AddPermittedWalk(permitted);
        return;
    }
    std::vector<std::size_t> below, above;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const CString& entry = (*list)[i];
        if (entry == CParameter::kExcludedEntry) continue;
        const long long value = lowest + static_cast<long long>(i);
        if (value > held) above.push_back(entry.ToUtf8().size());
        else if (value < held) below.insert(below.begin(), entry.ToUtf8().size());
    }
    floor.AddPermittedSide(above);
    floor.AddPermittedSide(below);
}

}   // namespace bench
