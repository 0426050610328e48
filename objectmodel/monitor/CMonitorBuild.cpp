/*
 * Turns the IOMappingTable section of a drive's definition file into a tree tying inputs and
 * outputs to copies of the drive's parameters, handed over as a CIOMappingTable. Under the root
 * come the kinds of I/O, then the single I/O, then the copies, found by register in the drive's
 * own tree. Two error texts serve different ends: the definition file's is emptied before lookups
 * and tested afterwards to notice a missing key, while the context's gathers messages about
 * mappings that could not be resolved, for one message box at the end.
 */
#include "CMonitorBuild.h"

#include "CDriveBuildContext.h"
#include "CDriveMonitor.h"
#include "CIOMappingTable.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CStringTokenizer.h"
#include "CTarget.h"
#include "LanguageLibrary.h"

namespace {
const wchar_t* const kSection = L"IOMappingTable";
constexpr UINT kParameterNotFound = 381;
constexpr UINT kValueListMissing = 382;

// The kinds of I/O, in the order the table lists them.
struct IOKind {
    // Start of the keys in the section: AI stands for AI and AIType, then AI1 and AI1Type, and so
    // on.
    const wchar_t* prefix;
    const wchar_t* english;
    const wchar_t* german;
};
constexpr IOKind kKinds[] = {
    {L"AI", L"Analog Input", L"Analogeingang"},  {L"AO", L"Analog Output", L"Analogausgang"},
    {L"DO", L"Digital Output", L"Digital Ausgang"}, {L"DI", L"Digital Input", L"Digitaleingang"},
    {L"RO", L"Relay Output", L"Relaisausgang"},
};

// Adds to the context's text without showing it, so one bad mapping does not stop the build. No
// separator is put between messages here.
void AppendMessage(CDriveBuildContext& context, UINT id, const CString& mappingText, const CString& groupName) {
    CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(id), L"REPLACE1", mappingText);
    context.errorText += CLibraryFrame::ReplaceAll(text, L"REPLACE2", groupName);
}

// A copy of a drive parameter for an I/O group: the group is its parent.
std::unique_ptr<CParameter> CopyParameter(CParameter& found, CParameterGroup& group) {
    const std::unique_ptr<CStringArray> valueList = found.GetValueList();
    // Only the parameter's description is handed over; its current value is not among the
    // arguments.
    auto copy = std::make_unique<CParameter>(&group, found.GetIndex(), found.GetName(), found.GetRegister(),
                                             found.GetType(), found.GetMinValue(), found.GetMaxValue(),
                                             found.GetResolution(), found.GetUnit(), found.GetDataType(),
                                             valueList.get(), found.GetValueListType());
    // The register alone does not address a panel-link parameter, so group and index are carried
    // over separately.
    if (group.IsLargeDrive()) {
        WORD panelGroup = 0;
        WORD panelIndex = 0;
        found.GetLargeDriveParameter(panelGroup, panelIndex);
        copy->SetLargeDriveParameter(panelGroup, panelIndex);
    }
    return copy;
}
} // namespace

// The list comes back empty with or without a target; true says only that there was a target whose
// monitors could be removed.
bool CMonitorBuild::BuildDriveMonitors(CDriveBuildContext& context, WORD,
                                       std::vector<std::unique_ptr<CDriveMonitor>>& monitors) {
    monitors.clear();
    if (!context.target) return false;
    context.target->RemoveDriveMonitor(-1);
    return true;
}

// False, with the table left null, when the target, its definition file or a parameter tree is
// lacking. A mapping that cannot be resolved still gives true: it only adds to the message shown
// at the end.
bool CMonitorBuild::BuildIOMappingTable(CDriveBuildContext& context, std::unique_ptr<CIOMappingTable>& table,
                                        const CString& languageResourceFile) {
    table.reset();
    bool built = false;
    if (context.target) {
        if (!context.definitionFile) return false;
        CParameterSet* set = nullptr;
        context.target->GetParameterSet(set);
        if (auto* parameterRoot = dynamic_cast<CParameterGroup*>(set)) {
            auto ioRoot = std::make_unique<CParameterGroup>(nullptr, L"IOMappingTable", CString(), 0, 0, false);
            for (const IOKind& kind : kKinds) {
                const CString name = pvn::LanguageLibrary::IsGermanLibraryName(languageResourceFile) ? kind.german : kind.english;
                ioRoot->AddChild(BuildKindGroup(context, parameterRoot, ioRoot.get(), kind.prefix, name));
            }
            // The search for numbered keys ends on a missing key, so its error text is still set
            // here and would otherwise pass for a real failure.
            context.definitionFile->m_errorText.Empty();
            // Moving the root keeps its address, so the parent pointers given to the kind groups
            // stay valid. The parameter tree remains the drive's.
            table = std::make_unique<CIOMappingTable>(std::move(ioRoot), parameterRoot);
            built = true;
        }
    }
    if (!context.errorText.IsEmpty()) CLibraryFrame::ShowMessage(context.errorText, pvn::MB_OK);
    return built;
}

// The kind group with the I/O of the unnumbered key and of the numbered keys up to
// the first one missing; null when it would have none.
std::unique_ptr<CParameterGroup> CMonitorBuild::BuildKindGroup(CDriveBuildContext& context,
                                                               CParameterGroup* parameterRoot, CParameterGroup* ioRoot,
                                                               const CString& prefix, const CString& kindName) {
    auto kindGroup = std::make_unique<CParameterGroup>(ioRoot, kindName, CString(), 0, 0, false);
    kindGroup->AddChild(BuildIOGroup(context, parameterRoot, prefix, kindName, context.target->IsLargeDrive()));
    CIniFile& definition = *context.definitionFile;
    // A missing unnumbered key must not keep the loop from starting.
    definition.m_errorText.Empty();
    // BuildIOGroup leaves the error text set when a key is missing, and that ends the loop. With
    // AI1, AI2 and AI4 defined, it stops at n = 3 and AI4 is not reached. A key that is present
    // but empty gives no I/O, yet the count goes on.
    for (int n = 1; definition.m_errorText.IsEmpty(); ++n) {
        const CString number = CString::FormatC(L"%d", n);
        kindGroup->AddChild(
            BuildIOGroup(context, parameterRoot, prefix + number, kindName + number, context.target->IsLargeDrive()));
    }
    if (kindGroup->Children().empty()) return nullptr;
    return kindGroup;
}

std::unique_ptr<CParameterGroup> CMonitorBuild::BuildIOGroup(CDriveBuildContext& context,
                                                             CParameterGroup* parameterRoot, const CString& key,
                                                             const CString& name, bool large) {
    CIniFile& definition = *context.definitionFile;
    definition.m_errorText.Empty();
    const CString text = definition.GetValue(kSection, key);
    const auto type = static_cast<WORD>(definition.GetIntValue(kSection, key + L"Type") & 0xFFFF);
    // A missing key or Type key, or an empty mapping: no I/O.
    if (!definition.m_errorText.IsEmpty() || text.IsEmpty()) return nullptr;

    auto group = std::make_unique<CParameterGroup>(nullptr, name, CString(), 0, 0, false);
    // Must come before the parameters are created: CopyParameter asks the group whether to carry
    // over group and index.
    if (large) group->SetIsLargeDrive(true);
    if (type == CIOMappingTable::kCodedParameters) {
        // One entry per ";"-closed text: a single entry is written with its closing ";".
        CStringTokenizer entries(text);
        entries.SetDelimiter(L";");
        while (entries.HasMoreTokens())
            group->AddChild(CreateIOParameter(context, parameterRoot, entries.NextToken(), type, group.get()));
    } else if (type == CIOMappingTable::kSingleParameter || type == CIOMappingTable::kSelectorParameter) {
        group->AddChild(CreateIOParameter(context, parameterRoot, text, type, group.get()));
    }
    // GetActiveIOParameter chooses its rule by this type. Any type but the three known ones leaves
    // the group without parameters, and the table then answers with a single null.
    group->SetIOType(type);
    return group;
}

std::unique_ptr<CParameter> CMonitorBuild::CreateIOParameter(CDriveBuildContext& context,
                                                             CParameterGroup* parameterRoot, const CString& text,
                                                             WORD type, CParameterGroup* group) {
    if (!context.target || !group || !parameterRoot) return nullptr;
    if (type == CIOMappingTable::kSingleParameter || type == CIOMappingTable::kSelectorParameter) {
        // The cast also turns away a match that is a group rather than a parameter.
        auto* found = dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(parameterRoot, text));
        if (!found) {
            AppendMessage(context, kParameterNotFound, text, group->GetName());
            return nullptr;
        }
        return CopyParameter(*found, *group);
    }
    if (type != CIOMappingTable::kCodedParameters) return nullptr;

    // Register text, then the codes at which the parameter is tied to this I/O.
    if (text.Find(L',') < 0) {
        if (!text.IsEmpty()) AppendMessage(context, kValueListMissing, text, group->GetName());
        return nullptr;
    }
    CStringTokenizer fields(text);
    fields.SetDelimiter(L",");
    const CString registerText = fields.NextToken();
    if (registerText.IsEmpty()) return nullptr;
    auto* found = dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(parameterRoot, registerText));
    if (!found) {
        // The message quotes the whole entry, codes included, not just the register.
        AppendMessage(context, kParameterNotFound, text, group->GetName());
        return nullptr;
    }
    // For "120,1,5" the codes are 1 and 5: the parameter with register text 120 counts as active
    // while its copy's value is either. Each code is cut to its low 16 bits.
    CWordArray codes;
    while (fields.HasMoreTokens()) codes.push_back(static_cast<WORD>(CIniFile::ParseInt(fields.NextToken().str()) & 0xFFFF));
    auto copy = CopyParameter(*found, *group);
    copy->SetIOList(&codes);
    return copy;
}
