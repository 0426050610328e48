#pragma once
// The transistor output page: the output works as a digital output (18.05 with
// on and off delays 18.06, 18.07) or as a frequency output (18.08 with content
// range, frequency range and filter 18.09 to 18.13), by the position of the
// chosen mode (18.04): the first entry is the digital output, any other, or
// none, the frequency output. Only the group in use is offered and written. A
// new frequency output content is written at once and its rows read again.
#include <memory>

#include "CTablePage.h"

class CPageOutputSignals2 : public CTablePage {
public:
    enum : UINT { kTemplate = 7048 };

    CPageOutputSignals2();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    void OnSelchangeTransistorMode();
    void OnSelchangeFOContent();

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;

private:
    bool m_digitalOutput = false;
    bool m_frequencyOutput = false;
};
