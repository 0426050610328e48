#pragma once
// How the sequence programming tool's windows bind their controls to drive
// parameters: find a parameter by its number text ("8402" is 84.02), show its name,
// value, unit and limits, check what the user typed, store it (and, while the tool
// is online, write it to the drive and read it back at once), and show the drive's
// value again. Missing parameters and failed transfers are collected in the error
// list of CErrorStorage; refused values are told at once through the prompt.
//
// In a window: bind every control once when the window is made (SPBindEdit,
// SPBindCombo fill the window's CParameter pointers), then save a control with
// SPSaveEdit or SPSaveCombo whenever the user changed it. Each is told whether the
// tool is online at that moment (SPToolState): only then does it reach the drive.
#include "CString.h"
#include "ISPControl.h"
#include "ISPPrompt.h"
#include "SPParameterTransfer.h"
#include "WinTypes.h"

class CParameter;
class CParameterGroup;
class CParameterSet;
class CTarget;

// True when found (or the text is empty: the pointer is left alone); a missing
// parameter puts text 415 into the error list.
bool SPFindParameter(CParameterGroup* root, CParameter*& parameter, const CString& number);
// The same for a parameter the tool reads on its own, the status 01.67 and the
// active state 01.68: a group not read yet is not read whole for it, the
// parameter is read alone (its group stays to be read when something shows it).
bool SPFindParameterAlone(CParameterGroup* root, CParameter*& parameter, const CString& number);

// Binding. The pointer receives the parameter (null when missing) before anything
// else. False only when a control is missing or a needed upload failed (a combo
// also when the value is not in its list); a missing parameter disables the
// control, appends its line to errorText and to the error list, and is no failure.
bool SPBindEdit(CParameterGroup* root, bool online, CParameter*& parameter, const CString& number, ISPControl* label,
                ISPControl* edit, CString& errorText, ISPControl* unit = nullptr, ISPControl* minimum = nullptr,
                ISPControl* maximum = nullptr);
bool SPBindCombo(CParameterGroup* root, bool online, CParameter*& parameter, const CString& number, ISPControl* label,
                 ISPComboControl* combo, CString& errorText);

// True when the text may be stored: what the object model's check of a typed
// value takes (valuetext::CheckTyped: the whole text a number within the
// parameter's range, its limits or its data type's and its register's; a
// text the parameter reads itself, such as a time); for a list that also takes
// free numbers, also one of its entries. Otherwise a warning box that names the
// parameter as the tool's rows do and gives the range.
bool SPValidateValue(ISPPrompt& prompt, CParameter* parameter, CString text);
// The text a combo stands for: its selected entry, else what was typed into it.
CString SPComboText(const ISPComboControl& combo);
// True when the parameter's display text differs from the text, or there is no parameter.
bool SPIsValueChanged(CParameter* parameter, const CString& text);

// Validate, store and (online) write the control's text.
bool SPStoreEditText(ISPPrompt& prompt, bool online, CParameter* parameter, ISPControl* edit);
bool SPStoreComboText(ISPPrompt& prompt, bool online, CParameter* parameter, ISPComboControl* combo);
// Store a changed control and show the value read back; an unchanged control is
// left alone. A failure shows the collected errors in WARNINGS REPORTED.
bool SPSaveEdit(ISPPrompt& prompt, bool online, CParameter* parameter, ISPControl* edit);
bool SPSaveCombo(ISPPrompt& prompt, bool online, CParameter* parameter, ISPComboControl* combo);
// Read the value (online) and show it.
bool SPRefreshEdit(bool online, CParameter* parameter, ISPControl* edit);
bool SPRefreshCombo(bool online, CParameter* parameter, ISPComboControl* combo);

// False for none; a value list only once its texts are read.
bool SPIsParameterReady(CParameter* parameter);
// Adds a non-empty text to the error list and shows WARNINGS REPORTED.
void SPReportError(ISPPrompt& prompt, const CString& text);
// WARNINGS REPORTED with the error list, which it empties; nothing when it holds none.
void SPShowWarningsReported(ISPPrompt& prompt);

// The status field (control 1592; null when the window has none) shows the drive's
// text for the parameter's value after reading it, "N/A" when the drive has none.
// False when offline or when the read failed.
bool SPShowValueListText(bool online, ISPControl* statusText, CParameter* parameter, CString& errorText);
// Nonzero when the drive's texts hold a text for the value of group.index.
int SPGetValueListText(CTarget* target, BYTE group, BYTE index, WORD value, CString& text);
// A state box: "<register> <name>" and the display text.
bool SPShowParameterLabel(CParameter* parameter, ISPControl* nameLabel, ISPControl* valueLabel);
