#pragma once
// A reference given as text, read as a number: shared by the panels that take the
// reference as text and by the reference step, which adds its step to it.
#include "CString.h"
#include "WinTypes.h"

namespace referencenumber {

// Text number of a refused reference text; the refused text follows it.
inline constexpr UINT kNotANumber = 932;

// The whole text (blanks around it aside) must be a finite number in the C
// locale; otherwise the error store gets kNotANumber and the text, and the
// answer is false.
bool Read(const CString& text, double& value);

} // namespace referencenumber
