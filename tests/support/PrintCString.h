#pragma once
// Texts in the tests' failure messages as readable text, in quotes.
#include <ostream>

#include "CString.h"

inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }
