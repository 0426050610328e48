#pragma once
// "Restore parameters": which parts of a large drive's parameter backup go into
// the drive, the user data (groups 10-99, checked at first) and the results of
// the identification run. OK needs at least one of them.
#include <QDialog>

#include "WinTypes.h"

class IUserPrompt;
class QCheckBox;

class CRestoreParametersDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 173;

    // The prompt is the application's unless given.
    explicit CRestoreParametersDlg(QWidget* parent = nullptr, IUserPrompt* prompt = nullptr);
    // IDOK with the choices stored.
    int DoModal();
    int GetUserData() const { return m_userData; }
    int GetIDRunResults() const { return m_idRunResults; }

    void OnOK();
    QCheckBox* UserDataBox() const { return m_userDataBox; }
    QCheckBox* IDRunResultsBox() const { return m_idRunBox; }

private:
    IUserPrompt& Prompt() const;

    IUserPrompt* m_prompt;
    QCheckBox* m_userDataBox;
    QCheckBox* m_idRunBox;
    int m_userData = 0;
    int m_idRunResults = 0;
};
