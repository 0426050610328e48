#pragma once
// Names of files and folders between the program's wide text and the file
// system. Linux stores names as bytes, written in UTF-8 by every program the
// user works with; the conversions go through UTF-8 and never through the C++
// global locale (which, left classic, refuses every character beyond ASCII).
#include <filesystem>

#include "CString.h"

namespace pvn {

class PathText {
public:
    static std::filesystem::path ToPath(const CString& name);
    static CString FromPath(const std::filesystem::path& path);
    // The working folder; empty when it cannot be found.
    static CString CurrentFolder();
    // The last part of a name ("b.pvp" of "/a/b.pvp").
    static CString FileName(const CString& name);
};

} // namespace pvn
