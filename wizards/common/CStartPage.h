#pragma once
// The first page of a generation's wizard: the user chooses the guided run
// ("Start-Up Assistant") or ticks the sections to go through; "Proceed >" links
// that run on the sheet and opens its first page. It reads and writes no drive
// parameters. Its check boxes come from a table; the generations differ in when
// "Proceed >" is usable (OnStartUpAssistant, OnSectionCheck) and in the spacing
// of the page; their sheets link the run (IRunLinking).
#include <memory>
#include <span>
#include <vector>

#include "CWizardPropertyPage.h"

class IWizardCheck;
class IWizardField;

// A check box of the start page, top to bottom.
struct StartPageBox {
    UINT controlId;
    const char* objectName;
    WORD sectionId;   // 0: the guided run
    bool usable;      // false: disabled in the layout and never enabled
};

class CStartPage : public CWizardPropertyPage {
public:
    enum : UINT { kTemplate = 127, kProceedButton = 7032, kLeftBitmap = 7025, kRightBitmap = 7026 };

    // How roomy the page is laid out.
    struct Look {
        int headingGrowth;   // points the heading's font is larger than the page's
        int gap;             // room above the section boxes' caption
        int sectionIndent;   // how far the section boxes stand in from the guided run's
        bool ownMargins;     // 16/16/16/12 round the page, 20 between pictures and boxes
    };

    BOOL SaveParameters() override { return TRUE; }
    BOOL LoadParameters() override { return TRUE; }
    BOOL OnLeavePage() override { return TRUE; }

    // The page's controls: one check box per row of the table and "Proceed >".
    // The window gives its own; tests give stand-ins.
    void AttachControls(std::vector<IWizardCheck*> boxes, IWizardField* proceed);

    // The click handlers.
    virtual void OnStartUpAssistant() = 0;
    virtual void OnSectionCheck() = 0;
    void OnProceed();
    // Enables or greys the section boxes; a box that is never usable stays grey.
    void EnableSectionBoxes(BOOL enable);

    QWidget* CreatePageWindow(QWidget* parent) override;

protected:
    CStartPage(std::span<const StartPageBox> boxes, const Look& look);

    IWizardCheck* Assistant() const { return m_checks.empty() ? nullptr : m_checks.front(); }
    // Whether any box from the index on is ticked (0: the guided run's included).
    bool AnyTicked(std::size_t from) const;
    void EnableProceed(bool enable);

private:
    std::span<const StartPageBox> m_boxes;
    Look m_look;
    std::vector<IWizardCheck*> m_checks;
    IWizardField* m_proceed = nullptr;
};
