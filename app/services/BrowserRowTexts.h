#pragma once
// The texts and images of the browser's rows, by the browser's rules: group and
// subset rows, parameter rows with value, unit and limits, the Value column's
// image, and the key of a row's help text among the drive texts. Plain
// functions over the parameter objects, so that tests check the rules by table.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CParameter;
class CParameterSet;
class CSAPDriveTexts;

namespace browser {

// The row images, in the order of the image strip.
enum RowImage : int {
    kNoImage = -1,
    kGroupClosed = 0,
    kGroupOpen = 1,
    kSubsetClosed = 2,
    kSubsetOpen = 3,
    kBranch = 4,       // a parameter that is not its group's last
    kLastBranch = 5,   // the last parameter of a group
    kLocked = 6,       // types 2, 4 and 8: read only
    kUnlocked = 7,     // type 5
    kModified = 8,
    kDriveDependent = 9,   // offline, the value is the drive's to say
    kEmptyImage = 10,
    kImageCount = 11,
};

// Group and subset rows carry images 0 to 3; parameter rows 4 and 5.
inline bool IsGroupImage(int image) { return image >= kGroupClosed && image <= kSubsetOpen; }
inline bool IsOpenGroupImage(int image) { return image == kGroupOpen || image == kSubsetOpen; }

// The Value text of group and subset rows (and of their Unit, Min and Max): one
// space. A row whose Value text is this is a group or subset row.
inline const wchar_t* kGroupRowText = L" ";

// "<index>  <name>" of a group row.
CString GroupRowName(CParameterSet& group);
// "<index>  <name>" of a parameter row; the full index (group and own index) in
// place of the own one when asked.
CString ParameterRowName(CParameterSet& parameter, bool fullIndex);

// The number with the given decimals, trailing zeros (and then a trailing
// point) removed: the object model's dtoa.
CString DecimalText(double value, int decimals);
// A limit as the Min and Max columns show it: "0x%X" of its whole part for
// types 4 and 6, otherwise DecimalText with the given decimals.
CString LimitText(CParameter& parameter, double limit, int precision);
CString LimitText(int type, double limit, int precision);
CString MinText(CParameter& parameter, int precision);
CString MaxText(CParameter& parameter, int precision);

// Offline, a drive-dependent parameter shows this text in place of its value.
bool ShowsDriveDependent(CParameter& parameter, bool online);
// The Value column's image by the rules, the last one that applies winning:
// type 5, drive dependent while offline, modified, types 2, 4 and 8. kNoImage
// when none applies.
int ValueImage(CParameter& parameter, bool online);
// Online, a drive-dependent parameter is one whose value was not read from the
// drive (a refused read, a write whose outcome is not known): it shows "Not read"
// in place of a value it may not hold, until a read gives the drive's.
bool ShowsNotRead(CParameter& parameter, bool online);
// The Value text: the value, "Drive Dependant" offline or "Not read" online for
// a drive-dependent parameter.
CString ValueText(CParameter& parameter, bool online);

// A row's help text from the drive texts: a group row (images 0 to 3) by the
// group number of its index text, a parameter row by the register's group and
// index. None without drive texts or without a text.
std::optional<CString> HelpText(CSAPDriveTexts* texts, CParameterSet* object, int rowImage);

// Text ids of the rows.
constexpr UINT kDriveDependantText = 12002;
constexpr UINT kNotReadText = 12060;
constexpr UINT kParameterSubsetsText = 370;

} // namespace browser
