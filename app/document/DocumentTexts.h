#pragma once
// Numbers of the drive document's texts in the language libraries (Document.inc):
// the program's own numbers where it has them, 11000-11999 for texts that had none.
#include "WinTypes.h"

namespace DocumentText {
constexpr UINT kDrive = 149;            // title of a new document: "Drive" + " " + "N/A"
constexpr UINT kNotAvailable = 145;
constexpr UINT kVersion = 161;          // "Version 2.95"
constexpr UINT kDownloadModified = 169;
constexpr UINT kUsingCom = 11001;
constexpr UINT kSaveChanges = 11002;
constexpr UINT kCloseInHandOffMode = 11003;
constexpr UINT kCloseInLocalMode = 11004;
constexpr UINT kNoDrivesFound = 11005;
constexpr UINT kRefreshingStructure = 11006;
constexpr UINT kBrowserUpdated = 11007;
constexpr UINT kBrowserAndPanelUpdated = 11008;
constexpr UINT kPanelUpdateFailed = 11009;
constexpr UINT kMonitorOfflineOnly = 11012;
constexpr UINT kSPToolOfflineOnly = 11013;
constexpr UINT kSPToolNotUploaded = 11014;
constexpr UINT kChangedNotWritten = 11015;
constexpr UINT kOfflineTitle = 11016;
constexpr UINT kScanGiven = 11020;
constexpr UINT kScanPrimary = 11021;
constexpr UINT kScanSecondary = 11022;
constexpr UINT kScanUser = 11023;
constexpr UINT kUnsupportedLargeDrive = 11024;
constexpr UINT kCreatingGroups = 11025;
constexpr UINT kNoVersionQuestion = 11026;
constexpr UINT kNoSerialQuestion = 11027;
constexpr UINT kDriveChangedQuestion = 11028;
constexpr UINT kScanFailedOffline = 11029;
constexpr UINT kDriveChangedUpload = 11030;
constexpr UINT kGoOnlineQuestion = 11031;
constexpr UINT kOfflineInHandOffMode = 11032;
constexpr UINT kOfflineInLocalMode = 11033;
constexpr UINT kUploadBeforeOffline = 11034;
// Leaving local control with the drive running (Yes stops it first).
constexpr UINT kCloseRunningInHandOffMode = 11035;
constexpr UINT kCloseRunningInLocalMode = 11036;
constexpr UINT kOfflineRunningInHandOffMode = 11037;
constexpr UINT kOfflineRunningInLocalMode = 11038;
// What became of a value a download did not write: REPLACE_NAME, REPLACE_VALUE,
// REPLACE_REASON (the status's text), REPLACE_MIN and REPLACE_MAX.
constexpr UINT kValueRefused = 11060;
constexpr UINT kValueNotWritten = 11061;
constexpr UINT kValueNotReached = 11062;
constexpr UINT kValueNotRead = 11063;
constexpr UINT kValueNotKnown = 11064;
// A restore of every parameter into a drive that runs: asked first.
constexpr UINT kFullRestoreIntoRunningDrive = 14145;
constexpr UINT kFullRestoreIntoUnknownDrive = 14150;   // the drive's status could not be read
constexpr UINT kFullRestoreIntoStoppedDrive = 14151;   // the drive stopped while the question was open
} // namespace DocumentText
