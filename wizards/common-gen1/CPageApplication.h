#pragma once
// The Application page: the application macro, parameter 99.02, and whether a
// mechanical HAND - OFF - AUTO switch is used; Yes writes the three control-place
// parameters on every save. In a guided run it leads on to Reference 1, or past
// it to Reference 2 when only external place 2 is in use (11.02 = 7).
#include <memory>

#include "CFirstGenerationPage.h"

class IWizardCheck;

class CPageApplication : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 117, kYesButton = 11000, kNoButton = 11001 };

    CPageApplication();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;

protected:
    void CreateControls(QWidget* area) override;

private:
    BOOL WriteHandOffAutoPlaces();
    BOOL RouteGuidedRun();

    CString m_shownMacro;
    // The last answer a save accepted; it lasts while the sheet does.
    int m_useHandOffAutoSwitch = 0;
    IWizardCheck* m_yes = nullptr;
    IWizardCheck* m_no = nullptr;
};
