#pragma once
// The display font of one drive-text language: a face name and a size in points.
// The program turns it into a font of its own toolkit.
#include "CString.h"

struct CDriveTextFont {
    CString faceName;
    int pointSize = 0;

    friend bool operator==(const CDriveTextFont&, const CDriveTextFont&) = default;
};
