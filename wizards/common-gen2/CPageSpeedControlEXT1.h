#pragma once
// Speed control from external reference 1: the reference's source and range
// (11.03 to 11.05), the reaction to a lost analog input (30.01), the speed or
// frequency limits that fit the motor control mode, the first ramp times and
// the constant speeds with their digital-input selection (12.01 to 12.08).
// Only the limits the control mode uses and the constant speeds the selection
// reaches are offered and written. Models without speed limits build the page
// without their rows.
#include <memory>
#include <vector>

#include "CTablePage.h"
#include "ValueTextRules.h"

class CPageSpeedControlEXT1 : public CTablePage {
public:
    enum : UINT { kTemplate = 124 };

    static std::vector<secondgen::ParameterRow> Rows(bool speedLimits = true);

    explicit CPageSpeedControlEXT1(std::vector<secondgen::ParameterRow> rows = Rows());
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeRef1Select();
    void OnSelchangeConstSpeedSel();
    void OnSelchangeAIMinFunction();
    void OnEditAIParameters();

    int GetAIMode() const { return m_aiMode; }

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;

private:
    // Frequency limits in scalar control, speed limits otherwise (by 99.04 as held).
    void ApplyMotorControlMode(CParameterGroup* root, CString& note);
    void UpdateConstantSpeed7();
    bool ConstantSpeed7InUse() const { return m_speed7BySupervision || m_speed7BySelection; }

    bool m_speed7BySupervision = false;
    bool m_speed7BySelection = false;
    int m_selectionInputs = 0;
    int m_aiMode = secondgen::kAINone;
    bool m_scalarControl = false;
    IWizardField* m_aiButton = nullptr;
};

// The note's line for a drive without 99.04: the missing parameter, and that the
// speed and frequency limits cannot be offered.
CString MotorControlModeUnknownNote(CWizardSheet* sheet);
