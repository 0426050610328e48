#pragma once
// What the three pages of the default wizard share: the run's texts, pictures
// and prompt, the page's caption (the sheet shows the active page's), and the
// download that the finish page asks of every page before it.
#include <functional>

#include <QWizardPage>

#include "CString.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CParameter;
class CParameterGroup;
class CTarget;
class CWizardApp;
class QLabel;

class CDefaultWizardPage : public QWizardPage {
public:
    // captionId: the string shown as the sheet's caption while the page is
    // active; templateId: the layout whose texts the page shows.
    // The text of the box over a long read (CStepRunner).
    enum : UINT { kStepText = 7900 };

    CDefaultWizardPage(CWizardApp& run, UINT captionId, UINT templateId);

    QString Caption() const;
    // Writes what the page holds to the drive. The finish page calls it on every
    // page before it, in page order; the result is not looked at.
    virtual BOOL OnWizardFinish() { return TRUE; }
    // Whether the page holds a change that Finish would download and leaving
    // the wizard otherwise would drop.
    virtual bool HasUnsavedChanges() const { return false; }
    // The sheet shows the page now (after the page it came from was left).
    virtual void OnShown() {}

protected:
    CWizardApp& Run() const { return m_run; }
    QString Text(UINT id) const;
    QString TemplateText(const char* control) const;
    // Reads of the drive as one step (CStepRunner) over the sheet: the sheet
    // repaints and takes no input while they run; they must not touch widgets.
    void ReadStep(const std::function<void()>& reads);
    // A message box of the plug-in with the string and the style (pvn::MB_* bits).
    int ShowMessage(UINT id, UINT style);
    int ShowMessage(const CString& text, UINT style);
    // The picture at the left of the page.
    QLabel* MakePicture(UINT bitmapId);

    // The drive's parameter root, or null without a drive or tree.
    static CParameterGroup* ParameterRoot(CTarget* drive);
    // The parameter with exactly that number, or null.
    static CParameter* FindParameter(CTarget* drive, const CString& number);

private:
    CWizardApp& m_run;
    const UINT m_captionId;
    const UINT m_templateId;
};
