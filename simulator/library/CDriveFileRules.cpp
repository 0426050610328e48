/*
 * Reads parameter trees and definition files into the plain raw values and register numbers a
 * simulated drive works with. The functions keep no state between calls; ValueTexts builds on
 * RawLimit, and both register lists go through ParseRegister, whose 0 means "no register" and is
 * left out.
 */
#include "CDriveFileRules.h"

#include <cmath>

#include "CDriveDefinitionFile.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"

// Goes exactly two levels deep: parameters directly under the root and groups inside groups are
// not visited.
void CDriveFileRules::ForEachParameter(const CParameterGroup& root,
                                       const std::function<void(const CParameterGroup&, CParameter&)>& visit) {
    for (const auto& node : root.Children()) {
        const auto* group = dynamic_cast<const CParameterGroup*>(node.get());
        if (!group) continue;
        for (const auto& leaf : group->Children())
            if (auto* parameter = dynamic_cast<CParameter*>(leaf.get())) visit(*group, *parameter);
    }
}

bool CDriveFileRules::IsSignal(int type) {
    return type == CParameter::kSignal || type == CParameter::kHexadecimal || type == CParameter::kTimeSignal;
}

std::int64_t CDriveFileRules::RawLimit(double value, int resolution) {
    // Rounds because a product can fall just short of a whole number: 0.29 x 100 is 28.999... in a
    // double and has to give 29. A resolution of 0 or less counts as 1.
    return std::llround(value * (resolution > 0 ? resolution : 1));
}

std::map<int, CString> CDriveFileRules::ValueTexts(CParameter& parameter) {
    static const CString kExcluded = L"#excl#";
    std::map<int, CString> texts;
    const auto list = parameter.GetValueList();
    if (!list) return texts;
    const bool permittedValues = parameter.GetValueListType() == 2;
    const std::int64_t first = RawLimit(parameter.GetMinValue(), parameter.GetResolution());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const CString& text = (*list)[i];
        // Permitted values take their key from the text itself; otherwise the position counts from
        // the minimum. With minimum 2, the list A, #excl#, C gives 2 = A and 4 = C, as an excluded
        // text still uses up its number.
        if (permittedValues) texts[CIniFile::ParseInt(text.str())] = text;
        else if (text != kExcluded) texts[static_cast<int>(first + static_cast<std::int64_t>(i))] = text;
    }
    return texts;
}

// On a panel-link drive "7.1" gives 7 x 256 + 1 = 1793, with group and index each from 1 to 255.
// Text without a dot is read as a plain number there too.
WORD CDriveFileRules::ParseRegister(const CString& text, bool panelLink) {
    const int dot = text.Find(L'.');
    if (!panelLink || dot < 0) {
        const int number = CIniFile::ParseInt(text.str());
        return number > 0 && number <= 0xFFFF ? static_cast<WORD>(number) : WORD{0};
    }
    const int group = CIniFile::ParseInt(text.Left(dot).str());
    const int index = CIniFile::ParseInt(text.Mid(dot + 1).str());
    if (group <= 0 || group > 0xFF || index <= 0 || index > 0xFF) return 0;
    return static_cast<WORD>(group * 256 + index);
}

std::set<WORD> CDriveFileRules::CommandRegisters(CIniFile& definition, bool panelLink) {
    using File = CDriveDefinitionFile;
    std::set<WORD> registers;
    CStringArray names;
    for (const wchar_t* section : {File::kCommand, File::kReference, File::kAdvancedCommand, File::kAdvancedCommand2}) {
        // A section the file lacks is skipped, and a register named in several sections is kept
        // once.
        if (!definition.GetValueNames(section, &names)) continue;
        for (const CString& name : names)
            if (name == File::kRegister)
                if (const WORD reg = ParseRegister(definition.GetValue(section, name), panelLink)) registers.insert(reg);
    }
    return registers;
}

std::set<WORD> CDriveFileRules::CodeList(CIniFile& definition, const wchar_t* section) {
    std::set<WORD> registers;
    CStringArray names;
    if (!definition.GetValueNames(section, &names)) return registers;
    for (const CString& name : names)
        if (name.Left(4) == CDriveDefinitionFile::kCode)
            if (const WORD reg = ParseRegister(definition.GetValue(section, name), false)) registers.insert(reg);
    return registers;
}
