#pragma once
// Control from external reference 2: the reference's source and range (11.06 to
// 11.08) and the reaction to a lost analog input (30.01); in vector torque
// control also the speed limits (20.01, 20.02) and the torque ramps (24.01,
// 24.02), which are offered and written only then. Models that reduce the page
// to the reference build it without the torque rows.
#include <memory>
#include <vector>

#include "CTablePage.h"
#include "ValueTextRules.h"

class CPageSpeedControlEXT2 : public CTablePage {
public:
    enum : UINT { kTemplate = 125, kReferenceBitmap = 7044 };

    static std::vector<secondgen::ParameterRow> Rows(bool torqueRows = true);

    explicit CPageSpeedControlEXT2(std::vector<secondgen::ParameterRow> rows = Rows());
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeRef2Select();
    void OnEditAIParameters();
    int GetAIMode() const { return m_aiMode; }

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;

private:
    int m_aiMode = secondgen::kAINone;
    bool m_torqueControl = false;
    IWizardField* m_aiButton = nullptr;
};
