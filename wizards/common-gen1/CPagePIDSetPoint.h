#pragma once
// PID Control 2/3: where the PID controller takes its set point from (40.10)
// and, for the internal set point, its value (40.11). An analog input source
// offers its settings. A drawing of the signal paths shows the branch in use.
#include <memory>
#include <vector>

#include "CFirstGenerationPage.h"

class CSignalPathView;

class CPagePIDSetPoint : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 122, kEditAIButton = 7107 };

    CPagePIDSetPoint();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // Never the last page of a run: the Next button keeps its caption.
    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeSetPointSource();
    void OnEditAIParameters();

    int GetAIMode() const { return m_aiMode; }

protected:
    void CreateControls(QWidget* area) override;

private:
    enum Branch { kFeed, kAnalogInput, kInternal, kDirect, kBranchCount };
    void ShowBranches(bool analog, bool internal, bool direct);

    bool m_internal = false;
    int m_aiMode = 4;
    IWizardField* m_editAIButton = nullptr;
    CSignalPathView* m_path = nullptr;
    std::vector<int> m_lines[kBranchCount];
};
