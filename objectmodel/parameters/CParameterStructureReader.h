#pragma once
// Reads the parameter structure of SAP and panel-link drives: the group list, the
// parameters of one group, and the texts of a drive-held value list. The tree
// calls it when a group of such a drive is first used and when a parameter's
// value list is first needed. It keeps nothing between calls; callers create one
// for each task.
//
// This build does not read structures from drives: the readers answer with an
// error text (or false), which the tree reports like any failed read.
#include "CString.h"
#include "WinTypes.h"

class CParameter;
class CParameterGroup;
class CTarget;

class CParameterStructureReader {
public:
    virtual ~CParameterStructureReader() = default;

    // Error text, empty on success.
    CString ReadGroupList(CParameterGroup* root, CTarget* target, bool& create);
    CString ReadGroupChildren(CParameterGroup* group, WORD groupNumber, WORD lastIndex, WORD firstIndex, bool& create,
                              bool& readNames);
    // Fills the entries of the parameter's list; true on success.
    bool ReadValueList(CTarget* target, CParameter* parameter, int rawMinimum, int currentValue, WORD group, WORD index,
                       CStringArray& list);
    // The first child of the root whose index equals the text exactly, or null.
    CParameterGroup* FindGroupByIndex(CParameterGroup* root, const CString& index);
};
