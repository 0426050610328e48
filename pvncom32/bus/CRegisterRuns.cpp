/*
 * Grows the last run while the registers rise by one: 5, 6, 7, 9 with a maximum of 2 gives 5-6, 7
 * and 9.
 */
#include "CRegisterRuns.h"

#include <algorithm>

std::vector<CRegisterRuns::Run> CRegisterRuns::Plan(const std::vector<WORD>& registers, std::size_t count, WORD maxLength) {
    std::vector<Run> runs;
    count = std::min(count, registers.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Compared as unsigned, so 0 after 0xFFFF starts a new run.
        const bool extends = !runs.empty() && runs.back().count < maxLength &&
                             static_cast<unsigned>(registers[i]) == static_cast<unsigned>(registers[i - 1]) + 1;
        if (extends)
            ++runs.back().count;
        else
            runs.push_back({registers[i], 1, i});
    }
    return runs;
}
