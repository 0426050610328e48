#pragma once
// What the wizard's rules see of a control: its text and whether it can be used.
// Pages hand their rules these views of their widgets (CQtWizardFields), tests
// hand them plain stand-ins, so every rule runs without a window.
#include "CString.h"

class IWizardField {
public:
    virtual ~IWizardField() = default;
    // The control's window text: a label's or button's caption, an edit's content,
    // a list's shown entry.
    virtual CString GetText() const = 0;
    virtual void SetText(const CString& text) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// A drop-down list to choose one entry from.
class IWizardChoice : public virtual IWizardField {
public:
    virtual void ResetContent() = 0;
    virtual void AddString(const CString& text) = 0;
    virtual int GetCount() const = 0;
    virtual CString GetEntry(int index) const = 0;
    // Shows the entry whose whole text equals the text, letter case ignored; with
    // none, no entry is shown. The entry's position, or -1.
    virtual int SelectString(const CString& text) = 0;
    // Shows no entry (the text reads empty); the entries stay.
    virtual void SelectNone() = 0;
};

// A check box.
class IWizardCheck : public virtual IWizardField {
public:
    virtual bool IsChecked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};
