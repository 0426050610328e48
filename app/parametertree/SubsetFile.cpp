/*
 * Stores and restores chosen parameters in a parameter file that holds a group per drive type.
 * ReadMembers loads the file into a temporary tree and uses the registers found there to look up
 * the matching objects in the live drive tree. WriteMembers reads the old file, builds a second
 * tree in which this drive type's group is new, and writes that. Only descriptions are copied, so
 * the drive's own objects never become part of a file tree.
 */
#include "SubsetFile.h"

#include <memory>

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace subsetfile {

namespace {

std::unique_ptr<CParameterGroup> NewRoot() {
    return std::make_unique<CParameterGroup>(nullptr, AppTexts::Load(browser::kParameterSubsetsText), CString(), 0, 0,
                                             false);
}

// A copy of a parameter's description under the group.
std::unique_ptr<CParameter> DescriptionCopy(CParameter& source, CParameterGroup* group) {
    auto copy = std::make_unique<CParameter>(group, source.GetIndex(), source.GetName(), source.GetRegister(),
                                             source.GetType(), source.GetMinValue(), source.GetMaxValue(),
                                             source.GetResolution(), source.GetUnit(), source.GetDataType(), nullptr, 0);
    copy->SetValueListAndValueParameter(source.IsValueListAndValueParameter());
    return copy;
}

// Copies direct CParameter children only; a nested group is left out.
std::unique_ptr<CParameterGroup> GroupCopy(CParameterGroup& source, CParameterGroup* root) {
    auto group = std::make_unique<CParameterGroup>(root, source.GetName(), source.GetIndex(), 0, 0, false);
    group->SetIsChildrenInitialized(true);
    if (const CParameterSetList* children = source.GetChildren())
        for (const auto& child : *children)
            if (auto* parameter = dynamic_cast<CParameter*>(child.get()))
                group->AddChild(DescriptionCopy(*parameter, group.get()));
    return group;
}

} // namespace

CString PathIn(const CString& workingDirectory) { return workingDirectory + L"/subset.pvp"; }

// No value means the file could not be read or has no group for the drive type; an empty vector
// means the group is there but no member was found. The returned pointers come from the search
// under driveRoot, not from the file tree, which ends with this function.
std::optional<std::vector<CParameterSet*>> ReadMembers(const CString& path, const CString& driveType,
                                                       CParameterGroup* driveRoot) {
    std::unique_ptr<CParameterGroup> file = NewRoot();
    CParFile reader(path);
    if (!reader.ReadFile(file.get(), false)) return std::nullopt;
    CParameterGroup* stored = file->FindGroupFromChildren(driveType);
    if (!stored) return std::nullopt;
    std::vector<CParameterSet*> members;
    if (const CParameterSetList* children = stored->GetChildren()) {
        for (const auto& child : *children) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter || !driveRoot) continue;
            // The search takes the register as decimal text, so register 12 is looked up as "12".
            const CString reg = CString::FormatC(L"%d", parameter->GetRegister());
            if (CParameterSet* member = CParameterGroup::FindChildByRegister(driveRoot, reg)) members.push_back(member);
        }
    }
    return members;
}

bool WriteMembers(const CString& path, const CString& driveType, const std::vector<CParameterSet*>& members) {
    std::unique_ptr<CParameterGroup> file = NewRoot();
    CParFile io(path);
    std::unique_ptr<CParameterGroup> written = NewRoot();
    written->SetIsChildrenInitialized(true);
    bool replaced = false;
    auto driveGroup = [&] {
        auto group = std::make_unique<CParameterGroup>(written.get(), driveType, driveType, 0, 0, false);
        group->SetIsChildrenInitialized(true);
        for (CParameterSet* member : members)
            if (auto* parameter = dynamic_cast<CParameter*>(member))
                group->AddChild(DescriptionCopy(*parameter, group.get()));
        return group;
    };
    if (io.ReadFile(file.get(), false)) {
        if (const CParameterSetList* groups = file->GetChildren()) {
            for (const auto& child : *groups) {
                auto* group = dynamic_cast<CParameterGroup*>(child.get());
                if (!group) continue;
                // The new group takes the old one's place: with A, B, C in the file and B being
                // written, the order stays A, new B, C. A second group of the same name is copied
                // like the others.
                if (!replaced && group->GetName() == driveType) {
                    written->AddChild(driveGroup());
                    replaced = true;
                } else {
                    written->AddChild(GroupCopy(*group, written.get()));
                }
            }
        }
    }
    // Covers a file that could not be read, which is then written with this group alone, and a
    // file that has no group for the type yet, where it goes last.
    if (!replaced) written->AddChild(driveGroup());
    return io.WriteFile(written.get(), false);
}

} // namespace subsetfile
