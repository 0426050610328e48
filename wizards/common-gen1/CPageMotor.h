#pragma once
// The Motor Setup page: the motor's rating plate, parameters 99.05 to 99.09,
// each with its unit and limits, checked against them before it is written.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageMotor : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 118, kMotorBitmap = 7023 };

    CPageMotor();
    static std::unique_ptr<CWizardPropertyPage> Create();

protected:
    void CreateControls(QWidget* area) override;
};
