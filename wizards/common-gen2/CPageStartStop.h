#pragma once
// The Start / Stop Control page: the choice between the external control places
// (11.02), the command source of each (10.01, 10.02), the direction (10.03),
// the start and stop functions (21.01, 21.02) and the run enable (16.01). Only
// the command sources of the places the choice uses are offered and written.
#include <memory>

#include "CTablePage.h"
#include "ValueTextRules.h"

class CPageStartStop : public CTablePage {
public:
    enum : UINT { kTemplate = 126 };

    CPageStartStop();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;
    void OnSelchangeExtSelection();

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;

private:
    int m_places = secondgen::kNoPlace;
};
