#pragma once
// The modal "Comm Settings" dialog: automatic mode (the primary and then the
// secondary settings are scanned; only their port is chosen here) or the user's
// own settings (port, baud rate, data bits, parity, stop bits, time-out, the node
// range and the forced identification of large drives). It changes only the
// settings store; the next bus scan reads it. The ports come from the platform's
// port list, each with the device it stands for beside its COM name.
#include <QDialog>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CAppSettings;
class CBusSettings;
class IUserPrompt;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class CCommSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog's template: F1 opens the help topic of this id.
    static constexpr UINT kTemplateId = 154;

    CCommSettingsDlg(CAppSettings& settings, IUserPrompt& prompt, QWidget* parent = nullptr);

    // The widget of a control id of the dialog's template (tests use them).
    QWidget* Control(int id) const;
    // OK: checks the node range, stores the settings, closes. Stays open (false)
    // when the range is wrong.
    bool OnOK();

protected:
    void accept() override { OnOK(); }

private:
    void BuildControls();
    void OnInitDialog();
    void OnAutoMode();
    void OnUserDefined();
    void OnLargeDriveIdentify();
    void EnableControls(bool enable);
    void FillPortList();
    void FillPortCombo(QComboBox* combo, const CBusSettings* settings);
    static int GetComboPort(const QComboBox* combo, int fallback);

    CAppSettings& m_settings;
    IUserPrompt& m_prompt;
    std::vector<CString> m_portNames;
    int m_autoMode = 1;
    QRadioButton* m_autoRadio;
    QRadioButton* m_userRadio;
    QComboBox* m_autoPort;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_data;
    QComboBox* m_parity;
    QComboBox* m_stop;
    QLineEdit* m_timeOut;
    QSpinBox* m_firstNode;
    QSpinBox* m_lastNode;
    QCheckBox* m_largeDrive;
};
