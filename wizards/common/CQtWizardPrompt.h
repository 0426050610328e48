#pragma once
// The wizard's messages and questions as Qt message boxes. A box speaks one
// language: its buttons are named by the wizard's own texts (template 0's
// "boxYes", "boxNo", "boxOk", "boxCancel"), the language its messages are in,
// never by the program's translation of Qt, which may be another. A table
// without them leaves Qt's names.
#include "IWizardPrompt.h"

class CWizardStringTable;

class CQtWizardPrompt : public IWizardPrompt {
public:
    CQtWizardPrompt() = default;
    explicit CQtWizardPrompt(const CWizardStringTable& texts);

    int Show(const CString& text, const CString& caption, UINT style, QWidget* owner) override;

private:
    CString m_yes, m_no, m_ok, m_cancel;
};
