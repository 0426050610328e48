#pragma once
// The Language page: the language of the drive's own texts (99.01). A new
// language, confirmed, is written at once; on the run's last page the run then
// ends and the program identifies the drive anew, on any other the wizard
// re-identifies the drive and the run goes on. Not confirmed, it is written on
// leaving. Models that choose the application
// macro on this page give it more rows; it writes only the language itself.
#include <memory>
#include <vector>

#include "CTablePage.h"

class CPageLanguage : public CTablePage {
public:
    enum : UINT { kTemplate = 116 };

    static std::vector<secondgen::ParameterRow> Rows();

    explicit CPageLanguage(std::vector<secondgen::ParameterRow> rows = Rows(),
                           std::vector<secondgen::Frame> frames = {{}});
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;

    // The user chose a language.
    void OnSelchangeLanguage();

protected:
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;
};
