#pragma once
// The modal "Monitoring Settings" dialog: the window over the dialog's rules
// (CMonitorSettingsLogic). It copies its controls into the rules' form before each
// step and shows the form afterwards.
#include <QDialog>
#include <memory>

#include "CMonitorSettingsLogic.h"
#include "MonitorSettingsForm.h"

class CAppSettings;
class CTarget;
class IMonitorSettingsView;
class IUserPrompt;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CMonitorSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // The program's settings and prompt.
    explicit CMonitorSettingsDlg(QWidget* parent = nullptr);
    CMonitorSettingsDlg(CAppSettings& settings, IUserPrompt& prompt, QWidget* parent = nullptr);
    ~CMonitorSettingsDlg() override;

    void SetTarget(CTarget* target) { m_logic.SetTarget(target); }
    void SetMonitorView(IMonitorSettingsView* view) { m_logic.SetMonitorView(view); }
    // Fills the controls and runs the dialog; QDialog::Accepted after OK.
    int DoModal();
    // Fills the controls (what DoModal does before it runs the dialog).
    void InitDialog();

    const MonitorSettingsForm& Form() const { return m_form; }

    void accept() override;
    void reject() override;

private:
    void Build();
    QLineEdit* AddEdit(const char* name);
    void ToForm();
    void FromForm();
    void Step(void (CMonitorSettingsLogic::*step)(MonitorSettingsForm&));
    void FilterTyped(QLineEdit* edit, int decimals);
    // The edit of the value the rules refused gets the focus, its text selected.
    void FocusRefused();

    CMonitorSettingsLogic m_logic;
    MonitorSettingsForm m_form;
    QChar m_decimalSeparator;
    int m_coefficientDecimals = 2;

    QLineEdit* m_interval = nullptr;
    QLineEdit* m_amount = nullptr;
    QRadioButton* m_manualY = nullptr;
    QRadioButton* m_autoY = nullptr;
    QLineEdit* m_maxY = nullptr;
    QLineEdit* m_minY = nullptr;
    QLineEdit* m_xAxisLength = nullptr;
    QCheckBox* m_pointMarks = nullptr;
    QGroupBox* m_signalGroup = nullptr;
    QComboBox* m_signals = nullptr;
    QPushButton* m_select = nullptr;
    QLabel* m_signalName = nullptr;
    QWidget* m_signalPart = nullptr;
    QRadioButton* m_manualCoefficient = nullptr;
    QRadioButton* m_autoCoefficient = nullptr;
    QLineEdit* m_coefficient = nullptr;
    QRadioButton* m_stopManually = nullptr;
    QRadioButton* m_afterConditions = nullptr;
    QComboBox* m_stopCondition = nullptr;
    QLineEdit* m_stopValue = nullptr;
    QLineEdit* m_stopDuration = nullptr;
    std::vector<QWidget*> m_generalControls;   // enabled with the signal part
};
