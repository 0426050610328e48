#pragma once
// What a wizard page asks of the sheet it is on (CWizardSheet): the caption,
// the reads ahead of loading, moving to another page or ending the run, the
// run's prompt, texts and tools, the page step during which the drive's tree is
// asked for once, and the hold of the sheet's input while it works with the
// drive. The page holds its sheet through this view, so the page's rules need
// nothing of how the sheet keeps and shows its pages.
#include <vector>

#include "CString.h"
#include "PageReads.h"
#include "WinTypes.h"

class CParameterBinding;
class CWizardStringTable;
class IWizardPrompt;

class IPageHost {
public:
    virtual void SetWindowText(const CString& text) = 0;
    virtual void ReadForPage(const PageReads& reads) = 0;
    virtual BOOL SetActivePage(int index) = 0;
    virtual void EndWizard(int code) = 0;
    // Leaving the run other than by Finish (Cancel, Escape, the window's close
    // button): the run ends as cancelled, after asking when the page on show
    // holds a value the drive was not given; No keeps the run.
    virtual void CancelWizard() = 0;
    virtual IWizardPrompt& Prompt() const = 0;
    virtual const CWizardStringTable& Texts() const = 0;
    virtual CParameterBinding& Tools() const = 0;
    // From a page button pressed until the page that follows is read, the sheet
    // holds: its pages grey at once and the user's input to it dropped
    // (CInputHold). A hold begun while one lasts is part of it; ReleaseInput
    // ends it, dropping what came meanwhile.
    virtual void HoldInput() = 0;
    virtual void ReleaseInput() = 0;

    // Holds the sheet for a scope (a release inside it ends the hold early).
    class InputHold {
    public:
        explicit InputHold(IPageHost* host) : m_host(host) {
            if (m_host) m_host->HoldInput();
        }
        ~InputHold() {
            if (m_host) m_host->ReleaseInput();
        }
        InputHold(const InputHold&) = delete;
        InputHold& operator=(const InputHold&) = delete;

    private:
        IPageHost* m_host;
    };

    // One page step (a load or a save): a step inside another is part of it.
    class PageStep {
    public:
        explicit PageStep(IPageHost* host) : m_host(host), m_outerStep(host && host->BeginPageStep()) {}
        ~PageStep() {
            if (m_host) m_host->EndPageStep(m_outerStep);
        }
        PageStep(const PageStep&) = delete;
        PageStep& operator=(const PageStep&) = delete;

    private:
        IPageHost* m_host;
        bool m_outerStep;
    };

protected:
    ~IPageHost() = default;
    // Marks a step as running; whether one was running already.
    virtual bool BeginPageStep() = 0;
    // Ends the step begun with that answer.
    virtual void EndPageStep(bool outerStep) = 0;
};
