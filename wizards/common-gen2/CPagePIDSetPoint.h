#pragma once
// The second PID page: where the controller takes its set point from (40.10)
// and, for the internal set point, its value (40.11). A drawing shows the path
// in use: the analog-input branch with the AI settings, the internal branch,
// or the direct path for any other source.
#include <array>
#include <memory>

#include "CTablePage.h"
#include "ValueTextRules.h"

class CPagePIDSetPoint : public CTablePage {
public:
    enum : UINT { kTemplate = 122 };

    CPagePIDSetPoint();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // 40.10, and 40.11 only while the internal set point is in use.
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeSetPointSource();
    void OnEditAIParameters();
    int GetAIMode() const { return m_aiMode; }

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;
    void CreateControls(QWidget* area) override;

private:
    enum Line { kFeedIn, kFeedOut, kAIFirst, kInternalFirst = kAIFirst + 4, kTrunk = kInternalFirst + 4, kLineCount };
    void SwitchLines(int first, int count, bool on);

    bool m_internalInUse = false;
    int m_aiMode = secondgen::kAINone;
    IWizardField* m_aiButton = nullptr;
    std::array<IWizardCheck*, kLineCount> m_lines{};
};
