#pragma once
// The Panel Display page: the three signals the drive's control panel shows
// (group 34): each signal's source and range, the display form and unit, and
// the displayed range. Choosing a signal, a display form or a unit writes it
// at once and reads the signal's other rows again as the drive now gives them.
#include <memory>

#include "CFirstGenerationPage.h"

class CPagePanelDisplay : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 7023, kDisplayBitmap = 11029, kScalingBitmap = 11030 };

    CPagePanelDisplay();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;

    // A list of the signal (0 to 2) was chosen: the list's parameter is written.
    void OnSelchangeList(std::size_t signal, const CString& number);
    void RefreshSignal(std::size_t signal);

protected:
    void CreateControls(QWidget* area) override;
};
