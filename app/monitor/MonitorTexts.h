#pragma once
// Numbers of the signal monitor's texts in the language libraries (Monitor.inc):
// the numbers the program has always used, and our own from 16000 on.
#include "WinTypes.h"

namespace MonitorText {
// Report footers, shared with the other printouts.
constexpr UINT kCompany = 160;
constexpr UINT kVersion = 161;
constexpr UINT kProduct = 162;

constexpr UINT kWindowTitle = 171;          // "Drive Monitor - "
constexpr UINT kParameterMissing = 176;     // REPLACEPARAM
constexpr UINT kOutOfRange = 181;           // REPLACENAME, REPLACEMIN, REPLACEMAX
constexpr UINT kStartOffline = 193;
constexpr UINT kStopBeforeSelection = 195;
constexpr UINT kPrintTitle = 196;           // "Monitor"
constexpr UINT kPrintPage = 197;            // "Page: 1"
constexpr UINT kSampleIntervalName = 198;
constexpr UINT kSampleAmountName = 199;
constexpr UINT kNegativeMaximum = 205;
constexpr UINT kFileFilter = 226;
constexpr UINT kFileName = 227;
constexpr UINT kInvalidYLimits = 254;
constexpr UINT kMaximumTooLarge = 256;
constexpr UINT kMinimumTooSmall = 257;
constexpr UINT kUsingCom = 377;
constexpr UINT kTimeColumn = 379;
constexpr UINT kValueColumn = 380;
constexpr UINT kNothingToSave = 915;        // the monitor document's own text for a save without monitors

// Our own: menu items of the monitor window.
constexpr UINT kMenuMonitor = 16000;
constexpr UINT kMenuOpenInMonitor = 16001;
constexpr UINT kMenuSave = 16002;
constexpr UINT kMenuSaveAs = 16003;
constexpr UINT kMenuPrintGraph = 16004;
constexpr UINT kMenuPrintPreview = 16005;
constexpr UINT kMenuSettings = 16006;
constexpr UINT kMenuZoomSelected = 16007;
constexpr UINT kMenuResetZoom = 16008;
constexpr UINT kMenuZoomOut = 16009;
constexpr UINT kMenuZoomIn = 16010;
constexpr UINT kMenuClearGraph = 16011;
constexpr UINT kMenuStart = 16012;
constexpr UINT kMenuStop = 16013;
constexpr UINT kMenuNumericalFormat = 16014;
constexpr UINT kMenuAutoScroll = 16015;
constexpr UINT kToolbarTitle = 16016;
constexpr UINT kSignalBarTitle = 16017;

// Our own: the Monitoring Settings dialog.
constexpr UINT kDialogTitle = 16100;
constexpr UINT kSampleIntervalLabel = 16101;
constexpr UINT kSampleAmountLabel = 16102;
constexpr UINT kManualYAxis = 16103;
constexpr UINT kAutoYAxis = 16104;
constexpr UINT kMaxYLabel = 16105;
constexpr UINT kMinYLabel = 16106;
constexpr UINT kXAxisLengthLabel = 16107;
constexpr UINT kPointMarks = 16108;
constexpr UINT kSignalSettings = 16109;
constexpr UINT kSelect = 16110;
constexpr UINT kCoefficientSettings = 16111;
constexpr UINT kManualCoefficient = 16112;
constexpr UINT kAutoCoefficient = 16113;
constexpr UINT kCoefficientLabel = 16114;
constexpr UINT kMonitorStopping = 16115;
constexpr UINT kStopManually = 16116;
constexpr UINT kAfterConditions = 16117;
constexpr UINT kAfter = 16118;
constexpr UINT kMilliseconds = 16119;
constexpr UINT kOk = 16120;
constexpr UINT kCancel = 16121;
constexpr UINT kStopRisesTo = 16122;    // stop condition 0: the value reaches the stop value from below
constexpr UINT kStopFallsTo = 16123;    // stop condition 1: from above
constexpr UINT kRunEndedReadFailed = 16124;   // REPLACENAME; the status text follows
constexpr UINT kCoefficientRefused = 16125;   // REPLACENAME: the signal
constexpr UINT kStopValueRefused = 16126;     // REPLACENAME: the signal
constexpr UINT kXAxisLengthRefused = 16127;
} // namespace MonitorText
