#include "CWholeFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

bool CWholeFile::Read(const CString& path, std::string& bytes, CString& errorText) {
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file) {
        errorText = SystemText(errno);
        return false;
    }
    bytes.clear();
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    if (failed) errorText = SystemText(errno ? errno : EIO);
    std::fclose(file);
    return !failed;
}

CString CWholeFile::SystemText(int error) { return CString::FromUtf8(std::generic_category().message(error)); }
