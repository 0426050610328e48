#pragma once
// What the two reference pages share: the source of the reference (a list whose
// entry tells which analog inputs it uses, and a button to their settings), its
// scaling, and the drive's speed or frequency limits as the motor control mode
// (99.04) asks. In a guided run each page re-links the run by 11.02, the
// external control places in use, in its own way.
#include <memory>

#include "CFirstGenerationPage.h"
#include "FirstGenerationPageTables.h"

class CPageReference : public CFirstGenerationPage {
public:
    enum : UINT { kBitmap = 7044, kMotorModeUnknownText = 33 };

    CPageReference(UINT templateId, UINT editAIButtonId, firstgen::ReferenceTable table);

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;
    // The motor control mode decides which limit rows are usable: its value
    // alone is read with the page's values.
    std::vector<CString> NumbersReadByRules() const override { return {L"9904"}; }

    // The source changed: the analog inputs it uses and the settings button.
    void OnSelchangeReferenceSelect();
    void OnEditAIParameters();

    int GetAIMode() const { return m_aiMode; }

protected:
    void CreateControls(QWidget* area) override;
    // Re-links the guided run from 11.02 as read from the drive.
    virtual void RouteGuidedRun(WORD places) = 0;

private:
    void ApplyMotorControlMode(CParameterGroup* root, CString& note);
    firstgen::Numbers LimitNumbers(bool frequency) const;

    const UINT m_editAIButtonId;
    const firstgen::ReferenceTable m_table;
    int m_aiMode = 4;
    // Set while the motor control mode is scalar; kept when the mode is unknown.
    bool m_frequencyLimits = false;
    IWizardField* m_editAIButton = nullptr;
};

// External reference 1 (11.03 to 11.05): Next leads past Reference 2 when only
// place 1 is in use.
class CPageReference1 : public CPageReference {
public:
    enum : UINT { kTemplate = 7014, kEditAIButton = 7107 };
    explicit CPageReference1(firstgen::ReferenceTable table = firstgen::Reference1Table());
    static std::unique_ptr<CWizardPropertyPage> Create();

protected:
    void RouteGuidedRun(WORD places) override;
};

// External reference 2 (11.06 to 11.08): Back leads to the page the run came
// from, the Application page when only place 2 is in use; Next to Start/Stop.
class CPageReference2 : public CPageReference {
public:
    enum : UINT { kTemplate = 7015, kEditAIButton = 11090 };
    explicit CPageReference2(firstgen::ReferenceTable table = firstgen::Reference2Table());
    static std::unique_ptr<CWizardPropertyPage> Create();

protected:
    void RouteGuidedRun(WORD places) override;
};
