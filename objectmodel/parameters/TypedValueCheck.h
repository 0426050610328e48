#pragma once
// The one check of a value the user typed (valuetext::CheckTyped, ValueText.h)
// held against a parameter's range or the drive's reference's, the same
// wherever a value is typed: the browser's in-place editor and the download
// differences dialog, the control bar's reference field and Set Reference, the
// step function's settings and the step itself, the sequence tool, and the
// wizards' fields. The whole text is read (ReadTypedNumber); a text that is no
// number is refused; a number outside its range is refused with the range,
// never fitted to the nearer end, and nothing is sent. The refusal names what
// was typed, the field and its range with the unit, in the words and with the
// decimal mark of the one who shows it (the program's language library, a
// wizard's own tables).
#include <optional>

#include "CString.h"
#include "PvnExport.h"
#include "ValueText.h"

class CParameter;
class CTarget;

namespace valuetext {

// A parameter's typed value, held against its range (CParameter::GetTypedRange):
// a parameter that reads its text itself (a time, a hexadecimal value, a large
// drive's pointer or bits) takes a text that is no number to its own reading,
// which refuses what it cannot read; a hexadecimal value's limits bound its own
// reading only. A large drive's float or whole number is a number as any
// other. With both limits 0, a data type without a range of its own is not
// settable (a large drive's data is bounded by its own reading).
PVNBO32_API TypedCheck CheckTyped(CParameter& parameter, const CString& text);

// The drive's reference range (ReferenceRange) of its own limits, resolution
// and unit; a large or SAP drive exchanges its reference as text.
PVNBO32_API TypedRange ReferenceRange(CTarget& drive);

// A parameter's typed text checked (CheckTyped) and, when refused, the refusal
// in the words given, naming it as given; nothing when it is taken.
PVNBO32_API std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text, const RefusalWords& words,
                                                const CString& name);
// The same in the library's words, naming it as messages do (CParameter::GetShownName).
PVNBO32_API std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text);

}   // namespace valuetext
