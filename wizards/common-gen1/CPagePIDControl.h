#pragma once
// PID Control 1/3: the process PID controller's gain, integration and derivation
// times and derivative filter (40.01 to 40.04) and the scaling of set point and
// feedback (40.06 to 40.09). Every save also gives reference 2 to the
// controller's output (11.06 := 19).
#include <memory>

#include "CFirstGenerationPage.h"

class CPagePIDControl : public CFirstGenerationPage {
public:
    enum : UINT {
        kTemplate = 120,
        kLoopBitmap = 7004,
        kZeroToHundredBitmap = 7036,
        kDerivationBitmap = 7037,
        kIntegrationBitmap = 7038,
        kUnitScaleBitmap = 7039,
    };

    CPagePIDControl();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // Never the last page of a run: the Next button keeps its caption.
    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // Reference 2's source, the controller's output.
    std::vector<CString> NumbersSetByPage() const override { return {L"1106"}; }

protected:
    void CreateControls(QWidget* area) override;
};
