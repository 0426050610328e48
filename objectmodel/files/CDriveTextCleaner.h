#pragma once
// Texts read from a drive may hold characters that separate the fields and lines
// of the parameter files (";", TAB, line breaks). Stored with each such character
// replaced by the marker "#R#", a drive text keeps its place in a file line and
// reads back as one field.
#include "CString.h"

class CDriveTextCleaner {
public:
    static constexpr const wchar_t* kMarker = L"#R#";

    // Line feed, TAB, carriage return, form feed and ";" become the marker.
    static CString Clean(const CString& text);
};
