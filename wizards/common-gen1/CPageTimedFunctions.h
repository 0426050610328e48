#pragma once
// The Timed Functions page: whether the timers are enabled (36.01), four time
// periods (36.02 to 36.17), the booster (36.22, 36.23) and the sources of the
// four timed functions (36.26 to 36.29). The periods, booster and sources are
// usable and written only while the timers are enabled, the booster time only
// while a booster is selected.
#include <memory>

#include "CFirstGenerationPage.h"

class CPageTimedFunctions : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 7019 };

    CPageTimedFunctions();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeTimersEnable();
    void OnSelchangeBoosterSel();
    void UpdateTimerControls();
    void UpdateBoosterControls();

protected:
    void CreateControls(QWidget* area) override;

private:
    bool m_timersEnabled = false;
    bool m_boosterInUse = false;
};
