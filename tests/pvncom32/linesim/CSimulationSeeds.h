#pragma once
// The seeds a simulation runs: PVN_LINE_FIRST_SEED (1 unless set) and
// PVN_LINE_SEEDS of them (the test's own count unless set), so that a soak runs
// many more and a broken seed runs alone.
#include <cstdint>

class CSimulationSeeds {
public:
    static CSimulationSeeds FromEnvironment(std::uint64_t defaultCount);

    std::uint64_t first = 1;
    std::uint64_t count = 0;
};
