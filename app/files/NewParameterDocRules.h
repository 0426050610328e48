#pragma once
// The New Parameter Document dialog's rules that need no window: what its rows
// show and what a confirmed choice makes of the model's name.
#include "CString.h"
#include "WinTypes.h"

namespace newdoc {

// Images of the model list.
enum ModelImage { kACDrive = 0, kDCDrive = 1 };

// A definition file's row: the name without ".ini" and without its folder.
CString ModelRowText(const CString& definitionFile);
// DC drives' rows (a name beginning with the DC family's first letter) get the
// DC image, all others the AC one.
ModelImage ModelRowImage(const CString& rowText);

// A version's row. Versions of the "mvr" definition files after the first show
// their leading decimal number in upper-case hexadecimal: n in "%X" followed by
// the label with every occurrence of n's decimal text removed ("245En" is
// "F5En"). A label that does not begin with a digit has no number to show in
// hexadecimal and stays as it is.
CString VersionRowText(const CString& label, bool hexadecimal);
// Whether a definition file's versions after the first are shown in hexadecimal.
bool ShowsHexVersions(const CString& definitionFile);

// The version list of a model whose parameter files are composed by name.
bool IsFileNameMode(const CStringArray& labels);

// The results of a confirmed model: drive class 1 AC, 2 DC, 0xFFFF another
// model; the model number, 0xFFFF without a digit in the name.
WORD DriveClassOf(const CString& modelName);
WORD ModelNumberOf(const CString& modelName);

} // namespace newdoc
