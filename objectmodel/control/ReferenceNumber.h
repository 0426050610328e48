#pragma once
// A reference given as text, read as a number, and a reference held against the
// drive's limits before it is sent: shared by the panels and by the reference
// step, which adds its step to it.
#include "CString.h"
#include "ValueText.h"
#include "WinTypes.h"

namespace referencenumber {

// Text number of a refused reference text; the refused text follows it.
inline constexpr UINT kNotANumber = 932;

// The whole text (blanks around it aside) must be a finite number in the C
// locale; otherwise the error store gets kNotANumber and the text, and the
// answer is false.
bool Read(const CString& text, double& value);

// Text number of a reference outside the drive's limits (REPLACETEXT the
// reference, REPLACEMIN and REPLACEMAX the limits).
inline constexpr UINT kOutOfLimits = 933;

// Whether the reference, in the units the control bar shows, lies within the
// range (valuetext::ReferenceRange); otherwise the error store gets the text
// of that number filled with the reference and the range, and nothing is to be
// sent: a reference outside the limits is refused, never fitted to them.
bool WithinLimits(double value, const valuetext::TypedRange& range, UINT textId = kOutOfLimits);

} // namespace referencenumber
