#pragma once
// The default wizard's sheet: the class library's wizard with its own Back,
// Next, Finish and Cancel. Nothing reaches the drive before Finish, so leaving
// it any other way (Cancel, Escape, the window's close button) drops what the
// pages hold: when a page holds a change, the user is asked first and may stay.
#include <QWizard>

class CWizardApp;

class CDefaultWizardSheet : public QWizard {
public:
    enum : unsigned { kLeaveQuestionText = 5018 };

    explicit CDefaultWizardSheet(CWizardApp& run);

    // Whether a page holds a change the drive has not been given.
    bool HasUnsavedChanges() const;

    // Every way out but Finish comes here: with changes, it asks whether to
    // leave them and closes only on Yes.
    void reject() override;

private:
    CWizardApp& m_run;
};
