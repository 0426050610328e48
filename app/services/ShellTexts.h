#pragma once
// Numbers of the shell's texts in the language libraries. The numbers below
// 10000 and the command prompts (numbered by command id, CommandIds.h) are the
// program's own; 10000-10999 are the shell's numbers for texts that had none.
#include "WinTypes.h"

namespace ShellText {
constexpr UINT kProgressCaption = 103;
constexpr UINT kMainTitle = 128;
constexpr UINT kStateNA = 145;
constexpr UINT kStateOK = 146;
constexpr UINT kStateWarning = 147;
constexpr UINT kStateFault = 148;
constexpr UINT kDrivePane = 149;
constexpr UINT kConnectionPane = 150;
constexpr UINT kNoNewDocument = 156;
constexpr UINT kVersion = 161;
constexpr UINT kReconnectCaption = 192;
constexpr UINT kLostAnswersGarbled = 10192;   // the reconnect window: why the drive counts as lost
constexpr UINT kLostAnswersLate = 10193;
constexpr UINT kBackupFilter = 225;
constexpr UINT kWarningsTitle = 230;
constexpr UINT kErrorsTitle = 231;
constexpr UINT kRestoreExtension = 235;
constexpr UINT kCloseInLocalMode = 262;
constexpr UINT kStructureChanged = 264;
constexpr UINT kCloseInHandOffMode = 273;
constexpr UINT kUnsavedTraceAtExit = 10140;      // REPLACE: the drive document's title
constexpr UINT kRunningInLocalAtExit = 10141;    // REPLACE: the drive document's title
constexpr UINT kExitRunningInHandOffMode = 10142;
constexpr UINT kExitRunningInLocalMode = 10143;
constexpr UINT kStoppedTraceAtExit = 10144;   // REPLACE: the drive document's title
// Re-identifying the drive asks what exit asks, in words of its own.
constexpr UINT kReidentifyInLocalMode = 10160;
constexpr UINT kReidentifyInHandOffMode = 10161;
constexpr UINT kReidentifyRunningInLocalMode = 10162;
constexpr UINT kReidentifyRunningInHandOffMode = 10163;
constexpr UINT kUnsavedTraceAtReidentify = 10164;     // REPLACE: the drive document's title
constexpr UINT kStoppedTraceAtReidentify = 10165;     // REPLACE: the drive document's title
constexpr UINT kRunningInLocalAtReidentify = 10166;   // REPLACE: the drive document's title
constexpr UINT kNotReidentified = 10167;              // the user kept everything as it was
constexpr UINT kBackupTitle = 301;
constexpr UINT kHand = 361;
constexpr UINT kOff = 362;
constexpr UINT kRestoreTitle = 378;
constexpr UINT kDrivePaneInitial = 59143;
constexpr UINT kConnectionPaneInitial = 59145;
constexpr UINT kBlankPane = 59146;

// Menu titles.
constexpr UINT kMenuFile = 10010;
constexpr UINT kMenuView = 10011;
constexpr UINT kMenuOptions = 10012;
constexpr UINT kMenuHelp = 10013;
constexpr UINT kMenuDrive = 10014;
constexpr UINT kMenuTools = 10015;
constexpr UINT kMenuParameters = 10016;
constexpr UINT kMenuWindow = 10017;

// Menu items: 10030-10099 (CShellMenus.cpp names the others).
constexpr UINT kStartMenuText = 10062;   // "St&art"
constexpr UINT kStopMenuText = 10063;    // "St&op"

// Dialogs and windows.
constexpr UINT kWarningsCaption = 10100;
constexpr UINT kPleaseWaitCaption = 10103;
constexpr UINT kAboutCaption = 10104;
constexpr UINT kProductName = 10105;
constexpr UINT kAboutLine = 10106;
constexpr UINT kUnicodeSuffix = 10107;
constexpr UINT kHelpTopicMissing = 10108;
constexpr UINT kHelpNotOpened = 10109;
constexpr UINT kHelpWindowTitle = 10194;   // the help window and its buttons
constexpr UINT kHelpBack = 10195;
constexpr UINT kHelpForward = 10196;
constexpr UINT kHelpContents = 10197;
constexpr UINT kHelpClose = 10198;
constexpr UINT kStatusPanelTitle = 10120;
constexpr UINT kAppToolbarTitle = 10130;
constexpr UINT kDriveToolbarTitle = 10131;
constexpr UINT kReferenceToolbarTitle = 10132;
constexpr UINT kDriveControlBarTitle = 10133;
} // namespace ShellText
