#pragma once
// The relay and analog outputs page: what each relay output signals (14.01 ...)
// with its on and off delays, and what each analog output carries (15.01 ...)
// with its content range, output range and filter. A relay's delays are offered
// and written only while the relay has a signal. A new analog output content is
// written at once, since it decides the unit and limits of that output's other
// parameters, which are then read again. The numbers of relays and analog
// outputs are the model's.
#include <memory>
#include <vector>

#include "CTablePage.h"

class CPageOutputSignals : public CTablePage {
public:
    enum : UINT { kTemplate = 110 };
    static constexpr int kMaxRelays = 3;
    static constexpr int kMaxAnalogOutputs = 2;

    struct Outputs {
        int relays;
        int analogOutputs;
    };

    // One relay and one analog output unless the model says otherwise.
    explicit CPageOutputSignals(Outputs outputs = Outputs{1, 1});
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;

    // Relay output n (1 ...): its delays follow its signal.
    void OnSelchangeRelayOutput(int relay);
    // Analog output n (1 ...): the new content is written and its rows read again.
    void OnSelchangeAOContent(int output);
    bool RelayDelaysInUse(int relay) const;

    // Parameter numbers of relay output n and of analog output n.
    static CString RelaySignal(int relay);
    static CString RelayOnDelay(int relay);
    static CString RelayOffDelay(int relay);
    static CString AOContent(int output);
    static std::vector<CString> AODependents(int output);

protected:
    void AfterBinding(CParameterGroup* root, CString& note) override;
    void OnSelectionChange(const CString& number) override;

private:
    static std::vector<secondgen::ParameterRow> RowsFor(Outputs outputs);

    Outputs m_outputs;
    std::vector<bool> m_delaysInUse;
};
