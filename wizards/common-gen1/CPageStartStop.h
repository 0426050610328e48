#pragma once
// The Start / Stop Control page: the command sources of external places 1 and 2
// (10.01, 10.02), start and stop functions and ramp times. 11.02, read from the
// drive, tells which places are in use: only their command lists are usable and
// written. In a guided run Back leads to the last reference page the run passed.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageStartStop : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 126 };
    // The external places in use.
    enum : int { kOnlyPlace1 = 0, kOnlyPlace2 = 1, kBothPlaces = 2 };

    CPageStartStop();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

protected:
    void CreateControls(QWidget* area) override;

private:
    int m_places = kBothPlaces;
};
