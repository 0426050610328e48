#pragma once
// The floor of reading a list's permitted values, from the list the program
// read: a list of texts comes by the value texts service upwards from below its
// lowest value, as many an answer as its room holds (one question a value by
// the neighbours where the service cannot start there: below its signed word);
// a list of raw values by its neighbours from below the lowest.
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
    // The service starts below the lowest value from a signed word.
    if (lowest - 1 < INT16_MIN || lowest - 1 > INT16_MAX) {
        floor.AddPermittedWalk(permitted);
        return;
    }
    std::vector<std::size_t> texts;
    bool gaps = false;
    for (const CString& entry : *list) {
        if (entry == CParameter::kExcludedEntry) gaps = true;
        else texts.push_back(entry.ToUtf8().size());
    }
    floor.AddPermittedRange(texts, gaps);
}

}   // namespace bench
