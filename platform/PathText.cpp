#include "PathText.h"

#include <system_error>

namespace pvn {

// A path made from narrow text takes its bytes as they are.
std::filesystem::path PathText::ToPath(const CString& name) { return std::filesystem::path(name.ToUtf8()); }

CString PathText::FromPath(const std::filesystem::path& path) { return CString::FromUtf8(path.native()); }

CString PathText::CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? CString() : FromPath(folder);
}

CString PathText::FileName(const CString& name) { return FromPath(ToPath(name).filename()); }

} // namespace pvn
