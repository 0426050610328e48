#pragma once
// The program's services the browser uses around its work: the prompt, the
// collected errors shown in the warnings report, the confirmation questions of
// the main frame, the "Please wait..." box and the wait cursor, and the
// re-identification request. By default the running program's; tests install
// their own (Install) to answer and record.
#include <memory>

#include "CString.h"
#include "WinTypes.h"

class IUserPrompt;

class CBrowserUi {
public:
    // Something shown while the user-interface thread works; it goes with the object.
    class Wait {
    public:
        virtual ~Wait() = default;
        // A box on show paints the new text at once (the work's progress); a wait
        // cursor has none.
        virtual void SetText(const CString& /*text*/) {}
    };

    virtual ~CBrowserUi() = default;

    // The installed services, else the program's.
    static CBrowserUi& Current();
    // Installs services (not owned); null restores the program's.
    static void Install(CBrowserUi* ui);

    // The application's prompt.
    virtual IUserPrompt& Prompt();
    // The stored warnings, then the stored errors, each in the warnings report;
    // both lists are emptied.
    virtual void ShowReportedErrors();
    // The main frame's confirmation for the question (true when not asked or Yes).
    virtual bool ConfirmAction(UINT questionId);
    // The "Please wait..." box with the text, and the wait cursor.
    virtual std::unique_ptr<Wait> ShowWaitBox(const CString& text);
    // The wait cursor alone.
    virtual std::unique_ptr<Wait> WaitCursor();
    // Asks the main frame to close the online document and open the drive again.
    virtual void PostReidentify();
};
