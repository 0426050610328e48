#pragma once
// The subset file "subset.pvp" in the working directory: one parameter text file
// that keeps, for every drive type, the parameters of its subset. Its root
// ("Parameter Subsets", empty index) holds one group per drive type, named and
// indexed by the drive type's name, with a copy of each member's description
// (register, type, limits, resolution, unit, data type; no value list). A
// reader finds the drive type's group by name and each member in the drive's
// own tree by its register; saving one drive type's subset writes the others
// back unchanged.
#include <optional>
#include <vector>

#include "CString.h"

class CParameterGroup;
class CParameterSet;

namespace subsetfile {

// The file's path in the working directory.
CString PathIn(const CString& workingDirectory);

// The drive type's members found in the drive's tree, in the file's order; none
// when the file cannot be read or holds no group for the drive type.
std::optional<std::vector<CParameterSet*>> ReadMembers(const CString& path, const CString& driveType,
                                                       CParameterGroup* driveRoot);

// Replaces the drive type's group of the file by the members (appends it when
// there is none; a file that cannot be read is started anew) and writes the
// file. False when it could not be written.
bool WriteMembers(const CString& path, const CString& driveType, const std::vector<CParameterSet*>& members);

} // namespace subsetfile
