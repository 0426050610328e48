/*
 * Moves parameter values between the local tree and the drive, from single nodes up to groups 84
 * and 85. List and group downloads run through DownloadEach, which calls SPDownloadParameter node
 * by node, while a group upload is one operation on the group itself. Uploads clear the modified
 * mark on success; downloads set it before writing. When a drive is declared lost, the count of
 * values still waiting is passed down as `later`, so that a single line can report them all.
 */
#include "SPParameterTransfer.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "LostDrive.h"
#include "SPTextIds.h"

namespace {
// A value list whose texts are not read yet reads them now, so that the windows
// can show the value's text.
// Permitted values still to be read wait until something needs them.
void ReadValueListTexts(CParameterSet* node) {
    // The cast gives null for a group or a null node, and nothing is read then.
    auto* parameter = dynamic_cast<CParameter*>(node);
    if (parameter && parameter->IsValueList() && !parameter->IsValueListInitialized() &&
        !parameter->ArePermittedValuesPending())
        parameter->GetValueList();
}
} // namespace

CParameterGroup* SPGetRootGroup(CTarget* target) {
    if (!target) return nullptr;
    CParameterSet* root = nullptr;
    if (!target->GetParameterSet(root)) return nullptr;
    // Null also when the root node is not a group.
    return dynamic_cast<CParameterGroup*>(root);
}

CString SPGetErrorText(CParameterSet* node) { return node ? node->GetLastError(0) : CString(); }

bool SPUploadParameter(CParameterSet* node, CString& errorText, bool onDrive) {
    // Tested before the node, so offline even a null node counts as success; on the drive it is a
    // failure.
    if (!onDrive) return true;
    if (!node) return false;
    const CParameterTreeLock::Guard lock;
    const bool read = node->DoUpload() != 0;
    if (read)
        node->SetModified(0);
    else
        errorText = SPGetErrorText(node);
    // Runs after a failed read too, and only once the error text has been taken from the node.
    ReadValueListTexts(node);
    return read;
}

bool SPDownloadParameter(CParameterSet* node, CString& errorText, bool onDrive) {
    if (!onDrive) {
        if (node) node->SetModified(1);
        return true;
    }
    if (!node) return false;
    const CParameterTreeLock::Guard lock;
    // Marked first, so the write meets a modified node even if its value was not changed locally.
    node->SetModified(1);
    const bool written = node->DoDownload(false) != 0;
    if (!written) errorText = SPGetErrorText(node);
    return written;
}

bool SPUploadParameters(const CSPParameterList& list, bool onDrive) {
    if (!onDrive) return true;
    for (CParameterSet* node : list) {
        CString error;
        // Stops here at the first failure, whereas DownloadEach goes on unless the drive is
        // declared lost.
        if (!SPUploadParameter(node, error, onDrive)) {
            CErrorStorage::AddError(error);
            return false;
        }
    }
    return true;
}

namespace {
// Writes the nodes in their order; each failure's text goes to the error list.
// At a drive declared lost the rest is not sent: one line tells how many.
template <class Nodes>
bool DownloadEach(const Nodes& nodes, bool onDrive, std::size_t later) {
    bool all = true;
    std::size_t left = std::size(nodes);
    for (CParameterSet* node : nodes) {
        // Counted down before the attempt, so `left` excludes the current node, whose failure has
        // a line of its own. With five nodes, a drive lost at the second and `later` 2, left is 3
        // and the line reports 5.
        --left;
        CString error;
        if (SPDownloadParameter(node, error, onDrive)) continue;
        CErrorStorage::AddError(error);
        all = false;
        // Asked only after a failure; any other failure lets the loop go on to the next node.
        if (onDrive && lostdrive::IsDeclared()) {
            if (left + later > 0) CErrorStorage::AddError(lostdrive::RestNotWrittenText(left + later));
            break;
        }
    }
    return all;
}

std::size_t ChildCount(CParameterGroup* group) {
    if (!group) return 0;
    const CParameterTreeLock::Guard lock;
    const CParameterSetList* children = group->GetChildren();
    return children ? children->size() : 0;
}
}   // namespace

bool SPDownloadParameters(const CSPParameterList& list, bool onDrive, std::size_t later) {
    // Offline the list is not touched at all, not even marked modified; SPDownloadGroup differs,
    // as its children still reach SPDownloadParameter and get the mark.
    if (!onDrive) return true;
    return DownloadEach(list, onDrive, later);
}

CParameterGroup* SPFindGroup(CTarget* target, const CString& index) {
    CParameterGroup* root = SPGetRootGroup(target);
    const CParameterTreeLock::Guard lock;
    const CParameterSetList* children = root ? root->GetChildren() : nullptr;
    if (!children) return nullptr;
    for (const auto& child : *children)
        if (child->GetIndex() == index) return dynamic_cast<CParameterGroup*>(child.get());
    return nullptr;
}

CParameterGroup* SPFindGroup84(CTarget* target) { return SPFindGroup(target, L"84"); }
CParameterGroup* SPFindGroup85(CTarget* target) { return SPFindGroup(target, L"85"); }

bool SPUploadGroup(CTarget*, CParameterGroup* group, bool onDrive) {
    // A group that was not found counts as nothing to do, so SPUploadAll does not fail because of
    // it.
    if (!group || !onDrive) return true;
    const CParameterTreeLock::Guard lock;
    const bool read = group->DoUpload() != 0;
    if (read) {
        group->SetModified(0);
    } else {
        CErrorStorage::AddError(
            CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(sptext::kGroupUploadFailed), L"REPLACE", group->GetName()));
    }
    return read;
}

bool SPDownloadGroup(CTarget*, CParameterGroup* group, bool onDrive, std::size_t later) {
    if (!group) return true;
    const CParameterTreeLock::Guard lock;
    const CParameterSetList* children = group->GetChildren();
    if (!children) return true;
    // Holds borrowed pointers; the group keeps owning its children, and the lock stays held until
    // the last one is written.
    std::vector<CParameterSet*> lastFirst;
    for (auto child = children->rbegin(); child != children->rend(); ++child) lastFirst.push_back(child->get());
    return DownloadEach(lastFirst, onDrive, later);
}

bool SPUploadAll(CTarget* target, bool onDrive) {
    const bool group84 = SPUploadGroup(target, SPFindGroup84(target), onDrive);
    CParameterGroup* group85 = SPFindGroup85(target);
    // Group 85 is read even if group 84 failed; the results are combined only afterwards.
    const bool group85Read = !group85 || SPUploadGroup(target, group85, onDrive);
    return group84 && group85Read;
}

bool SPDownloadAll(CTarget* target, bool onDrive) {
    CParameterGroup* group85 = SPFindGroup85(target);
    // Group 85 is counted in advance for the lost drive line: with 50 children in group 84 and 20
    // in group 85, a loss at the first write reports 49 + 20 = 69.
    const bool group84 = SPDownloadGroup(target, SPFindGroup84(target), onDrive, ChildCount(group85));
    // Group 85 is already included in that line, so trying it now would report its values twice.
    if (!group84 && onDrive && lostdrive::IsDeclared()) return false;
    const bool group85Written = !group85 || SPDownloadGroup(target, group85, onDrive);
    return group84 && group85Written;
}

std::size_t SPValuesOfAll(CTarget* target) {
    return ChildCount(SPFindGroup84(target)) + ChildCount(SPFindGroup85(target));
}
