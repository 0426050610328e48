/*
 * Turns an I/O item and its active parameters into the texts of the mapping list's rows. ItemRows
 * makes one row per element of the active list, null ones included, and the item's I/O type
 * decides where the second and third texts come from. Numbers are written as group and index for a
 * large drive and as the register otherwise.
 */
#include "IOMappingRows.h"

#include "CIOMappingTable.h"
#include "CParameter.h"
#include "CParameterGroup.h"

namespace IOMappingRows {

namespace {

CString LargeDriveNumber(const CParameter& parameter) {
    WORD group = 0, index = 0;
    parameter.GetLargeDriveParameter(group, index);
    // Group 7 and index 12 give "07.12"; two digits are the least, so a longer number is not cut.
    return CString::FormatC(L"%02d.%02d", static_cast<int>(group), static_cast<int>(index));
}

// The number of the selector, in the form the parameter it names decides.
CString SelectorNumber(CParameterSet& found, CParameter& selector) {
    if (found.IsLargeDrive()) return LargeDriveNumber(selector);
    return CString::FormatC(L"%d", static_cast<int>(selector.GetRegister()));
}

CParameter* FirstParameter(CParameterGroup& item) {
    const CParameterSetList& children = item.Children();
    // Null when the item has no children or its first child is not a CParameter; ItemRows then
    // leaves the number empty.
    return children.empty() ? nullptr : dynamic_cast<CParameter*>(children.front().get());
}

} // namespace

CString GroupText(CParameterGroup& group) { return group.GetIndex() + L" " + group.GetName(); }

CString ParameterNumber(CParameterSet& parameter) {
    auto* value = dynamic_cast<CParameter*>(&parameter);
    // A set that is not a single parameter has no number, hence the empty text.
    if (!value) return CString();
    if (parameter.IsLargeDrive()) return LargeDriveNumber(*value);
    return CString::FormatC(L"%d", static_cast<int>(value->GetRegister()));
}

std::vector<Row> ItemRows(CParameterGroup& item, const std::vector<CParameterSet*>& active,
                          const CString& notSelected) {
    std::vector<Row> rows;
    for (CParameterSet* parameter : active) {
        // The name is set before the type is looked at, so an item of another type still gets a
        // row, with the name alone.
        Row row{item.GetName(), CString(), CString()};
        if (!parameter) {
            row.targetSource = notSelected;
            row.parameter = notSelected;
            rows.push_back(row);
            continue;
        }
        switch (item.GetIOType()) {
        case CIOMappingTable::kSingleParameter:
            // Shows the parameter's value, where the other two types show its name.
            if (auto* value = dynamic_cast<CParameter*>(parameter)) row.targetSource = value->GetStringValue();
            row.parameter = ParameterNumber(*parameter);
            break;
        case CIOMappingTable::kCodedParameters:
            row.targetSource = parameter->GetName();
            row.parameter = ParameterNumber(*parameter);
            break;
        case CIOMappingTable::kSelectorParameter:
            row.targetSource = parameter->GetName();
            // The name above is that of the parameter found, but the number is that of the item's
            // first child, the selector.
            if (CParameter* selector = FirstParameter(item)) row.parameter = SelectorNumber(*parameter, *selector);
            break;
        default: break;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace IOMappingRows
