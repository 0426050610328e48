#pragma once
// The Language page: the language of the drive's own texts (99.01). A new
// language, confirmed, is written at once and the drive re-identified, so the
// pages show the drive's texts in it; not confirmed, it is written on leaving.
#include <memory>

#include "CTablePage.h"

class CPageLanguage : public CTablePage {
public:
    enum : UINT { kTemplate = 116 };

    CPageLanguage();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // The user chose a language.
    void OnSelchangeLanguage();

protected:
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;
};
