#pragma once
// The Protections page: current and torque limits, run and start enables, the
// emergency stop, fault functions and automatic resets, each a drive parameter
// shown as the drive defines it; the page binds and writes them in orders of
// its own. In a guided run Back leads to the last PID page, or past the PID
// pages when the user did not take the PID controller.
#include <memory>

#include "CFirstGenerationPage.h"
#include "FirstGenerationPageTables.h"

class CPageProtections : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 123, kAutoresetBitmap = 7045 };

    explicit CPageProtections(firstgen::ProtectionsTable table = firstgen::Protections());
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;

protected:
    void CreateControls(QWidget* area) override;

private:
    const firstgen::ProtectionsTable m_table;
};
