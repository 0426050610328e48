#pragma once
// The first page of the first-generation wizard: the user chooses the guided run
// through all sections ("Start-Up Assistant") or ticks the sections to go
// through; "Proceed >" links that run and opens its first page. It reads and
// writes no drive parameters. Its ticks last for the whole run, so coming back
// with Back shows the earlier choice.
#include <array>
#include <memory>

#include "CWizardPropertyPage.h"
#include "FirstGenerationTables.h"

class IWizardCheck;
class IWizardField;

class CPageWizard : public CWizardPropertyPage {
public:
    enum : UINT { kTemplate = 127, kProceedButton = 7032, kLeftBitmap = 7025, kRightBitmap = 7026 };
    using Boxes = std::array<IWizardCheck*, firstgen::kStartBoxCount>;

    CPageWizard();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override { return TRUE; }
    BOOL LoadParameters() override { return TRUE; }
    BOOL OnLeavePage() override { return TRUE; }

    // The page's controls: the check boxes in the order of firstgen::kStartBoxes
    // and "Proceed >". The window gives its own; tests give stand-ins.
    void AttachControls(const Boxes& boxes, IWizardField* proceed);

    // The click handlers.
    void OnSectionCheck();
    void OnStartUpAssistant();
    void OnProceed();
    // Enables or greys the section boxes (Option Modules stays as it is).
    void EnableSections(BOOL enable);

    QWidget* CreatePageWindow(QWidget* parent) override;

private:
    IWizardCheck* Assistant() const { return m_boxes[0]; }

    Boxes m_boxes{};
    IWizardField* m_proceed = nullptr;
};
