#pragma once
// Fixed-width names for the integer kinds the drive interfaces are written in.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;

// Message-box styles and answers, as the message sink understands them.
namespace pvn {
enum MessageBoxStyle : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    // No answer is wanted and the caller must not wait: the handler hands the
    // text on (to the user-interface thread) and returns at once.
    MB_NOWAIT = 0x8000,
};
enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
} // namespace pvn
