#include "CWholeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

bool CWholeFile::Read(const CString& path, std::string& bytes, CString& errorText) {
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file) {
        errorText = SystemText(errno);
        return false;
    }
    // Read straight into a buffer of the file's size; a file that grows meanwhile
    // (or reports no size) is read on in chunks.
    struct stat status {};
    const std::size_t expected =
        ::fstat(::fileno(file), &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    bytes.resize(expected);
    bytes.resize(std::fread(bytes.data(), 1, expected, file));
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    if (failed) errorText = SystemText(errno ? errno : EIO);
    std::fclose(file);
    return !failed;
}

std::wstring CWholeFile::DecodeAnsi(std::string_view bytes) {
    std::wstring text;
    DecodeAnsi(bytes, text);
    return text;
}

void CWholeFile::DecodeAnsi(std::string_view bytes, std::wstring& text) {
    text.resize(bytes.size());
    DecodeAnsi(bytes, std::span<wchar_t>(text.data(), text.size()));
}

void CWholeFile::DecodeAnsi(std::string_view bytes, std::span<wchar_t> text) {
    // Bytes 80-9F hex are where the code page differs from the first 256 characters.
    static const std::array<wchar_t, 32> high = [] {
        std::array<wchar_t, 32> table{};
        for (int b = 0; b < 32; ++b)
            table[static_cast<std::size_t>(b)] =
                CString::FromCp1252(std::string(1, static_cast<char>(0x80 + b))).GetAt(0);
        return table;
    }();
    // One plain pass that the compiler can vectorise: every byte as the character
    // of its number, noting whether any byte is above 7F hex. Only then a second
    // pass mends the few bytes of 80-9F hex.
    const char* __restrict in = bytes.data();
    wchar_t* __restrict out = text.data();
    const std::size_t n = std::min(bytes.size(), text.size());
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        out[i] = static_cast<wchar_t>(b);
        any |= b;
    }
    if (any < 0x80) return;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned b = static_cast<unsigned char>(in[i]);
        if (b - 0x80u < 32u) out[i] = high[b - 0x80u];
    }
}

CString CWholeFile::SystemText(int error) { return CString::FromUtf8(std::generic_category().message(error)); }
