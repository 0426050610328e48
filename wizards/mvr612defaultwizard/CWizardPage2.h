#pragma once
// The application macro page: the drive's application macro chosen from the
// texts of its value list, the drive's macro preselected once it was read. The
// choice is written only when the finish page has the page download it; with
// none, no macro is written.
#include "CDefaultWizardPage.h"

class QListWidget;

class CWizardPage2 : public CDefaultWizardPage {
public:
    enum : UINT {
        kTemplate = 2001,
        kCaptionText = 3,
        kDownloadFailedText = 5015,
        kPictureBitmap = 2003,
    };

    explicit CWizardPage2(CWizardApp& run);

    void SetTarget(CTarget* drive) { m_drive = drive; }

    // Fills the list when the page is first shown.
    void initializePage() override;
    // Downloads the chosen macro, if one is chosen.
    BOOL OnWizardFinish() override;

private:
    void FillMacroList();
    void DownloadMacro();

    CTarget* m_drive = nullptr;
    QListWidget* m_list = nullptr;
    bool m_initialized = false;
};
