#pragma once
// The base of the three speed measurement pages (EMF, tacho, encoder): the
// motor can be run at 10 % of maximum speed to check or adjust the speed
// feedback, and the drive's speed controller optimisation (command 4) started.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CTemplateBuilder;

class CSpeedAdjustPage : public CWizDlg {
public:
    static constexpr int kOptimisationCommand = 4;

    CSpeedAdjustPage(const CDialogTemplate& layout, const CPageServices& services);

    bool OnCommand(int id) override;
    void OnDriveOn();
    void OnDriveOff();
    void OnSpeedControllerOptimization();
    int CommandRunning() const { return m_commandRunning; }

    // The buttons and the information display the three pages share, with the
    // frame of the page's own controls (which starts a group) after them.
    static CTemplateBuilder CommonLayout(int templateId, const char* frameName);
    // The reference and actual figures of the tacho and encoder pages, below
    // the texts of the page's frame.
    static void AddReferenceAndActual(CTemplateBuilder& layout);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    // The tacho and encoder pages: the reference (10 % of maximum speed) and the
    // actual speed of the parameter, in large bold figures.
    void ExchangeReferenceAndActual(CDataExchange& dx, int actualIndex);
    // 10 % of the scaled maximum speed (1.06).
    float TenPercentOfMaximumSpeed() const;

private:
    int m_commandRunning = 0;
    float m_reference = 0.0f;
};

} // namespace pvn::kolmar
