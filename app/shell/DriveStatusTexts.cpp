#include "DriveStatusTexts.h"

#include "ShellTexts.h"

namespace DriveStatusTexts {

namespace {
constexpr UINT kRemote = 11102, kLocal = 11103, kAuto = 11104, kRunning = 11105, kStopped = 11106,
               kForward = 11107, kReverse = 11108;
} // namespace

int DriveState(bool fault, bool warning) { return fault ? kFault : warning ? kWarning : kOK; }

bool IsForward(int driveType, bool forwardFlag, const CString& speed) {
    if (driveType == 1) return forwardFlag;
    return speed.IsEmpty() || speed.str()[0] != L'-';
}

UINT RunTextId(bool running) { return running ? kRunning : kStopped; }
UINT DirectionTextId(bool forward) { return forward ? kForward : kReverse; }

UINT ControlModeTextId(bool hvac, bool remote, bool running) {
    if (hvac) return remote ? kAuto : running ? ShellText::kHand : ShellText::kOff;
    return remote ? kRemote : kLocal;
}

Words SampleWords(bool sap, WORD status, WORD statusExtension, WORD control, WORD controlExtension) {
    if (sap) return {DWORD{status} * 65536u + statusExtension, DWORD{control} * 65536u + controlExtension};
    return {status, control};
}

CString BinaryText(DWORD value, bool sap) {
    const int digits = sap ? 32 : 16;
    std::wstring text;
    for (int bit = digits - 1; bit >= 0; --bit) {
        text += (value >> bit) & 1u ? L'1' : L'0';
        if (sap && bit == 16) text += L'\n';
    }
    return CString(text + L"b");
}

CString HexText(DWORD value, bool sap) {
    return sap ? CString::FormatC(L"%08Xh", static_cast<unsigned>(value))
               : CString::FormatC(L"%04Xh", static_cast<unsigned>(value & 0xFFFF));
}

} // namespace DriveStatusTexts
