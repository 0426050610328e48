#pragma once
// Command ids of the program's menus, toolbars and accelerators. A command's
// id is also the number of its prompt text ("status-bar prompt\ntool tip") in
// the language library.
#include "WinTypes.h"

namespace Cmd {
// The property of a menu, toolbar or accelerator action that holds its command id.
constexpr const char* kCommandProperty = "pvnCommand";

// Standard commands of the frame.
constexpr UINT FileNew = 57600;          // New Online Drive
constexpr UINT FileOpen = 57601;
constexpr UINT FileClose = 57602;
constexpr UINT FileSave = 57603;
constexpr UINT FileSaveAs = 57604;
constexpr UINT FilePrintSetup = 57606;
constexpr UINT AppAbout = 57664;
constexpr UINT AppExit = 57665;
constexpr UINT HelpIndex = 57666;
constexpr UINT HelpFinder = 57667;
constexpr UINT HelpUsing = 57668;
constexpr UINT ContextHelp = 57669;
constexpr UINT Help = 57670;
constexpr UINT DefaultHelp = 57671;
constexpr UINT NextPane = 57680;
constexpr UINT PrevPane = 57681;
constexpr UINT WindowArrange = 57649;
constexpr UINT WindowCascade = 57650;
constexpr UINT WindowTileHorz = 57651;
constexpr UINT ViewStatusBar = 59393;

// Application.
constexpr UINT NewOfflineDrive = 32816;

// Main frame.
constexpr UINT AdvancedStatus = 32772;
constexpr UINT CommSettings = 32773;
constexpr UINT ViewStatusPanel = 32804;
constexpr UINT ViewAppToolbar = 32805;
constexpr UINT ViewDriveControlPanel = 32806;
constexpr UINT ToolbarPlaceholder = 32811;
constexpr UINT Restore = 32812;
constexpr UINT Backup = 32813;
constexpr UINT ConfirmationOptions = 32844;
constexpr UINT ShowIOMappingTable = 32860;
constexpr UINT ExtApp1 = 32871;
constexpr UINT ExtApp2 = 32872;

// Drive control (the document carries them out; the frame decides their state).
constexpr UINT Start = 32784;
constexpr UINT Stop = 32785;
constexpr UINT Reset = 32786;
constexpr UINT Forward = 32789;
constexpr UINT Reverse = 32790;
constexpr UINT ContactorOff = 32792;
constexpr UINT RunStepFunction = 32794;
constexpr UINT ContactorOn = 32795;
constexpr UINT LocalMode = 32798;
constexpr UINT SetReference = 32799;
constexpr UINT Auto = 32870;
constexpr UINT StepFunctionSettings = 32837;
constexpr UINT ReferenceEdit = 1047;     // controls of the drive control bar
constexpr UINT ReferenceSpin = 1048;

// Drive document.
constexpr UINT LaunchWizard = 1002;
constexpr UINT OnlineButton = 32800;
constexpr UINT OfflineButton = 32801;
constexpr UINT Refresh = 32802;
constexpr UINT MonitorSettings = 32807;
constexpr UINT MonitorWindow = 32809;
constexpr UINT OnlineMenu = 32848;
constexpr UINT OfflineMenu = 32849;
constexpr UINT SPTool = 32873;

// Signal monitor.
constexpr UINT MonitorClearGraph = 32826;
constexpr UINT MonitorZoomIn = 32821;
constexpr UINT MonitorZoomOut = 32822;
constexpr UINT MonitorPrintGraph = 32828;
constexpr UINT MonitorStart = 32836;
constexpr UINT MonitorStop = 32841;
constexpr UINT MonitorPrintPreview = 32846;
constexpr UINT MonitorNumericalFormat = 32847;
constexpr UINT MonitorZoomSelectedArea = 32852;
constexpr UINT MonitorAutoScroll = 32863;
constexpr UINT MonitorResetZoom = 32901;
constexpr UINT FilePrint = 57607;

// Parameter browser.
constexpr UINT ParameterSubset = 32771;
constexpr UINT Upload = 32810;
constexpr UINT Compare = 32814;
constexpr UINT SearchParameters = 32815;
constexpr UINT Print = 32817;
constexpr UINT Download = 32818;
constexpr UINT UploadAll = 32858;
constexpr UINT DownloadAll = 32859;
constexpr UINT OpenAllParameters = 32864;

// Sequence programming tool (its own window's menu, toolbar and bars).
constexpr UINT SPCopyDiagram = 32875;
constexpr UINT SPPrintStateDiagram = 32876;
constexpr UINT SPPrintCommonSettings = 32877;
constexpr UINT SPUploadAll = 32889;
constexpr UINT SPDownloadAll = 32890;
constexpr UINT SPToolbar = 32892;
constexpr UINT SPStart = 32893;
constexpr UINT SPPause = 32894;
constexpr UINT SPStop = 32895;
constexpr UINT SPReset = 32896;
constexpr UINT SPClose = 32898;
constexpr UINT SPHelp = 32899;
constexpr UINT SPForceState = 2107;   // Force State bar: the button, the state list, Edit
constexpr UINT SPStateList = 1162;
constexpr UINT SPEditState = 1163;
// The common-settings dialogs are 32879-32888 and 59147 (CSPCommonSettingsDialogs::Entries).
} // namespace Cmd
