#pragma once
// The comparison of two parameter sets: every parameter of the document's set
// whose value differs from its counterpart in the other set, one row each.
// Groups are matched by index text, parameters by register; the walk goes over
// every group of the document and every parameter of each matched group.
// Values are compared as raw integers (32 bits on large drives); signals are
// never reported, nor parameters whose value depends on the drive on both sides.
#include <functional>
#include <vector>

#include "CParameterSet.h"
#include "CString.h"

class CParameter;

namespace comparison {

// One row: the parameter's number and name, its value in the document, its
// value in the other set.
struct CompareRow {
    CString name;
    CString browser;
    CString other;
    bool operator==(const CompareRow&) const = default;
};
using CompareRows = std::vector<CompareRow>;

struct CompareTexts {
    CString nameHeading;      // "Name"
    CString browserHeading;   // "Browser"
    CString otherHeading;     // "Drive/File"
    CString group;            // a group the other set lacks
    CString notAvailable;     // "n/a"
};
// The texts of the loaded language library.
CompareTexts LoadedTexts();

// A group's children, made first where the set makes them on first use.
using GroupChildren = std::function<const CParameterSetList*(CParameterSet* group)>;

// Whether the two show the same value: no row for them.
bool ValuesEqual(CParameter& document, CParameter* other);
// The header row, then a row per difference in the document's order.
CompareRows CompareSets(CParameterSet* document, CParameterSet* other, const GroupChildren& children,
                        const CompareTexts& texts);
// The name column of a parameter's row: its full number on SAP and large drives.
CString RowName(CParameter& parameter);

} // namespace comparison
