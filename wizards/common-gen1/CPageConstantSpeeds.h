#pragma once
// The Constant Speeds page: how the constant speeds are selected (12.01), the
// timed mode (12.09, offered only for a selection from 15 on) and the seven
// speeds (12.02 to 12.08), of which only those the selection uses are usable.
// In a guided run Next first asks whether the PID controller is to be used: Yes
// leads through the PID pages and gives external place 2 to the controller, No
// leads past them to Protections.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageConstantSpeeds : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 7013 };

    CPageConstantSpeeds();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;
    void OnNextButton() override;

    void OnSelchangeConstSpeedSel();
    void OnSelchangeTimedModeSel();

protected:
    void CreateControls(QWidget* area) override;

private:
    void EnableSpeeds(int count);
    void GiveExternalPlace2ToController();

    int m_speedGroup = 0;
    bool m_timedModeInUse = false;
};
