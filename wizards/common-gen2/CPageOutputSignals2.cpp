/*
 * Offers two groups of rows for one transistor output and lets the position of the chosen mode
 * decide which is in use. The mode handler turns that position into two opposite flags, greys the
 * group not in use, and NumbersWritten later reads the same flags to pick the rows to save. The
 * handler therefore has to run once after binding, before a save. A new frequency content does not
 * wait for the save but is written through WriteAndRebind.
 */
#include "CPageOutputSignals2.h"

#include "IWizardField.h"

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
enum : int { kModeFrame, kDigitalFrame, kFrequencyFrame };

const CString kMode = L"1804";
const CString kSignal = L"1805";
const CString kContent = L"1808";
const CString kDigitalRows[] = {L"1805", L"1806", L"1807"};
const CString kFrequencyRows[] = {L"1808", L"1809", L"1810", L"1811", L"1812", L"1813"};
// Leaves out 18.08 itself: that is the value written, and these are the rows read again after it.
const CString kContentDependents[] = {L"1809", L"1810", L"1811", L"1812", L"1813"};

// The position of the list's shown entry; -1 when it shows none.
int ShownPosition(const IWizardChoice* list) {
    // A missing list, an empty text and a text that matches no entry all give -1; of equal entries
    // the first one counts.
    if (!list) return -1;
    const CString shown = list->GetText();
    if (shown.IsEmpty()) return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetEntry(i) == shown) return i;
    return -1;
}
} // namespace

CPageOutputSignals2::CPageOutputSignals2()
    : CTablePage(kTemplate,
                 {
                     {kMode, Control::List, kLabelOnly, 7274, kModeFrame},
                     {kSignal, Control::List, kLabelOnly, 7371, kDigitalFrame},
                     {L"1806", Control::Edit, kLabelUnitLimits, 7372, kDigitalFrame},
                     {L"1807", Control::Edit, kLabelUnitLimits, 7373, kDigitalFrame},
                     {kContent, Control::List, kLabelOnly, 7383, kFrequencyFrame},
                     {L"1809", Control::Edit, kLabelUnitLimits, 7385, kFrequencyFrame},
                     {L"1810", Control::Edit, kLabelUnitLimits, 7390, kFrequencyFrame},
                     {L"1811", Control::Edit, kLabelUnitLimits, 7395, kFrequencyFrame},
                     {L"1812", Control::Edit, kLabelUnitLimits, 7400, kFrequencyFrame},
                     {L"1813", Control::Edit, kLabelUnitLimits, 7405, kFrequencyFrame},
                 },
                 {{}, {"7410"}, {"7411"}}) {}

std::unique_ptr<CWizardPropertyPage> CPageOutputSignals2::Create() { return std::make_unique<CPageOutputSignals2>(); }

// Until this has run both flags are false and NumbersWritten would return the mode alone. The
// content handler is not called, as it would write to the drive on loading.
void CPageOutputSignals2::AfterBinding(CParameterGroup*, CString&) { OnSelchangeTransistorMode(); }

void CPageOutputSignals2::OnSelectionChange(const CString& number) {
    // A new mode only changes what is enabled; 18.04 itself is written with the other rows on
    // saving.
    if (number == kMode) OnSelchangeTransistorMode();
    if (number == kContent) OnSelchangeFOContent();
}

// The labels and values of each group follow the mode; units and limits keep their state.
void CPageOutputSignals2::OnSelchangeTransistorMode() {
    // Compares with the position, not the text, so the test does not depend on the language of the
    // entries. With no entry shown the position is -1 and the frequency group is used.
    m_digitalOutput = ShownPosition(List(kMode)) == 0;
    m_frequencyOutput = !m_digitalOutput;
    for (const CString& number : kDigitalRows) {
        Enable(Label(number), m_digitalOutput);
        Enable(Value(number), m_digitalOutput);
    }
    for (const CString& number : kFrequencyRows) {
        Enable(Label(number), m_frequencyOutput);
        Enable(Value(number), m_frequencyOutput);
    }
}

void CPageOutputSignals2::OnSelchangeFOContent() { WriteAndRebind(kContent, kContentDependents); }

std::vector<CString> CPageOutputSignals2::NumbersWritten() const {
    // The mode goes first, then one group: digital gives 1804 to 1807, frequency gives 1804 and
    // then 1808 to 1813.
    std::vector<CString> order{kMode};
    if (m_digitalOutput)
        for (const CString& number : kDigitalRows) order.push_back(number);
    if (m_frequencyOutput)
        for (const CString& number : kFrequencyRows) order.push_back(number);
    return order;
}

BOOL CPageOutputSignals2::SaveParameters() { return SaveRowsWritten(); }
