#pragma once
// What a parameter set belongs to: the set's name (the drive definition name),
// its OS and its HW version; and the check that a file fits a drive: the same
// product family (name), then the same versions. "n/a" means a version was not
// read, which counts as a difference.
#include "CString.h"

class CParameterSet;

struct ParameterSetIdentity {
    CString name;
    CString osVersion;
    CString hwVersion;

    // Empty texts without a set.
    static ParameterSetIdentity Of(CParameterSet* set);
    bool SameFamily(const ParameterSetIdentity& other) const { return name == other.name; }
    // Only for sets of the same family.
    bool VersionsDiffer(const ParameterSetIdentity& file) const;
    // The text with the file's and the browser's (or drive's) REPLACE_ fields filled in.
    static CString Describe(const CString& text, const ParameterSetIdentity& file,
                            const ParameterSetIdentity& browser);
};
