#pragma once
// The application macro page: the drive's application macro chosen from the
// texts of its value list, the current macro preselected. The choice is written
// only when the finish page has the page download it.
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
    // Downloads the chosen macro.
    BOOL OnWizardFinish() override;

private:
    void FillMacroList();
    void DownloadMacro();

    CTarget* m_drive = nullptr;
    QListWidget* m_list = nullptr;
    bool m_initialized = false;
};
