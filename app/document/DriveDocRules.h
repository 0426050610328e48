#pragma once
// The drive document's rules that need no window and no drive: which of its
// commands are enabled, the drive type and number in a model name, how two drive
// identifications compare, and the document's title.
#include "CString.h"
#include "WinTypes.h"

namespace DriveDocRules {

// What the command rules look at.
struct CommandState {
    bool online = false;
    bool holdsConnection = false;     // the connection-blocked flag is 0
    bool spToolAvailable = false;     // the main frame's answer
};

struct CommandEnables {
    bool onlineMenu = false;          // 32848
    bool offlineMenu = false;         // 32849
    bool onlineButton = false;        // 32800
    bool offlineButton = false;       // 32801
    bool refresh = false;             // 32802
    bool spTool = false;              // 32873
};

CommandEnables DocumentCommandEnables(const CommandState& state);

// 1 for an AC model name (begins with "MV", any case), 2 for a DC one ("GV"),
// otherwise -1.
int GetTypeFromText(const CString& text);
// The decimal number from the text's first digit on; -1 without a digit.
int GetNumberFromText(const CString& text);

// What the comparison of two identifications reads of each.
struct Identity {
    int type = 0;
    WORD model = 0;
    WORD softwareVersion = 0;
    DWORD serial = 0;
};

// How the drive on the bus compares with the document's drive; the first rule
// that matches decides. The two Ask results need the user's answer.
enum class Comparison {
    Missing,          // an identification is missing: do not go online
    Different,        // another drive
    AskNoVersion,     // the document's drive has no software version
    AskNoSerial,      // neither has a serial number and the versions are equal
    Same,
};
Comparison CompareIdentities(const Identity* bus, const Identity* document);

// The title with " - Using COM<port>" while the port is open.
CString DocumentTitle(const CString& title, const CString& usingCom, bool portOpen, int port);

// What a drive document's title says of its connection.
struct TitleState {
    bool online = false;
    bool portOpen = false;
    int port = 0;
    bool hasDrive = false;
    bool hasFile = false;   // the document has a file of its own
};
// Online the title names the port it uses; an offline document's drive without a
// file of its own is named offline (" - " + offline), so that it is not taken for
// the online drive of the same name. Otherwise the title as it is.
CString DocumentTitle(const CString& title, const TitleState& state, const CString& usingCom, const CString& offline);

} // namespace DriveDocRules
