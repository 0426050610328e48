#pragma once
// The rows of the I/O Mapping Table dialog, without the list: a group row names
// an I/O group; an opened group lists, for each of its I/O items, one row per
// active parameter of the item with what feeds or is fed by it and the
// parameter's number.
#include <vector>

#include "CString.h"

class CParameterGroup;
class CParameterSet;

namespace IOMappingRows {

struct Row {
    CString name;
    CString targetSource;
    CString parameter;
};

// "index name" of an I/O group.
CString GroupText(CParameterGroup& group);

// The rows of one I/O item with its active parameters (null elements: none
// selected, shown as notSelected in both columns).
std::vector<Row> ItemRows(CParameterGroup& item, const std::vector<CParameterSet*>& active,
                          const CString& notSelected);

// A parameter's number: "group.index" (two digits each) of a large drive,
// otherwise the register in decimal.
CString ParameterNumber(CParameterSet& parameter);

} // namespace IOMappingRows
