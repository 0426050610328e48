#pragma once
// The text of every status the library returns. A language library may carry
// its own wording under number kTextBase + status; otherwise the built-in
// English text stands.
#include "CString.h"
#include "LanguageLibrary.h"
#include "WinTypes.h"

class CStatusTexts {
public:
    static constexpr UINT kTextBase = 30000;

    static CString Text(WORD status, pvn::ResourceHandle language);
    // The built-in English text; unknown codes name their number.
    static CString BuiltInText(WORD status);
    // "It is held by <holder>.": the program that holds a port in use (text kHolderText).
    static constexpr UINT kHolderText = 946;
    static CString HolderText(const CString& holder, pvn::ResourceHandle language);
};
