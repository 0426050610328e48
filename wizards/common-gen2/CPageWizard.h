#pragma once
// The first page of the second-generation wizard: the user chooses the guided
// run ("Start-Up Assistant") or ticks the sections to go through; "Proceed >"
// links that run and opens its first page. It reads and writes no drive
// parameters. Its check boxes come from a table (the model's sections).
#include <memory>
#include <span>
#include <vector>

#include "CWizardPropertyPage.h"
#include "SecondGenerationTables.h"

class IWizardCheck;
class IWizardField;

class CPageWizard : public CWizardPropertyPage {
public:
    enum : UINT { kTemplate = 127, kProceedButton = 7032, kLeftBitmap = 7025, kRightBitmap = 7026 };

    // The boxes top to bottom; the first is the guided run's.
    explicit CPageWizard(std::span<const secondgen::StartBox> boxes = secondgen::kStartBoxes);
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override { return TRUE; }
    BOOL LoadParameters() override { return TRUE; }
    BOOL OnLeavePage() override { return TRUE; }

    // The page's controls: one check box per row of the table and "Proceed >".
    // The window gives its own; tests give stand-ins.
    void AttachControls(std::vector<IWizardCheck*> boxes, IWizardField* proceed);

    // The click handlers.
    void OnStartUpAssistant();
    void OnSectionCheck();
    void OnProceed();
    // Enables or greys the section boxes; a box that is never usable stays grey.
    void EnableSectionBoxes(BOOL enable);

    QWidget* CreatePageWindow(QWidget* parent) override;

private:
    IWizardCheck* Assistant() const { return m_checks.empty() ? nullptr : m_checks.front(); }

    std::span<const secondgen::StartBox> m_boxes;
    std::vector<IWizardCheck*> m_checks;
    IWizardField* m_proceed = nullptr;
};
