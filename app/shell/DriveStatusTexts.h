#pragma once
// What the drive status panel shows, as pure functions of one status sample and
// a few drive properties: direction, run and control-place texts, the drive
// state, and the status and control words in binary and hexadecimal.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

// One status sample as the status thread reports it.
struct StatusSample {
    bool reserved = false;
    bool running = false;
    bool forward = false;
    bool warning = false;
    bool fault = false;
    CString faultText;
    WORD statusWord = 0;
    WORD statusWordExtension = 0;
    WORD controlWord = 0;
    WORD controlWordExtension = 0;
    CString frequency, current, power, speed;
};

namespace DriveStatusTexts {

// Drive states as the panel and the status bar number them; callers may pass
// -1 for not available.
constexpr int kFault = 0, kWarning = 1, kOK = 2, kNotAvailable = 3;
// The state shown for a state given: -1 shows as not available; none for a
// number that is no state.
std::optional<int> ShownState(int state);
// The text and the icon of a state 0..3.
UINT StateTextId(int state);
const char* StateIconName(int state);

// Texts the panel starts with.
constexpr UINT kRemoteText = 11102, kStoppedText = 11106, kForwardText = 11107;

// Fault wins over warning, warning over OK.
int DriveState(bool fault, bool warning);
// The label of the first operating value: a DC drive has no output frequency,
// its definition file names the armature voltage there.
UINT FirstValueLabelId(int driveType);

// An AC drive reports its direction; any other drive runs forward unless its
// speed text begins with "-".
bool IsForward(int driveType, bool forwardFlag, const CString& speed);
// Text ids: "Running"/"Stopped", "Forward"/"Reverse".
UINT RunTextId(bool running);
UINT DirectionTextId(bool forward);
// The control place: "Remote"/"Local", or for the HVAC family "Auto" when
// remote and "Hand" (running) or "Off" (stopped) when local.
UINT ControlModeTextId(bool hvac, bool remote, bool running);

// The words of a sample: 32 bits wide for a SAP drive (word, then extension),
// else the word alone.
struct Words {
    DWORD status = 0;
    DWORD control = 0;
};
Words SampleWords(bool sap, WORD status, WORD statusExtension, WORD control, WORD controlExtension);
// "0000000000000001b"; for a SAP drive 32 digits with a line feed after the first 16.
CString BinaryText(DWORD value, bool sap);
// "0001h"; for a SAP drive 8 digits.
CString HexText(DWORD value, bool sap);

} // namespace DriveStatusTexts
