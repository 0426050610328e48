#pragma once
// The modal "Confirmation and Options" dialog: whether the program starts online
// or offline, and which drive-affecting actions ask for confirmation first. It
// reads and writes only the settings store (Startup/StartInOnlineMode and the
// eight keys of section Confirmations).
#include <QDialog>

#include "WinTypes.h"

class CAppSettings;
class QRadioButton;

class CConfirmationOptionsDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog's template: F1 opens the help topic of this id.
    static constexpr UINT kTemplateId = 157;

    explicit CConfirmationOptionsDlg(CAppSettings& settings, QWidget* parent = nullptr);

    // The widget of a control id of the dialog's template (tests use them).
    QWidget* Control(int id) const;
    // OK: every control's state into its setting, then closes.
    void OnOK();

protected:
    void accept() override { OnOK(); }

private:
    void BuildControls();
    void OnInitDialog();

    CAppSettings& m_settings;
    QRadioButton* m_online;
    QRadioButton* m_offline;
};
