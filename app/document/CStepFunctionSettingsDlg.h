#pragma once
// The modal "Step Function Settings" dialog (template 152): the size of the
// reference step and how long it lasts, kept by the drive's control panel. The
// drive document opens it with its online flag as use-stored-step-reference, so
// an offline document starts with a step of 0.00.
#include <QDialog>
#include <optional>

#include "CString.h"
#include "TypedValueCheck.h"
#include "WinTypes.h"

class CTarget;
class IUserPrompt;
class QLabel;
class QLineEdit;

class CStepFunctionSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the template.
    static constexpr int kStepValue = 1022, kStepDuration = 1026, kUnit = 1028;

    explicit CStepFunctionSettingsDlg(IUserPrompt& prompt, QWidget* parent = nullptr);

    void SetTarget(CTarget* target) { m_target = target; }
    void SetUseStepReference(bool use) { m_useStepReference = use; }
    // Fills the fields from the drive and runs the dialog.
    int DoModal();

    // The typed step as a number (valuetext::ReadTypedNumber: "," read as ".");
    // none for a text that is no number.
    static std::optional<double> ParseStepValue(const CString& text);
    // The typed duration in whole milliseconds; none for a text that is no
    // whole number or one beyond 32 bits.
    static std::optional<long> ParseDuration(const CString& text);

    // Fills the fields (as on opening); OK stores them in the drive, unless the
    // step is no number or larger than the reference's whole range, the duration
    // no whole number or negative (the user is told, the dialog stays).
    void OnInitDialog();
    void OnOK();

    QLineEdit* StepValueEdit() const { return m_value; }
    QLineEdit* DurationEdit() const { return m_duration; }
    QString UnitText() const;

protected:
    void accept() override { OnOK(); }

private:
    void BuildControls();
    // What the step may be: no larger either way than the drive's reference
    // range (its limits, and a raw reference's register), a step larger than
    // that cannot give a reference within the limits; any number without a drive.
    valuetext::TypedRange StepRange() const;
    bool TellNotANumber(UINT message, UINT label, const QLineEdit& field);

    IUserPrompt& m_prompt;
    CTarget* m_target = nullptr;
    bool m_useStepReference = false;
    QLineEdit* m_value;
    QLineEdit* m_duration;
    QLabel* m_unit;
};
