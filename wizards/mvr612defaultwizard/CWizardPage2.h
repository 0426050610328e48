#pragma once
// The application macro page: the drive's application macro chosen from the
// texts of its value list, the drive's macro preselected once it was read (the
// page is on show, grey and deaf to input, while it is read). The
// choice is written only when the finish page has the page download it; with
// none, no macro is written.
#include <QString>

#include "CDefaultWizardPage.h"

class QListWidget;

// The application macro's parameter number (99.02).
inline constexpr const wchar_t* kApplicationMacroNumber = L"9902";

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

    // Fills the list when the page is first on show.
    void OnShown() override;
    // Downloads the chosen macro, if one is chosen.
    BOOL OnWizardFinish() override;
    // A macro chosen other than the one preselected.
    bool HasUnsavedChanges() const override;

private:
    void FillMacroList();
    void DownloadMacro();

    CTarget* m_drive = nullptr;
    QListWidget* m_list = nullptr;
    QString m_preselected;   // the drive's macro as first shown; empty when none
    bool m_initialized = false;
};
