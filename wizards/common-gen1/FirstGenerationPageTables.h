#pragma once
// The rows of the first-generation pages that differ between the drive models
// of the first generation, as data: a model's plug-in hands its pages the full
// tables or tables with rows left out (Omit), and the pages' rules follow the
// rows they are given.
#include <string>
#include <vector>

#include "CFirstGenerationPage.h"

namespace firstgen {

using Row = CFirstGenerationPage::Row;
// The parts of a row shown: its label alone, or label, value, unit and limits.
inline constexpr unsigned kLabelOnly = CParameterPage::kLabel;
inline constexpr unsigned kWhole = CParameterPage::kWholeRow;
using Numbers = std::vector<CString>;

// A reference page: the source list, its scaling, and the drive's limits: the
// speed limits where the drive has them (used unless the motor control mode is
// scalar) and the frequency limits (used in scalar mode).
struct ReferenceTable {
    Row select;
    std::vector<Row> scaling;
    std::vector<Row> speedLimits;
    std::vector<Row> frequencyLimits;
};
const ReferenceTable& Reference1Table();
const ReferenceTable& Reference2Table();

// The Protections page: its framed groups, and the orders in which it binds and writes.
struct ProtectionsTable {
    struct Group {
        std::string captionKey;
        std::vector<Row> rows;
    };
    std::vector<Group> groups;
    Numbers loadOrder;
    Numbers saveOrder;
};
const ProtectionsTable& Protections();

// The Low Noise page: the lists above the critical speed bands (the switching
// frequency, flux optimisation where the drive has it, the band selection).
struct LowNoiseTable {
    std::vector<Row> lists;
    std::vector<Row> criticalSpeeds;
};
const LowNoiseTable& LowNoise();

// The Relay Outputs page: groups of three relays with their delays and the
// group's "Use delays" box. A group alone on the page spreads its relays over
// columns side by side, the first columns full.
struct RelayGroup {
    UINT checkBox;
    const char* objectName;
    std::vector<Row> relays;
    std::vector<Row> delays;
    std::size_t columns = 1;
};
struct RelayTable {
    std::vector<RelayGroup> groups;
};
const RelayTable& RelayOutputs();

// The table without the rows of the numbers.
void Omit(ReferenceTable& table, const Numbers& numbers);
void Omit(ProtectionsTable& table, const Numbers& numbers);
void Omit(LowNoiseTable& table, const Numbers& numbers);

} // namespace firstgen
