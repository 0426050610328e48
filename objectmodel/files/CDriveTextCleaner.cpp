/*
 * Copies a text character by character, so CR LF becomes two markers, not one.
 */
#include "CDriveTextCleaner.h"

CString CDriveTextCleaner::Clean(const CString& text) {
    CString cleaned;
    for (wchar_t c : text.str()) {
        if (c == L'\n' || c == L'\t' || c == L'\r' || c == L'\f' || c == L';') cleaned += kMarker;
        else cleaned += c;
    }
    return cleaned;
}
