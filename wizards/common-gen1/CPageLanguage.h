#pragma once
// The Language page: the drive's language, parameter 99.01. A new language
// changes the drive's parameter texts, so the page offers to write it at once
// and re-identify the drive; this is the only page that re-identifies.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageLanguage : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 116, kReloadQuestionText = 30 };

    CPageLanguage();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // The user picked another language.
    void OnSelchangeLanguage();

protected:
    void CreateControls(QWidget* area) override;
};
