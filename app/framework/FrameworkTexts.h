#pragma once
// Numbers of the texts the document/view frame itself shows.
#include "WinTypes.h"

namespace FrameworkTexts {
constexpr UINT kAppTitle = 57344;       // "Parvane 2": caption of every message box
constexpr UINT kIdleMessage = 10000;    // "Ready": the status bar's message line
constexpr UINT kUntitled = 10001;       // title of a new document without a document name
constexpr UINT kAskToSave = 10002;      // "Save changes to REPLACE?"
constexpr UINT kAllFilesFilter = 10003; // "All Files (*.*)"
constexpr UINT kStopDrive = 10004;      // the Stop button of a box while the program runs a drive in local control
constexpr UINT kOK = 10101;             // the dialogs' OK button
constexpr UINT kCancel = 10102;         // the dialogs' Cancel button
} // namespace FrameworkTexts
