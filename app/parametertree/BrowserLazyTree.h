#pragma once
// A group's parameters and a parameter's value-list texts are made on their
// first use, from the drive on drives that keep their parameter structure
// (behind a "Please wait..." box naming the group); offline, what was never read
// cannot be had and the user is told so once. The browser uses these, and so do
// the document's upload of all parameters, the subset dialog, the compare, the
// print jobs and the signal monitor (through CBrowserListView's statics).
#include <memory>

#include "CParameterSet.h"
#include "CString.h"

class CParameter;

namespace browser {

// The group's children, created first when needed; null for no group, or when
// they were never read and the document is offline (after the message).
const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool online);
// A new copy of the value-list texts, read first when needed; null for no value
// list, or when it was never read and the document is offline (after the message).
std::unique_ptr<CStringArray> EnsureValueListInitialized(CParameter* parameter, bool online);
// The group named in the box while value lists are read (empty: a wait cursor only).
void SetCurrentGroupName(const CString& name);

constexpr UINT kNotUploadedText = 12001;
constexpr UINT kCreatingParametersText = 239;

} // namespace browser
