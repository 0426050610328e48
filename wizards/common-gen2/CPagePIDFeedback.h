#pragma once
// The third PID page: how the process feedback is formed (40.14) from up to two
// actual values, each with its input (40.16, 40.17) and scaling (40.18 to
// 40.21), and the feedback multiplier (40.15) for the square-root forms. Only
// what the chosen feedback uses is offered and written; an actual value from an
// analog input offers the AI settings.
#include <memory>

#include "CTablePage.h"
#include "ValueTextRules.h"

class CPagePIDFeedback : public CTablePage {
public:
    enum : UINT { kTemplate = 121, kScalingBitmap = 7040 };

    CPagePIDFeedback();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeFeedbackSel();
    void OnSelchangeAct1Input();
    void OnSelchangeAct2Input();
    void OnEditAct1AIParameters();
    void OnEditAct2AIParameters();

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;

private:
    void EnableActualValue(int value, bool enabled);
    void OpenAISettings(int aiMode);

    int m_feedbackKind = secondgen::kNoActualValue;
    int m_act1AIMode = secondgen::kAINone;
    int m_act2AIMode = secondgen::kAINone;
    IWizardField* m_act1Button = nullptr;
    IWizardField* m_act2Button = nullptr;
};
