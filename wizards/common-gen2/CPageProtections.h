#pragma once
// The Protections page: current and torque limits, run enable, fault functions
// and automatic fault reset, each parameter in its own control with no rules
// between them; every one found is written on leaving.
#include <memory>
#include <vector>

#include "CTablePage.h"

class CPageProtections : public CTablePage {
public:
    enum : UINT { kTemplate = 123, kAutoresetBitmap = 7045 };

    // The rows of the full page (models without a torque limit leave 20.14 out).
    static std::vector<secondgen::ParameterRow> Rows(bool maximumTorque = true);

    explicit CPageProtections(std::vector<secondgen::ParameterRow> rows = Rows());
    static std::unique_ptr<CWizardPropertyPage> Create();

protected:
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;
};
