#pragma once
// The modal "Restore parameters" dialog (template 173) of a large drive's
// parameter backup: whether to restore the user data, the ID run results, or
// both. User data is chosen at first; OK with neither asks for a choice.
#include <QDialog>

class IUserPrompt;
class QCheckBox;

class CRestoreParametersDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRestoreParametersDlg(IUserPrompt& prompt, QWidget* parent = nullptr);
    int DoModal();
    int GetUserData() const { return m_userData; }
    int GetIDRunResults() const { return m_idRun; }

    void OnOK();
    QCheckBox* UserDataBox() const { return m_userDataBox; }
    QCheckBox* IDRunBox() const { return m_idRunBox; }

protected:
    void accept() override { OnOK(); }

private:
    IUserPrompt& m_prompt;
    QCheckBox* m_userDataBox;
    QCheckBox* m_idRunBox;
    int m_userData = 0;
    int m_idRun = 0;
};
