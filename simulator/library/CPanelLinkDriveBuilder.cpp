/*
 * Builds a panel-link drive in two passes. The first describes each parameter and collects it
 * under the group number held in its register; the second walks the groups of the tree, puts each
 * collection in index order, and adds the group followed by its parameters. The definition file
 * supplies only the command registers, signals that must stay writable. The type code chosen for a
 * parameter also decides how its limits are encoded.
 */
#include "CPanelLinkDriveBuilder.h"

#include <algorithm>
#include <map>
#include <set>

#include "CDriveFileRules.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace {
using Parameter = CPanelLinkDriveModel::Parameter;
// The groups that Build puts in list 2; any other number goes to list 1.
constexpr WORD kSignalGroupNumbers[] = {1, 2, 7, 8, 9};
constexpr WORD kVersionGroup = 33;
constexpr WORD kVersionIndex = 1;
constexpr WORD kFloatType = 8;
constexpr WORD kValueListType = 9;
constexpr WORD kSigned16Type = 3;
constexpr WORD kWordType = 7;
constexpr WORD kValueListFormat = 255;
constexpr WORD kFirstDecimalsFormat = 0;
constexpr std::int64_t kSigned24Offset = 0x800000;

// A float limit stays in display units; unlike IntegerLimit, no resolution is applied.
DWORD FloatLimit(double value) { return CPanelLinkDriveModel::FloatBits(static_cast<float>(value)); }

// Integer limits as the raw 32 bits: a signed 24-bit limit in offset form
// (0x800000 + limit), the others in two's complement.
DWORD IntegerLimit(double value, int resolution, bool signed24) {
    // For a raw limit of -1000 the offset form is 0x800000 - 1000 = 0x7FFC18, while two's
    // complement gives 0xFFFFFC18. The sum is made in 64 bits and then cut to the low 32.
    const std::int64_t raw = CDriveFileRules::RawLimit(value, resolution) + (signed24 ? kSigned24Offset : 0);
    return static_cast<DWORD>(static_cast<std::uint64_t>(raw));
}

Parameter Describe(CParameter& parameter, const std::set<WORD>& commands) {
    Parameter described;
    const WORD reg = parameter.GetRegister();
    // The high byte is the group and the low byte the index: register 8449 is 33 * 256 + 1, so
    // group 33, index 1.
    described.group = reg / 256;
    described.index = reg % 256;
    // Has to come before the limits, whose encoding depends on dataType.
    std::tie(described.dataType, described.format) = CPanelLinkDriveBuilder::Codes(parameter);
    described.value = parameter.GetDWValue();
    described.name = parameter.GetName();
    described.unit = parameter.GetUnit();
    described.readOnly = CDriveFileRules::IsSignal(parameter.GetType()) && !commands.count(reg);
    const int resolution = parameter.GetResolution();
    if (described.dataType == kFloatType) {
        described.minimum = FloatLimit(parameter.GetMinValue());
        described.maximum = FloatLimit(parameter.GetMaxValue());
    } else {
        // Asked of the parameter itself, because several of the file's data types share kWordType
        // and the code in described can no longer tell them apart.
        const bool signed24 = parameter.GetDataType() == CParameter::kSigned24;
        described.minimum = IntegerLimit(parameter.GetMinValue(), resolution, signed24);
        described.maximum = IntegerLimit(parameter.GetMaxValue(), resolution, signed24);
    }
    // The keys are cut to 16 bits, so a raw value of -1 is filed under 65535.
    for (const auto& [raw, text] : CDriveFileRules::ValueTexts(parameter))
        described.valueTexts[static_cast<WORD>(raw)] = text;
    return described;
}
} // namespace

bool CPanelLinkDriveBuilder::IsSignalGroup(WORD group) {
    return std::find(std::begin(kSignalGroupNumbers), std::end(kSignalGroupNumbers), group) !=
           std::end(kSignalGroupNumbers);
}

std::pair<WORD, WORD> CPanelLinkDriveBuilder::Codes(CParameter& parameter) {
    switch (parameter.GetDataType()) {
    case CParameter::kFloat: {
        WORD decimals = kFirstDecimalsFormat;
        // Counts the factors of ten in the resolution: 1 gives format 0, 10 gives 1, 1000 gives 3.
        for (int resolution = parameter.GetResolution(); resolution >= 10; resolution /= 10) ++decimals;
        return {kFloatType, decimals};
    }
    case CParameter::kValueListType: return {kValueListType, kValueListFormat};
    case CParameter::kPointer: return {kWordType, 13};
    case CParameter::kPanelSigned16: return {kSigned16Type, 0};
    case CParameter::kBinary: return {kWordType, 11};
    case CParameter::kHexadecimal32: return {kWordType, 10};
    case CParameter::kSigned24: return {kWordType, 14};
    case CParameter::kBinaryToo: return {kSigned16Type, 11};
    default: return {kWordType, 0};   // 126, unsigned 32-bit
    }
}

std::unique_ptr<CPanelLinkDriveModel> CPanelLinkDriveBuilder::Build(const CParameterGroup& root, CIniFile& definition) {
    auto drive = std::make_unique<CPanelLinkDriveModel>();
    CPanelLinkDriveModel::Identity identity;
    identity.name = root.GetName();
    identity.version = root.GetOsVersion();
    drive->SetIdentity(identity);

    // Collected before the walk, since Describe needs the set to decide readOnly for each signal.
    const std::set<WORD> commands = CDriveFileRules::CommandRegisters(definition, true);
    std::map<WORD, std::vector<Parameter>> groups;
    CDriveFileRules::ForEachParameter(root, [&](const CParameterGroup&, CParameter& parameter) {
        Parameter described = Describe(parameter, commands);
        if (described.group == kVersionGroup && described.index == kVersionIndex)
            described.valueTexts[0] = root.GetHwVersion();   // the software version text
        groups[described.group].push_back(std::move(described));
    });
    // Parameters reach the drive only through a group of the tree with their number. A group
    // without parameters gets an empty list from the lookup and is still added.
    for (const auto& node : root.Children()) {
        const auto number = static_cast<WORD>(CIniFile::ParseInt(node->GetIndex().str()));
        auto& parameters = groups[number];
        // The gap search and the first and last index below rely on this order: with indexes 5, 1,
        // 2 in the file, index 2 gets nextIndex 5 and the group runs from 1 to 5.
        std::sort(parameters.begin(), parameters.end(),
                  [](const Parameter& a, const Parameter& b) { return a.index < b.index; });
        // Where the group has a gap, each parameter names the next index that holds one.
        for (std::size_t i = 0; i + 1 < parameters.size(); ++i)
            if (parameters[i + 1].index != parameters[i].index + 1) parameters[i].nextIndex = parameters[i + 1].index;
        // An empty group is announced as running from 1 to 1, which also avoids front() and back()
        // on an empty vector.
        const WORD first = parameters.empty() ? 1 : parameters.front().index;
        const WORD last = parameters.empty() ? 1 : parameters.back().index;
        drive->AddGroup({number, node->GetName(), first, last}, IsSignalGroup(number) ? kSignalGroups : kParameterGroups);
        for (const Parameter& parameter : parameters) drive->AddParameter(parameter);
    }
    return drive;
}
