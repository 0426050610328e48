#pragma once
// The end of an in-place edit: the editor's text becomes the parameter's value.
// A typed text that is no number (valueentry::TypedRefusal), or a number the
// parameter cannot take, is refused first, with a message that names the
// parameter and its limits; nothing is set or written and nothing is asked.
// Online the change is confirmed first and written to the drive at once, also
// over a value that was not read from the drive. When the write fails, the
// value is read back (a lost answer may hide a write the drive took); when that
// read fails too, the row shows the value as not read until a read gives it. An
// edit begun online that ends with the document offline (the connection was
// lost meanwhile, or while the confirmation was asked) is not taken into the
// offline document: the user is told that the value was not written. The motor
// control mode parameter
// (99.04) is refused in local mode and, online, re-identifies the drive after
// it was written; a parameter that changes others makes the drive re-read its
// parameter structure. A plain function over the parameter and its host, the
// view, so that tests run every path without a window.
#include "CString.h"
#include "WinTypes.h"

class CParameter;
class CTarget;
class IUserPrompt;

// What the editor holds when the edit ends.
struct ValueEditorState {
    bool valueList = false;     // the editor offers the parameter's value list
    bool hasSelection = false;  // an entry of the list is selected
    CString selectedText;       // that entry
    CString text;               // the editor's text (its edit field)
    bool begunOnline = false;   // the document was online when the editor opened
};

// What the view does for the commit.
class IValueCommitHost {
public:
    virtual ~IValueCommitHost() = default;
    virtual bool IsDocumentOnline() = 0;
    virtual IUserPrompt& Prompt() = 0;
    // The confirmation of a value change online (question 189 when asked for).
    virtual bool ConfirmValueChange() = 0;
    virtual void ShowReportedErrors() = 0;
    virtual void HideEditor() = 0;
    // The document's values were changed offline since it was loaded or saved.
    virtual void SetValuesModified() = 0;
    virtual void RefreshDynamicRows() = 0;
    // "Refreshing parameters..." while the drive re-reads its parameter
    // structure, then every parameter row's texts rewritten.
    virtual void ReloadParameterStructure(CTarget& target) = 0;
    // The edited row shows the parameter's value (offline also the modified image).
    virtual void ShowEditedValue(bool markModified) = 0;
    // Close the online document and open the drive online again.
    virtual void PostReidentify() = 0;
};

enum class CommitOutcome {
    Refused,    // nothing changed; the editor is hidden
    StaysOpen,  // nothing changed; the editor stays for another try
    Committed,  // the value was set (and, online, written or given back); the editor is hidden
};

// The motor control mode parameter: own index "9904" or "04" in group "99".
bool IsControlModeParameter(CParameter* parameter);

CommitOutcome CommitValueEdit(CParameter& parameter, const ValueEditorState& editor, IValueCommitHost& host);

// Text ids of the commit.
namespace valuecommit {
constexpr UINT kConfirmChange = 189;
constexpr UINT kControlModeHandOff = 12005;
constexpr UINT kControlModeLocal = 12006;
constexpr UINT kControlModeQuestion = 12007;
constexpr UINT kControlModeOffline = 12008;
constexpr UINT kRefreshingParameters = 284;
constexpr UINT kConnectionLostNotWritten = 12061;
} // namespace valuecommit
