/*
 * Takes the first seed and seed count from environment variables, using 1 and the caller's count
 * when unset or empty.
 */
#include "CSimulationSeeds.h"

#include <cstdlib>

namespace {
std::uint64_t FromVariable(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}
}   // namespace

CSimulationSeeds CSimulationSeeds::FromEnvironment(std::uint64_t defaultCount) {
    return {FromVariable("PVN_LINE_FIRST_SEED", 1), FromVariable("PVN_LINE_SEEDS", defaultCount)};
}
