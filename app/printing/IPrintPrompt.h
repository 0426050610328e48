#pragma once
// The questions and dialogs of printing, behind one small interface so that the
// program shows Qt dialogs and tests script the answers: the print dialog, the
// output file for printing to a file, the print preview, and the plain questions
// and messages of the print commands. Answers are the message-box codes of
// WinTypes.h (pvn::IDOK, pvn::IDYES, ...). User-interface thread only.
#include <functional>
#include <optional>

#include "CString.h"
#include "GPrintDialog.h"
#include "WinTypes.h"

class QPrinter;

class IPrintPrompt {
public:
    virtual ~IPrintPrompt() = default;

    // A question with the buttons of pvn::MessageBoxStyle; returns the answer.
    virtual int Ask(const CString& text, UINT buttons, int defaultButton) = 0;
    // A message with the icon of pvn::MessageBoxStyle.
    virtual void Tell(const CString& text, UINT icon) = 0;
    // A file to open or save; nothing when the user cancelled.
    virtual std::optional<CString> ChooseFile(bool save, const CString& caption, const CString& filter,
                                              const CString& name) = 0;
    // Shows the print dialog on the dialog's printer; pvn::IDOK to print.
    virtual int ShowPrintDialog(GPrintDialog& dialog) = 0;
    // Shows the print preview of the printer; paint draws the document on the
    // printer it is given whenever the preview needs it.
    virtual void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
};
