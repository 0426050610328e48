#pragma once
// What a page's rules see of its window: the controls of its template, by their
// position in child order, and the window's timer and end. The Qt window
// (CDialogWindow) implements it; tests give a stand-in, so every page rule runs
// without a window.
#include "CString.h"

namespace pvn::kolmar {

class IDialogControls {
public:
    virtual ~IDialogControls() = default;

    virtual CString GetText(int position) const = 0;
    virtual void SetText(int position, const CString& text) = 0;
    virtual bool IsEnabled(int position) const = 0;
    virtual void SetEnabled(int position, bool enabled) = 0;
    // Check boxes and radio buttons.
    virtual bool IsChecked(int position) const = 0;
    virtual void SetChecked(int position, bool checked) = 0;
    // Drop-down lists: the chosen entry (-1 none), the number of entries, and
    // removing one.
    virtual int GetCurSel(int position) const = 0;
    virtual void SetCurSel(int position, int index) = 0;
    virtual int GetCount(int position) const = 0;
    virtual void DeleteString(int position, int index) = 0;
    // Scroll bars.
    virtual int GetScrollPos(int position) const = 0;
    virtual void SetScrollPos(int position, int value) = 0;
    virtual void SetScrollRange(int position, int minimum, int maximum) = 0;

    // The control gets the focus, an edit with its text selected.
    virtual void FocusAndSelect(int position) = 0;
    // The height of the control's client area in pixels.
    virtual int ClientHeight(int position) const = 0;
    // A bold font of that cell height in pixels; false when none could be made.
    virtual bool SetBoldFont(int position, int height) = 0;
    // Colours: -1 leaves one unchanged, 0x80000000 + index is a system colour,
    // else 0x00BBGGRR.
    virtual void SetColors(int position, long text, long background) = 0;

    // The page's one refresh timer (started again when it runs); false when none was made.
    virtual bool StartTimer(int milliseconds) = 0;
    virtual void KillTimer() = 0;
    // Ends the page with the code.
    virtual void EndDialog(int code) = 0;
};

} // namespace pvn::kolmar
