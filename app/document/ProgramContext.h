#pragma once
// The running program's parts that a drive document's work reaches: the main
// frame's status panel and the application's settings. Without a running
// program (tests that drive a document alone) each answers null, an empty
// working directory or the default status update rate.
#include "CString.h"
#include "WinTypes.h"

class CAppSettings;
class IDriveStatusPanel;
class IMainFrame;
class IUserPrompt;

namespace programcontext {

IDriveStatusPanel* StatusPanel();
// The main frame, null without one.
IMainFrame* Frame();
// The application's prompt service.
IUserPrompt& Prompt();
CAppSettings* Settings();
// The folder of the drive library and the program's own files.
CString WorkingDirectory();
// The status panel's update period in milliseconds.
DWORD StatusUpdateRate();

} // namespace programcontext
