#pragma once
// The Low Noise page: the switching frequency (26.06), flux optimisation
// (26.01, where the drive has it) and the critical speed bands the drive skips:
// 25.01 switches them on, 25.02 to 25.07 are the bands' limits, usable and
// written only while they are on.
#include <memory>

#include "CFirstGenerationPage.h"
#include "FirstGenerationPageTables.h"

class CPageLowNoiseSetup : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 7018 };

    explicit CPageLowNoiseSetup(firstgen::LowNoiseTable table = firstgen::LowNoise());
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeCriticalSpeedSelect();
    BOOL UpdateCriticalSpeedControls();

protected:
    void CreateControls(QWidget* area) override;

private:
    const firstgen::LowNoiseTable m_table;
    bool m_criticalSpeeds = false;
};
