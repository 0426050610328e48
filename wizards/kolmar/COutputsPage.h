#pragma once
// The last page: the signals of the two analogue and five digital outputs.
// "Finish" writes them and ends the wizard.
#include "CWizDlg.h"

namespace pvn::kolmar {

class COutputsPage : public CWizDlg {
public:
    static constexpr int kTemplateId = 131;
    static const CDialogTemplate& Layout();

    explicit COutputsPage(const CPageServices& services);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace pvn::kolmar
