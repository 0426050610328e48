/*
 * Fills a new SAP drive model from three sources: identity texts from the table entry and the
 * parameter tree, parameters from the tree, and control bits from the definition file. Describe
 * turns each parameter into its stored form, with StatusWord and DisplayFormat packing its
 * properties into flags and a format byte. The drive texts supply the unit codes for that step and
 * are then handed to the model as text tables.
 */
#include "CSapDriveBuilder.h"

#include <set>

#include "CDriveDefinitionFile.h"
#include "CDriveFileRules.h"
#include "CDriveTextRecords.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace {
using Store = CSAPParameterStore;

// Register sets read once from the definition file, so that StatusWord needs only a lookup for
// each parameter.
struct DriveLists {
    std::set<WORD> affectsOthers;
    std::set<WORD> parameterSignals;   // signals that take writes and keep them
};

WORD StatusWord(CParameter& parameter, const DriveLists& lists) {
    const WORD reg = parameter.GetRegister();
    const int type = parameter.GetType();
    WORD status = 0;
    // A signal is read-only unless the definition file lists it in parameterSignals. The flags are
    // independent, so one parameter can carry several.
    if (CDriveFileRules::IsSignal(type) && !lists.parameterSignals.count(reg)) status |= Store::kReadOnly;
    if (type == CParameter::kZeroOnly || type == CParameter::kZeroOnlyAlso) status |= Store::kZeroOnly;
    if (lists.affectsOthers.count(reg)) status |= Store::kAffectsOthers;
    return status;
}

CSAPParameterStore::Parameter Describe(CParameter& parameter, const DriveLists& lists,
                                       const CDriveTextRecords& texts) {
    CSAPParameterStore::Parameter described;
    const WORD reg = parameter.GetRegister();
    // The register number is split in decimal: 2103 is group 21, index 3. Both parts fit their
    // bytes up to register 25599.
    described.group = static_cast<BYTE>(reg / 100);
    described.index = static_cast<BYTE>(reg % 100);
    described.value = static_cast<WORD>(parameter.GetDWValue());
    const int resolution = parameter.GetResolution();
    // Limits are kept as 16-bit patterns: a raw limit of -50 is stored as 0xFFCE. The odd display
    // format of a signed parameter marks such values as signed.
    described.minimum = static_cast<WORD>(CDriveFileRules::RawLimit(parameter.GetMinValue(), resolution));
    described.maximum = static_cast<WORD>(CDriveFileRules::RawLimit(parameter.GetMaxValue(), resolution));
    described.displayFormat = CSapDriveBuilder::DisplayFormat(parameter);
    // A parameter with no unit, or one the drive texts do not list, gets code 0.
    described.unitCode = texts.UnitCode(parameter.GetUnit()).value_or(0);
    described.statusWord = StatusWord(parameter, lists);
    described.name = parameter.GetName();
    // The condition is wider than the one for the list bit in DisplayFormat: a
    // value-list-and-value parameter that counts as a value list keeps its texts here although its
    // format lacks the bit.
    if (parameter.IsValueList()) described.valueTexts = CDriveFileRules::ValueTexts(parameter);
    return described;
}
} // namespace

BYTE CSapDriveBuilder::DisplayFormat(CParameter& parameter) {
    BYTE format = 0;
    switch (parameter.GetType()) {
    case CParameter::kHexadecimal:
    case CParameter::kHexadecimalInput: format = kHexadecimalFormat; break;
    case CParameter::kTime:
    case CParameter::kTimeSignal: format = kTimeFormat; break;
    default:
        // Resolution 1, 10, 100, 1000, 10000: codes 0, 2, 4, 6, 8; the odd code is the signed form.
        for (int resolution = parameter.GetResolution(); resolution >= 10 && format < 8; resolution /= 10) format += 2;
        // Resolution 100 gives 4, or 5 when signed. The loop stops at 8, so the highest code here
        // is 9 and cannot run into the hexadecimal and time formats, 12 and 16.
        if (parameter.GetDataType() == CParameter::kSigned16) ++format;
    }
    // A value-list-and-value parameter takes any value of its range: the drive
    // describes it without the list bit, and the program reads it that way.
    if (parameter.IsValueList() && !parameter.IsValueListAndValueParameter()) format |= kValueListFormat;
    // The list bit, 0x80, lies above all the format codes, so both can be read back: a value list
    // with resolution 10 gives 0x82.
    return format;
}

std::unique_ptr<CSAPDriveModel> CSapDriveBuilder::Build(const CLibraryDriveTable::Entry& entry,
                                                        const CParameterGroup& root, CIniFile& definition,
                                                        const CDriveTextRecords& texts) {
    using File = CDriveDefinitionFile;
    auto drive = std::make_unique<CSAPDriveModel>();
    CSAPDriveModel::Identity identity;
    identity.softwareVersion = root.GetOsVersion();
    identity.driveType = entry.model;
    identity.model = entry.modelText;
    drive->SetIdentity(identity);

    const DriveLists lists{CDriveFileRules::CodeList(definition, File::kChangingAffectsToOther),
                           CDriveFileRules::CodeList(definition, File::kParameterSignals)};
    // A reference into the drive, so the groups, parameters and unit texts go straight into the
    // model.
    CSAPParameterStore& store = drive->Parameters();
    for (const auto& node : root.Children())
        store.AddGroup(static_cast<BYTE>(CIniFile::ParseInt(node->GetIndex().str())), node->GetName());
    CDriveFileRules::ForEachParameter(root, [&](const CParameterGroup&, CParameter& parameter) {
        // The unit code is resolved through texts here, so the text file must be loaded before
        // Build is called.
        store.AddParameter(Describe(parameter, lists, texts));
    });
    for (const auto& [code, text] : texts.Units()) store.SetUnitText(static_cast<BYTE>(code), text);
    for (const auto& [code, text] : texts.Faults()) drive->SetFaultText(code, text);
    for (const auto& [code, text] : texts.Alarms()) drive->SetAlarmText(code, text);

    // A working copy of the model's bits; the changes take effect when SetBits writes the whole
    // set back.
    CSAPControlModel::Bits bits = drive->Control().GetBits();
    // An entry the file does not have keeps the model's own bit.
    auto take = [&definition](const wchar_t* section, const wchar_t* name, DWORD& bit) {
        const CString text = definition.GetValue(section, name);
        // The entry is read as hexadecimal: 10 means 0x10, which is bit 4.
        if (!text.IsEmpty()) bit = CIniFile::ParseHex(text);
    };
    take(File::kCommand, File::kStart, bits.start);
    take(File::kCommand, File::kStop, bits.stop);
    take(File::kCommand, File::kForward, bits.forward);
    take(File::kCommand, File::kReverse, bits.reverse);
    take(File::kCommand, File::kReset, bits.reset);
    take(File::kCommand, File::kControl, bits.control);
    take(File::kStatus, File::kRunning, bits.runningStatus);
    take(File::kStatus, File::kFaulted, bits.faultStatus);
    take(File::kStatus, File::kWarning, bits.warningStatus);
    // The same entry name as in the command section, but looked up under status, so the two bits
    // are set independently.
    take(File::kStatus, File::kControl, bits.remoteStatus);
    take(File::kStatus, File::kMaintenanceRequest, bits.maintenanceStatus);
    drive->Control().SetBits(bits);
    // The drive's backup image in its mass storage, as the backup reads it.
    drive->Storage().PutFile({2, 1, 3}, CSAPDriveModel::LayoutBackupImage());
    return drive;
}
