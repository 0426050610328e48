#pragma once
// A window control as the tool's binding rules see it: a label, an edit or a
// combo box. The rules run against this interface, so that tests drive them
// without widgets; the Qt controls implement it (CSPQtControls.h).
#include "CString.h"

class ISPControl {
public:
    virtual ~ISPControl() = default;
    // The control has a window to show things in.
    virtual bool HasWindow() const = 0;
    // For a combo box: the text of its edit field.
    virtual CString GetText() const = 0;
    virtual void SetText(const CString& text) = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
};

class ISPComboControl : public ISPControl {
public:
    virtual void ResetContent() = 0;
    virtual void AddString(const CString& text) = 0;
    virtual int GetCount() const = 0;
    virtual CString GetLBText(int index) const = 0;
    // The selected entry, -1 for none; SetCurSel(-1) clears the selection.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    // Turns the combo into an editable drop-down, so that the user may type a value
    // as well as pick an entry.
    virtual void MakeEditable() = 0;
};
