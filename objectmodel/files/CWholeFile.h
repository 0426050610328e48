#pragma once
// Reads a whole file into memory in one piece, and words the file system's failures.
#include <span>
#include <string>
#include <string_view>

#include "CString.h"

class CWholeFile {
public:
    // false with the file system's description when the file cannot be opened or read.
    static bool Read(const CString& path, std::string& bytes, CString& errorText);
    // 8-bit text (Windows-1252) as wide text, a character per byte.
    static std::wstring DecodeAnsi(std::string_view bytes);
    // The same into a text whose storage is reused.
    static void DecodeAnsi(std::string_view bytes, std::wstring& text);
    // The same into characters already there, as many as the bytes: nothing is
    // allocated or moved, so views into them stay valid.
    static void DecodeAnsi(std::string_view bytes, std::span<wchar_t> text);
    // The file system's description of an error number.
    static CString SystemText(int error);
};
