#pragma once
// Speed monitoring levels and the motor stall protection. Without stall
// protection the stall time (3.18) is written as 0, which switches it off.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CMonitoringPage : public CWizDlg {
public:
    static constexpr int kTemplateId = 130;
    static const CDialogTemplate& Layout();

    explicit CMonitoringPage(const CPageServices& services);

    bool OnCommand(int id) override;
    void OnStallProtection();

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_stallProtection = 0;
};

} // namespace pvn::kolmar
