#pragma once
// Numbers of the sequence programming tool's texts in the language libraries
// (resources/*/SPTool.inc; a few shared ones in other tables).
#include "WinTypes.h"

namespace sptext {
constexpr UINT kNoDrivesFound = 236;
constexpr UINT kUploadingParameters = 244;
constexpr UINT kDownloadingParameters = 245;
constexpr UINT kValueListNotFound = 391;      // REPLACE = number text
constexpr UINT kParameterNotFound = 415;      // REPLACE = number text
constexpr UINT kGroupUploadFailed = 17003;    // REPLACE = group name
constexpr UINT kFirstFieldLabel = 17010;      // 17010-17023: the labels of a state's fields
constexpr UINT kStatusLabel = 17030;          // "SP Status:"
constexpr UINT kNoValueText = 17031;          // "N/A"

// Common-settings dialogs.
constexpr UINT kRefreshingParameters = 284;
constexpr UINT kClose = 17100;
constexpr UINT kGeneralCaption = 17101;
constexpr UINT kCommandsCaption = 17102;
constexpr UINT kRampCaption = 17103;
constexpr UINT kRelayCaption = 17104;
constexpr UINT kAnalogOutputsCaption = 17105;
constexpr UINT kAnalogInputsCaption = 17106;
constexpr UINT kTriggeringCaption = 17107;
constexpr UINT kTimedFunctionsCaption = 17108;
constexpr UINT kSupervisionCaption = 17109;
constexpr UINT kTimerCounterCaption = 17110;
constexpr UINT kPositionCountersCaption = 17111;
constexpr UINT kCommandsBox = 17120;
constexpr UINT kReferenceBox = 17121;
constexpr UINT kRampPair1Box = 17122;
constexpr UINT kRampPair2Box = 17123;
constexpr UINT kRelayOutputBox = 17124;
constexpr UINT kDigitalOutputBox = 17125;
constexpr UINT kAI1Box = 17126;
constexpr UINT kAI2Box = 17127;
constexpr UINT kLogicOperatorsBox = 17128;
constexpr UINT kAILimitsBox = 17129;
constexpr UINT kTimersBox = 17130;
constexpr UINT kBoosterBox = 17131;
constexpr UINT kSourceBox = 17132;
constexpr UINT kSupervision1Box = 17133;
constexpr UINT kSupervision2Box = 17134;
constexpr UINT kSupervision3Box = 17135;
constexpr UINT kTimerBox = 17136;
constexpr UINT kCounterBox = 17137;
constexpr UINT kSupervisionCaseA = 17140;
constexpr UINT kSupervisionCaseB = 17141;
constexpr UINT kFirstLogic2Label = 17150;     // 17150-17154: 85.01-85.05 before loading
constexpr UINT kFirstCounterLabel = 17160;    // 17160-17177: 19.12-19.29 before loading
constexpr UINT kCounterUnit = 17180;
constexpr UINT kCounterMinimum = 17181;
constexpr UINT kCounterMaximum = 17182;
// Printing of the common settings.
constexpr UINT kTimerAndCounterTitle = 399;   // 399-408: print titles, timer and counter up to SP control
constexpr UINT kSPControlTitle = 408;
constexpr UINT kPositionCountersTitle = 432;
constexpr UINT kPrintCommonCaption = 17200;
constexpr UINT kPrint = 17201;
constexpr UINT kCancel = 17202;
constexpr UINT kSelectAll = 17203;
constexpr UINT kUnselectAll = 17204;
constexpr UINT kFirstPrintChoice = 17210;     // 17210-17220: the check boxes, SP control first
// The state diagram, the state sheet and the tool's window.
constexpr UINT kToolTitle = 390;              // "Sequence Programming Tool"
constexpr UINT kGoToState = 392;
constexpr UINT kSheetState = 393;
constexpr UINT kSheetProperties = 394;
constexpr UINT kStateTitle = 398;             // REPLACE = state number
constexpr UINT kOpeningTool = 413;
constexpr UINT kNotAllUploaded = 417;
constexpr UINT kToolBlocked = 419;
constexpr UINT kForceStateEntry = 431;        // REPLACE = state number
constexpr UINT kEditButton = 17300;
constexpr UINT kForceStateButton = 17301;
constexpr UINT kEditMenu = 17302;
constexpr UINT kCommonSettingsMenu = 17303;
constexpr UINT kFirstMenuItem = 17310;        // 17310-17328: the items of the tool's menu
constexpr UINT kTransitionConditions = 17330;
constexpr UINT kSameConditionNote = 17331;
constexpr UINT kFirstPageNote = 17332;        // 17332-17339: the state page's fixed notes
constexpr UINT kSecondsUnit = 17340;
constexpr UINT kToolbarName = 17341;
constexpr UINT kForceStateBarName = 17342;
constexpr UINT kStatusBarName = 17343;
// REPLACE_GROUP = the group read, REPLACE_STEP and REPLACE_COUNT = its step and the steps.
constexpr UINT kOpeningReadsGroup = 17344;
// The status value while the drive's state could not be read.
constexpr UINT kStateUnknownText = 17345;
}   // namespace sptext
