#pragma once
// Output Signals 2/2, the analog outputs: each output's content (15.01, 15.07)
// and scaling. Choosing a content writes it to the drive at once and reads the
// output's five scaling parameters again with their units and limits.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageOutputSignalsAO : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 7021, kScalingBitmap = 11017, kFilterBitmap = 7047 };

    CPageOutputSignalsAO();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // A content was chosen for the output (0: AO1, 1: AO2).
    void OnSelchangeContent(std::size_t output);

protected:
    void CreateControls(QWidget* area) override;
};
