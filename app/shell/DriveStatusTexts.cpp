/*
 * Turns drive flags and numbers into text ids, icon names and digit strings, keeping nothing
 * between calls. A state comes from DriveState or ShownState and then indexes the text and icon
 * tables. SampleWords builds the words that BinaryText and HexText print, and all three need the
 * same sap flag to agree on the width.
 */
#include "DriveStatusTexts.h"

#include "DriveToolbarState.h"
#include "ShellTexts.h"

namespace DriveStatusTexts {

namespace {
constexpr UINT kLocal = 11103, kAuto = 11104, kRunning = 11105, kReverse = 11108;
constexpr UINT kFrequencyLabel = 11115, kArmatureVoltageLabel = 11190;
// Indexed by state, so the order here and in kStateIcons must follow kFault, kWarning, kOK,
// kNotAvailable.
constexpr UINT kStateTexts[] = {ShellText::kStateFault, ShellText::kStateWarning, ShellText::kStateOK,
                                ShellText::kStateNA};
const char* const kStateIcons[] = {"state-fault", "state-warning", "state-ok", "state-na"};
} // namespace

std::optional<int> ShownState(int state) {
    if (state == -1) return kNotAvailable;
    if (state < 0 || state > kNotAvailable) return std::nullopt;
    return state;
}

// There is no range check: -1 has to pass through ShownState first, which makes it 3.
UINT StateTextId(int state) { return kStateTexts[state]; }
const char* StateIconName(int state) { return kStateIcons[state]; }

int DriveState(bool fault, bool warning) { return fault ? kFault : warning ? kWarning : kOK; }

UINT FirstValueLabelId(int driveType) {
    return driveType == DriveToolbar::kDC ? kArmatureVoltageLabel : kFrequencyLabel;
}

bool IsForward(int driveType, bool forwardFlag, const CString& speed) {
    if (driveType == DriveToolbar::kAC) return forwardFlag;
    // An empty speed text counts as forward.
    return speed.IsEmpty() || speed.str()[0] != L'-';
}

UINT RunTextId(bool running) { return running ? kRunning : kStoppedText; }
UINT DirectionTextId(bool forward) { return forward ? kForwardText : kReverse; }

UINT ControlModeTextId(bool hvac, bool remote, bool running) {
    if (hvac) return remote ? kAuto : running ? ShellText::kHand : ShellText::kOff;
    return remote ? kRemoteText : kLocal;
}

Words SampleWords(bool sap, WORD status, WORD statusExtension, WORD control, WORD controlExtension) {
    // The first word becomes the high half: status 0x0001 with extension 0x0002 gives 0x00010002.
    if (sap) return {DWORD{status} * 65536u + statusExtension, DWORD{control} * 65536u + controlExtension};
    return {status, control};
}

CString BinaryText(DWORD value, bool sap) {
    const int digits = sap ? 32 : 16;
    std::wstring text;
    for (int bit = digits - 1; bit >= 0; --bit) {
        text += (value >> bit) & 1u ? L'1' : L'0';
        // Bit 16 is the lowest bit of the high half, so the line feed parts the word from its
        // extension.
        if (sap && bit == 16) text += L'\n';
    }
    return CString(text + L"b");
}

CString HexText(DWORD value, bool sap) {
    return sap ? CString::FormatC(L"%08Xh", static_cast<unsigned>(value))
               : CString::FormatC(L"%04Xh", static_cast<unsigned>(value & 0xFFFF));
}

} // namespace DriveStatusTexts
