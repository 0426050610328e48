#pragma once
// The first page: the motor's rating data, stop modes, panel language,
// application macro, ramps and the kind of speed measurement. Its choices steer
// the run: the speed measurement (5.02) picks the speed measurement page, and
// base speed (1.05) against maximum speed (1.06) the field control page. While
// "with Field Weakening" is clear, base speed follows maximum speed.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CGeneralDataPage : public CWizDlg {
public:
    static constexpr int kTemplateId = 122;
    static const CDialogTemplate& Layout();

    explicit CGeneralDataPage(const CPageServices& services);

    bool OnCommand(int id) override;
    void OnFieldWeakening();
    void OnSpeedMeasurement();


protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_withFieldWeakening = 0;
};

} // namespace pvn::kolmar
