#pragma once
// What a page has read before it loads, away from the user-interface thread
// (CParameterBinding::ReadAhead): the parameters its rows show, those it shows
// otherwise (a choice of buttons for a list's values), read without their
// lists, and the parameters its own rules read and it shows nowhere (a value
// that decides which rows it enables), of which only the values are read.
#include <vector>

#include "CString.h"

struct PageReads {
    std::vector<CString> rows;
    std::vector<CString> withoutLists;
    std::vector<CString> valuesOnly;

    bool IsEmpty() const { return rows.empty() && withoutLists.empty() && valuesOnly.empty(); }
};
