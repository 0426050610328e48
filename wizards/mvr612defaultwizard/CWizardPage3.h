#pragma once
// The finish page: asks whether the changes are to be applied. Its Finish is the
// one moment the wizard writes to the drive: every page before it downloads what
// it holds, in page order, and the sheet closes whatever they report.
#include "CDefaultWizardPage.h"

class CWizardPage3 : public CDefaultWizardPage {
public:
    enum : UINT {
        kTemplate = 2002,
        kCaptionText = 4,
        kPictureBitmap = 2007,
    };

    explicit CWizardPage3(CWizardApp& run);

    // Finish: the pages before this one download; always closes the sheet.
    bool validatePage() override;
    BOOL OnWizardFinish() override;
};
