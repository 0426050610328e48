#include "CParameterStructureReader.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <set>
#include <thread>

#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CDriveTextCleaner.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParCreator.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveTexts.h"
#include "CServiceStatus.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "ValueText.h"

namespace {
constexpr WORD kDriveLost = 1;
constexpr WORD kOutOfMemory = 13;
constexpr WORD kNoParameter = 17;
constexpr WORD kParameterGroupList = 1;
constexpr WORD kSignalGroupList = 2;
constexpr BYTE kNode = 0;
constexpr BYTE kHeadGroup = 99;
constexpr UINT kGroupNamesNotLoaded = 348;
constexpr UINT kParameterNamesNotLoaded = 349;
constexpr std::chrono::milliseconds kBusyWait{3000};

// Bounds on lists the drive has to end. Group numbers and SAP indexes are bytes,
// so a list that is read correctly never comes near them.
constexpr int kMaxGroupListSegments = 256;
constexpr int kMaxGroupRingReplies = 256;
constexpr int kMaxParameterReplies = 256;

CString StatusText(WORD status) { return CCommunicationFacade::GetErrorMessage(status, false); }

// Texts of lists that the drive does not end.
constexpr UINT kEndlessGroupList = 904;
constexpr UINT kEndlessGroupRing = 905;
constexpr UINT kEndlessParameterList = 906;

CString TextWithNumber(UINT id, int number) {
    return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(id), L"REPLACE", CString::FormatC(L"%d", number));
}
CString EndlessGroupList() { return TextWithNumber(kEndlessGroupList, kMaxGroupListSegments); }
CString EndlessGroupRing() { return TextWithNumber(kEndlessGroupRing, kMaxGroupRingReplies); }
CString EndlessParameterList(int group) { return TextWithNumber(kEndlessParameterList, group); }

// A reply that did not come (no answer, a SAP drive's connection lost, garbled
// or unfitting answers, the port gone) says nothing about where a group's list
// ends: the read fails, and the group is read again on its next access.
bool IsLineFailure(WORD status) {
    return pvn::comm::IsDriveLost(status) || status == CServiceStatus::kConnectionLost ||
           status == CServiceStatus::kBadAnswer || status == pvn::comm::kPortOpenFailed;
}

bool IsBusy(WORD status) {
    return status == CServiceStatus::kGroupListBusy || status == CServiceStatus::kGroupListRebuilding;
}

// ---- panel-link descriptions ----

struct PanelLinkFormat {
    int dataType;
    int resolution;
};

// Stored data type and resolution of a panel-link parameter's type and format
// codes; the first row that fits wins.
PanelLinkFormat StoredFormat(WORD type, WORD format) {
    if (type == 8 && format <= 3) return {CParameter::kFloat, format == 0 ? 1 : (format == 1 ? 10 : (format == 2 ? 100 : 1000))};
    if (type == 8 && format == 12) return {CParameter::kFloat, 1};
    if (format == 13) return {CParameter::kPointer, 1};
    if (type == 3 && (format == 9 || format == 0)) return {CParameter::kPanelSigned16, 1};
    if (type == 7 && format == 11) return {CParameter::kBinary, 1};
    if (type == 7 && format == 10) return {CParameter::kHexadecimal32, 1};
    if (type == 7 && format == 14) return {CParameter::kSigned24, 1};
    if (type == 3 && format == 11) return {CParameter::kBinaryToo, 1};
    if (type == 7 && format == 0) return {CParameter::kUnsigned32, 1};
    return {type + 100, 1};
}

double PanelLinkLimit(DWORD raw, WORD type, WORD format) {
    if (type == 8) return std::bit_cast<float>(raw);
    if (type == 7 && format == 14) return static_cast<double>(static_cast<long long>(raw) - 0x800000);
    if (type == 3) return static_cast<std::int16_t>(raw & 0xFFFF);
    return raw;
}

bool IsPanelLinkValueList(WORD type, WORD format) { return type == 9 && format == 255; }

struct PanelLinkInfo {
    WORD type = 0;
    WORD format = 0;
    DWORD value = 0;
    CString name;
    int hasNextIndex = 0;
    WORD nextIndex = 0;
};

WORD ReadInfo1(WORD group, WORD index, PanelLinkInfo& info) {
    CString text;
    WORD word = 0;
    return CCommunicationFacade::PLReadParameterInfo1(group, index, info.type, info.format, info.value, info.name, text,
                                                      info.hasNextIndex, word, info.nextIndex);
}

// The entries of a value list: only the current value's text is read now.
WORD ReadPanelLinkValueEntries(WORD group, WORD index, const PanelLinkInfo& info, double minimum, double maximum,
                               CStringArray& list) {
    const long long lowest = valuetext::Truncate(minimum);
    const long long highest = std::min<long long>(valuetext::Truncate(maximum), 255);
    for (long long value = std::max<long long>(lowest, 0); value <= highest; ++value) {
        CString text;
        if (value == static_cast<long long>(info.value)) {
            if (const WORD status = CCommunicationFacade::PLReadParameterInfo3(group, index, static_cast<WORD>(value), text))
                return status;
            text = CDriveTextCleaner::Clean(text);
        }
        list.push_back(text);
    }
    return 0;
}

// Reads the rest of one panel-link parameter's description: the parameter of the
// group as the drive describes it, or null with the failed read's status.
std::unique_ptr<CParameter> ReadPanelLinkParameter(CParameterGroup& group, WORD groupNumber, WORD index,
                                                   const PanelLinkInfo& info, WORD& status) {
    DWORD rawMinimum = 0, rawMaximum = 0;
    CString unit;
    status = CCommunicationFacade::PLReadParameterInfo2(groupNumber, index, rawMinimum, rawMaximum, unit);
    if (status != 0) return nullptr;
    const double minimum = PanelLinkLimit(rawMinimum, info.type, info.format);
    const double maximum = PanelLinkLimit(rawMaximum, info.type, info.format);
    CStringArray list;
    const bool valueList = IsPanelLinkValueList(info.type, info.format);
    if (valueList) {
        status = ReadPanelLinkValueEntries(groupNumber, index, info, minimum, maximum, list);
        if (status != 0) return nullptr;
    }
    int type = group.IsSignalGroup() ? CParameter::kSignal : 1;
    if (info.format == 10) type = CParameter::kHexadecimal;
    const PanelLinkFormat stored = StoredFormat(info.type, info.format);
    auto parameter = std::make_unique<CParameter>(&group, CString::FormatC(L"%02d", index),
                                                  CDriveTextCleaner::Clean(info.name), 0, type, minimum, maximum,
                                                  stored.resolution, CDriveTextCleaner::Clean(unit), stored.dataType,
                                                  &list, valueList ? 1 : 0);
    parameter->SetLargeDriveParameterFromIndex();
    parameter->SetDWValue(info.value, false);
    return parameter;
}

// The group's parameter at the index (its index text), or null.
CParameter* FindPanelLinkParameter(CParameterGroup& group, const CString& index) {
    for (const auto& child : group.Children()) {
        auto* parameter = dynamic_cast<CParameter*>(child.get());
        if (parameter && parameter->GetIndex() == index) return parameter;
    }
    return nullptr;
}

// A parameter of the tree takes the description the drive gave again, in place,
// so that whoever holds it keeps a valid node; a value the user changed and not
// yet wrote stays.
void TakeDescription(CParameter& existing, CParameter& read) {
    const int modified = existing.IsModified();
    const DWORD value = existing.GetDWValue();
    const bool notRead = existing.IsDriveDependent();
    const WORD node = existing.GetControlParameter()->GetSlaveAddress();
    existing = &read;   // kind, data type, value list, limits, resolution, unit and value
    existing.SetName(read.GetName());
    existing.GetControlParameter()->SetSlaveAddress(node);
    existing.SetLargeDriveParameterFromIndex();   // a list's other entries are read again when needed
    existing.SetModified(modified);
    if (modified) {
        existing.SetDWValue(value, false);
        existing.SetDriveDependent(notRead);
    } else {
        existing.SetDriveDependent(false);
    }
}

// Reads one panel-link parameter's description. Create mode adds it to the
// group; update mode gives it to the group's parameter of the same index, and
// adds it only where the group has none.
WORD AddPanelLinkParameter(CParameterGroup& group, WORD groupNumber, WORD index, const PanelLinkInfo& info,
                           bool create) {
    WORD status = 0;
    std::unique_ptr<CParameter> parameter = ReadPanelLinkParameter(group, groupNumber, index, info, status);
    if (!parameter) return status;
    CParameter* existing = create ? nullptr : FindPanelLinkParameter(group, parameter->GetIndex());
    if (existing) TakeDescription(*existing, *parameter);
    else group.AddChild(std::move(parameter));
    return 0;
}
} // namespace

// ---- entry points ----

CString CParameterStructureReader::ReadGroupList(CParameterGroup* root, CTarget* target, bool& create) {
    if (!root) return L"Out of memory: prParameterRootGroup==NULL";
    if (!target) return L"Target is NULL";
    CDriveInfo* info = target->GetDriveInfo();
    if (!info) return L"Drive info is NULL";
    if (info->IsSAPDrive()) {
        CSAPDriveTexts* texts = target->GetDriveTexts();
        if (!texts) return CLibraryFrame::LoadText(kGroupNamesNotLoaded);
        return ReadSAPGroupList(root, texts, create);
    }
    return create ? ReadPanelLinkGroupList(root) : CString();
}

CString CParameterStructureReader::ReadGroupChildren(CParameterGroup* group, WORD groupNumber, WORD lastIndex,
                                                     WORD firstIndex, bool& create, bool& readNames) {
    if (!group) return L"Parent group is NULL";
    CTarget* target = group->GetTarget();
    if (!target) return L"Target is NULL";
    CDriveInfo* info = target->GetDriveInfo();
    if (!info) return L"Drive info is NULL";
    if (info->IsSAPDrive()) return ReadSAPChildren(group, target, groupNumber, create, readNames);
    return ReadPanelLinkChildren(group, info, groupNumber, lastIndex, firstIndex, create);
}

bool CParameterStructureReader::ReadValueList(CTarget* target, CParameter* parameter, int rawMinimum, int currentValue,
                                              WORD group, WORD index, CStringArray& list) {
    CDriveInfo* info = target ? target->GetDriveInfo() : nullptr;
    if (!info || !parameter) return false;
    if (!info->IsSAPDrive()) return ReadPanelLinkValueList(rawMinimum, currentValue, group, index, list);
    CSAPDriveTexts* texts = target->GetDriveTexts();
    if (!texts) return false;
    if (info->IsGVR936OrGVR876()) {
        int kind = parameter->GetValueListType();
        if (!texts->GetTextsForParameterValueList(static_cast<BYTE>(group), static_cast<BYTE>(index), rawMinimum, list,
                                                  kind))
            return false;
        parameter->SetValueListType(kind);
        return true;
    }
    return ReadSAPValueList(texts, parameter, rawMinimum, group, index, list);
}

CParameterGroup* CParameterStructureReader::FindGroupByIndex(CParameterGroup* root, const CString& index) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (group && group->GetIndex() == index) return group;
    }
    return nullptr;
}

// ---- panel-link drives ----

CString CParameterStructureReader::ReadPanelLinkGroupList(CParameterGroup* root) {
    CString boundError;
    WORD status = CCommunicationFacade::PLInitListGroups(kSignalGroupList);
    if (status == 0) status = ReadPanelLinkList(root, true, boundError);
    if (status == 0) status = CCommunicationFacade::PLInitListGroups(kParameterGroupList);
    if (status == 0) status = ReadPanelLinkList(root, false, boundError);
    if (!boundError.IsEmpty()) return boundError;
    return status == 0 ? CString() : StatusText(status);
}

WORD CParameterStructureReader::ReadPanelLinkList(CParameterGroup* root, bool signalGroups, CString& boundError) {
    if (!root) return kOutOfMemory;
    std::vector<BYTE> groups;
    int more = 1;
    WORD status = 0;
    for (WORD segment = 1; more != 0 && status == 0; ++segment) {
        if (segment > kMaxGroupListSegments) {
            boundError = EndlessGroupList();
            return 0;
        }
        std::vector<BYTE> bytes;
        status = CCommunicationFacade::PLReadGroupListSegment(segment, more, bytes);
        if (status == 0) groups.insert(groups.end(), bytes.begin(), bytes.end());
    }
    if (status != 0) return status;
    for (BYTE number : groups) {
        WORD lastIndex = 0, firstIndex = 0;
        CString name;
        if (const WORD failed = CCommunicationFacade::PLReadGroupInfo(number, lastIndex, firstIndex, name)) return failed;
        auto group = std::make_unique<CParameterGroup>(root, CDriveTextCleaner::Clean(name),
                                                       CString::FormatC(L"%d", number), lastIndex, firstIndex, true);
        group->SetSignalGroup(signalGroups);
        root->AddChild(std::move(group));
    }
    return 0;
}

CString CParameterStructureReader::ReadPanelLinkChildren(CParameterGroup* group, CDriveInfo* info, WORD groupNumber,
                                                         WORD lastIndex, WORD firstIndex, bool create) {
    WORD status = 0;
    int index = firstIndex;
    // Each step moves on by at least one index, so a list longer than its range
    // means the drive's next indexes went round in a circle.
    const int maxSteps = std::max(0, lastIndex - firstIndex + 1);
    for (int steps = 0; (status == 0 || status == kNoParameter) && index <= lastIndex; ++steps) {
        if (steps >= maxSteps) return EndlessParameterList(groupNumber);
        PanelLinkInfo parameter;
        status = ReadInfo1(groupNumber, static_cast<WORD>(index), parameter);
        if (index >= lastIndex && status == kNoParameter) {
            status = 0;
            break;
        }
        if (status == 0)
            status = AddPanelLinkParameter(*group, groupNumber, static_cast<WORD>(index), parameter, create);
        if (status == kDriveLost) return StatusText(status);
        if (status != 0 && status != kNoParameter) break;
        index = parameter.hasNextIndex ? parameter.nextIndex : index + 1;
    }
    if (status != 0) return StatusText(status);
    // The drive wants one more parameter read after a group's list.
    WORD extraGroup = 99, extraIndex = 7;
    if (info) info->GetExtraParameterAddress(extraGroup, extraIndex);
    PanelLinkInfo extra;
    status = ReadInfo1(extraGroup, extraIndex, extra);
    return status == 0 ? CString() : StatusText(status);
}

bool CParameterStructureReader::ReadPanelLinkValueList(int rawMinimum, int currentValue, WORD group, WORD index,
                                                       CStringArray& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long long value = static_cast<long long>(rawMinimum) + static_cast<long long>(i);
        if (value == currentValue) continue;
        CString text;
        if (const WORD status = CCommunicationFacade::PLReadParameterInfo3(group, index, static_cast<WORD>(value), text)) {
            CErrorStorage::AddError(StatusText(status));
            return false;
        }
        list[i] = CDriveTextCleaner::Clean(text);
    }
    return true;
}

// ---- SAP drives ----

CString CParameterStructureReader::ReadSAPGroupList(CParameterGroup* root, CSAPDriveTexts* texts, bool create) {
    CParameterSignalGroupObject* ring = CCommunicationFacade::SAPGetParameterSignalGroupObject();
    std::set<BYTE> taken;
    std::unique_ptr<CParameterSet> headGroup;
    auto take = [&](BYTE number) {
        if (!taken.insert(number).second) return;
        CString name;
        texts->GetTextForGroup(number, name);
        const CString index = CString::FormatC(L"%d", number);
        if (!create) {
            if (CParameterGroup* existing = FindGroupByIndex(root, index)) existing->SetName(name);
            return;
        }
        auto group = std::make_unique<CParameterGroup>(root, name, index, 0, 0, false);
        if (number == kHeadGroup) headGroup = std::move(group);
        else root->AddChild(std::move(group));
    };

    CString error = EndlessGroupRing();
    BYTE group = 1;
    BYTE first = 0;
    for (int replies = 0; replies < kMaxGroupRingReplies; ++replies) {
        WORD flag = 0;
        BYTE previous1 = 0, previous2 = 0, next1 = 0, next2 = 0;
        WORD status = ring->ReadNextAndPreviousGroup(kNode, group, flag, previous1, previous2, next1, next2);
        if (IsBusy(status)) {
            std::this_thread::sleep_for(kBusyWait);
            status = ring->ReadNextAndPreviousGroup(kNode, group, flag, previous1, previous2, next1, next2);
        }
        if (status != 0) {
            error = StatusText(status);
            break;
        }
        if (flag != 0) {
            group = next1;
        } else {
            take(group);
            if (next1 != first) take(next1);
            if (first == 0) first = group;
            group = next2;
        }
        if (next1 == first || next2 == first) {
            error.Empty();
            break;
        }
    }
    if (headGroup) root->AddChildAtHead(std::move(headGroup));
    return error;
}

namespace {
// One answer of the parameter walk: the parameter after the previous index.
struct WalkAnswer {
    BYTE group = 0, index = 0, format = 0, unit = 0;
    WORD minimum = 0, maximum = 0, third = 0;
};

// Asks the walk for the parameter after the previous index of the group; a
// dropped connection is opened again once.
WORD AskParameterAfter(BYTE group, BYTE previous, WalkAnswer& answer) {
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    auto ask = [&] {
        return parameters->ReadSpecialParameterMessageForTool(kNode, group, previous, answer.group, answer.index,
                                                              answer.format, answer.unit, answer.minimum,
                                                              answer.maximum, answer.third);
    };
    WORD status = ask();
    if (CServiceStatus::IsReconnect(status) && CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0) status = ask();
    return status;
}
}   // namespace

CString CParameterStructureReader::ReadChildAlone(CParameterGroup* group, BYTE index, CParameter* existing,
                                                  std::unique_ptr<CParameter>& created, bool& found,
                                                  std::optional<WORD> value) {
    found = false;
    if (!group) return L"Parent group is NULL";
    CTarget* target = group->GetTarget();
    if (!target) return L"Target is NULL";
    if (!target->GetDriveTexts()) return CLibraryFrame::LoadText(kParameterNamesNotLoaded);
    if (index == 0) return CString();   // a walk answers indexes after 0 only
    const auto number = static_cast<BYTE>(valuetext::ToInteger(group->GetIndex()));
    WalkAnswer answer;
    const WORD status = AskParameterAfter(number, static_cast<BYTE>(index - 1), answer);
    if (IsLineFailure(status)) return StatusText(status);
    // The drive's refusal, or an answer for another parameter: it has no such parameter.
    if (status != 0 || answer.group != number || answer.index != index) return CString();
    WORD failure = 0;
    if (existing) {
        found = CParCreator::CreateParameter(target, number, index, answer.minimum, answer.maximum, answer.format,
                                             answer.unit, group, existing, true, &failure, value) != nullptr;
    } else {
        created = CParCreator::CreateParameter(target, number, index, answer.minimum, answer.maximum, answer.format,
                                               answer.unit, group, true, &failure, value);
        found = created != nullptr;
    }
    if (IsLineFailure(failure)) {
        created.reset();
        found = false;
        return StatusText(failure);
    }
    return CString();
}

CString CParameterStructureReader::ReadSAPChildren(CParameterGroup* group, CTarget* target, WORD groupNumber,
                                                   bool create, bool readNames) {
    if (!target->GetDriveTexts()) return CLibraryFrame::LoadText(kParameterNamesNotLoaded);
    if (!create) {
        if (!group->IsChildrenInitialized()) return CString();
        groupNumber = static_cast<WORD>(valuetext::ToInteger(group->GetIndex()));
    }
    const auto number = static_cast<BYTE>(groupNumber);
    BYTE previous = 0;
    for (int replies = 0; replies < kMaxParameterReplies; ++replies) {
        WalkAnswer answer;
        const WORD status = AskParameterAfter(number, previous, answer);
        const BYTE index = answer.index;
        if (IsLineFailure(status)) return StatusText(status);
        // The drive's own refusal, or a reply for another group, ends the list.
        if (status != 0 || answer.group != number) return CString();
        // Indexes follow each other upwards; an answer that goes back would repeat the list.
        if (replies > 0 && index <= previous) return EndlessParameterList(number);
        // A parameter whose status word could not be read is left out; one whose
        // read lost the line fails the group's read as a lost reply does. One the
        // group read alone before is taken as it is and refreshed in place, so
        // that whoever holds it keeps a valid node.
        WORD failure = 0;
        const auto refresh = [&](CParameter* existing) {
            CParCreator::CreateParameter(target, number, index, answer.minimum, answer.maximum, answer.format,
                                         answer.unit, group, existing, readNames, &failure);
        };
        if (CParameter* alone = create ? group->TakeChildReadAlone(static_cast<WORD>(number * 100 + index)) : nullptr) {
            refresh(alone);
        } else if (create) {
            group->AddChild(CParCreator::CreateParameter(target, number, index, answer.minimum, answer.maximum,
                                                         answer.format, answer.unit, group, readNames, &failure));
        } else if (auto* existing = dynamic_cast<CParameter*>(
                       CParameterGroup::FindChildByRegister(group, CString::FormatC(L"%d%02d", number, index)))) {
            refresh(existing);
        }
        if (IsLineFailure(failure)) return StatusText(failure);
        previous = index;
    }
    return EndlessParameterList(number);
}

// Texts of the raw values from the minimum on. A value without a text of its own
// is an excluded entry; the list then grows by one entry, so that it still reaches
// the values with texts.
bool CParameterStructureReader::ReadSAPValueList(CSAPDriveTexts* texts, CParameter* parameter, int rawMinimum,
                                                 WORD group, WORD index, CStringArray& list) {
    const auto g = static_cast<BYTE>(group);
    const auto i = static_cast<BYTE>(index);
    const bool listBit = (parameter->GetSAPDisplayFormat() & CParameter::kValueListBit) != 0;
    int highest = 0;
    const bool highestKnown = texts->GetHighestValueListValue(g, i, highest);
    for (std::size_t entry = 0; entry < list.size(); ++entry) {
        const int raw = rawMinimum + static_cast<int>(entry);
        CString text;
        if (texts->GetTextForParameterValueListIndex(g, i, raw, text)) {
            list[entry] = text;
            continue;
        }
        list[entry] = CParameter::kExcludedEntry;
        if (listBit) {
            // Only while a value with a text lies ahead; otherwise the list would
            // grow for ever.
            if (highestKnown && raw < highest) list.emplace_back();
            continue;
        }
        parameter->SetValueListAndValueParameter(true);
        if (raw < parameter->GetMaxValue()) {
            if (parameter->GetMaxValue() >= 32767 && !highestKnown) return false;
            list.emplace_back();
            continue;
        }
        const long long size = valuetext::Truncate(parameter->GetMaxValue()) + 1 -
                               valuetext::Truncate(parameter->GetMinValue());
        if (size >= 0 && static_cast<std::size_t>(size) < list.size()) list.resize(static_cast<std::size_t>(size));
        break;
    }
    if (!listBit && !parameter->IsValueListAndValueParameter() &&
        parameter->GetMaxValue() > static_cast<double>(highest) / parameter->GetResolution())
        parameter->SetValueListAndValueParameter(true);
    return true;
}
