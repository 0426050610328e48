#include "CParameterStructureReader.h"

#include "CParameterGroup.h"

namespace {
const wchar_t* const kNotSupported = L"Reading the parameter structure from the drive is not supported by this build";
}

CString CParameterStructureReader::ReadGroupList(CParameterGroup* root, CTarget* target, bool&) {
    if (!root) return L"Out of memory: prParameterRootGroup==NULL";
    if (!target) return L"Target is NULL";
    return kNotSupported;
}

CString CParameterStructureReader::ReadGroupChildren(CParameterGroup* group, WORD, WORD, WORD, bool&, bool&) {
    if (!group) return L"Parent group is NULL";
    if (!group->GetTarget()) return L"Target is NULL";
    return kNotSupported;
}

bool CParameterStructureReader::ReadValueList(CTarget*, CParameter*, int, int, WORD, WORD, CStringArray&) {
    return false;
}

CParameterGroup* CParameterStructureReader::FindGroupByIndex(CParameterGroup* root, const CString& index) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (group && group->GetIndex() == index) return group;
    }
    return nullptr;
}
