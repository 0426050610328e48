/*
 * Builds the rows for the model's relay and analog outputs from their numbers and keeps one flag
 * per relay telling whether its delays are in use. The flags are set after binding and again on a
 * new relay signal; the greying of the delay rows and the list of rows to save both follow them. A
 * new analog output content takes another path and goes through WriteAndRebind straight away
 * instead of waiting for the save. Outputs count from 1, the tables and flags from 0.
 */
#include "CPageOutputSignals.h"

#include <algorithm>

#include "ValueTextRules.h"

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
// Positions in the list FramesFor returns, so both must keep the same order.
enum : int { kRelayFrame, kAnalogFrame };

// The label ids of each output's rows in the page's layout.
struct RelayLabels {
    UINT signal, onDelay, offDelay;
};
constexpr RelayLabels kRelayLabels[CPageOutputSignals::kMaxRelays] = {
    {7273, 7272, 7288}, {7283, 7289, 7293}, {7284, 7297, 7301}};
// For each output the content's label comes first, then those of its five dependents in number
// order; RowsFor relies on this with labels[i + 1].
constexpr UINT kAOLabels[CPageOutputSignals::kMaxAnalogOutputs][6] = {
    {7305, 7306, 7307, 7308, 7309, 7310}, {7311, 7332, 7333, 7334, 7335, 7336}};

CString Number(int value) { return CString::FormatC(L"%d", value); }

// One relay and one analog output stand one under the other; more of them
// would not fit the page's height, so the analog outputs get a column of their own.
std::vector<secondgen::Frame> FramesFor(CPageOutputSignals::Outputs outputs) {
    // The counts arrive here unclamped, which makes no difference: both maxima are above 1, so
    // clamping cannot change the outcome of either test.
    const bool twoColumns = outputs.relays > 1 || outputs.analogOutputs > 1;
    return {{"relayOutputs", 0}, {"analogOutputs", twoColumns ? 1 : 0}};
}
} // namespace

CString CPageOutputSignals::RelaySignal(int relay) { return Number(1400 + relay); }
// On and off delays alternate, two numbers per relay: relay 1 has 1404 and 1405, relay 3 has 1408
// and 1409.
CString CPageOutputSignals::RelayOnDelay(int relay) { return Number(1404 + 2 * (relay - 1)); }
CString CPageOutputSignals::RelayOffDelay(int relay) { return Number(1405 + 2 * (relay - 1)); }
// Each analog output has a block of six numbers, content first: output 1 starts at 1501, output 2
// at 1507 with the dependents 1508 to 1512.
CString CPageOutputSignals::AOContent(int output) { return Number(1501 + 6 * (output - 1)); }

std::vector<CString> CPageOutputSignals::AODependents(int output) {
    std::vector<CString> numbers;
    for (int i = 1; i <= 5; ++i) numbers.push_back(Number(1501 + 6 * (output - 1) + i));
    return numbers;
}

std::vector<secondgen::ParameterRow> CPageOutputSignals::RowsFor(Outputs outputs) {
    std::vector<secondgen::ParameterRow> rows;
    for (int relay = 1; relay <= outputs.relays; ++relay)
        rows.push_back({RelaySignal(relay), Control::List, kLabelOnly, kRelayLabels[relay - 1].signal, kRelayFrame});
    // A loop of its own puts the signals of all relays before the first delay: two relays give
    // 1401, 1402, 1404, 1405, 1406, 1407.
    for (int relay = 1; relay <= outputs.relays; ++relay) {
        const RelayLabels& labels = kRelayLabels[relay - 1];
        rows.push_back({RelayOnDelay(relay), Control::Edit, kLabelUnitLimits, labels.onDelay, kRelayFrame});
        rows.push_back({RelayOffDelay(relay), Control::Edit, kLabelUnitLimits, labels.offDelay, kRelayFrame});
    }
    for (int output = 1; output <= outputs.analogOutputs; ++output) {
        const UINT* labels = kAOLabels[output - 1];
        rows.push_back({AOContent(output), Control::List, kLabelOnly, labels[0], kAnalogFrame});
        const std::vector<CString> dependents = AODependents(output);
        for (std::size_t i = 0; i < dependents.size(); ++i)
            rows.push_back({dependents[i], Control::Edit, kLabelUnitLimits, labels[i + 1], kAnalogFrame});
    }
    return rows;
}

// RowsFor indexes the label tables without a check, so the counts are clamped to the table sizes
// first. m_outputs must stay declared before m_delaysInUse, which takes its size from it.
CPageOutputSignals::CPageOutputSignals(Outputs outputs)
    : CTablePage(kTemplate,
                 RowsFor({std::clamp(outputs.relays, 0, kMaxRelays),
                          std::clamp(outputs.analogOutputs, 0, kMaxAnalogOutputs)}),
                 FramesFor(outputs)),
      m_outputs{std::clamp(outputs.relays, 0, kMaxRelays), std::clamp(outputs.analogOutputs, 0, kMaxAnalogOutputs)},
      m_delaysInUse(static_cast<std::size_t>(m_outputs.relays), false) {}

std::unique_ptr<CWizardPropertyPage> CPageOutputSignals::Create() { return std::make_unique<CPageOutputSignals>(); }

bool CPageOutputSignals::RelayDelaysInUse(int relay) const {
    return relay >= 1 && relay <= m_outputs.relays && m_delaysInUse[static_cast<std::size_t>(relay - 1)];
}

void CPageOutputSignals::AfterBinding(CParameterGroup*, CString&) {
    // Only the relays are brought up to date here; calling OnSelchangeAOContent as well would
    // write the content merely because the page was loaded.
    for (int relay = 1; relay <= m_outputs.relays; ++relay) OnSelchangeRelayOutput(relay);
}

void CPageOutputSignals::OnSelectionChange(const CString& number) {
    for (int relay = 1; relay <= m_outputs.relays; ++relay)
        if (number == RelaySignal(relay)) OnSelchangeRelayOutput(relay);
    for (int output = 1; output <= m_outputs.analogOutputs; ++output)
        if (number == AOContent(output)) OnSelchangeAOContent(output);
}

void CPageOutputSignals::OnSelchangeRelayOutput(int relay) {
    if (relay < 1 || relay > m_outputs.relays) return;
    const CString signal = RelaySignal(relay);
    // The iterator reaches the stored flag itself: its old value goes into the rule and the result
    // replaces it. The call needs its secondgen qualifier, since the member of the same name hides
    // that function.
    auto inUse = m_delaysInUse.begin() + (relay - 1);
    *inUse = secondgen::RelayDelaysInUse(TextOf(signal), IsFound(signal), *inUse);
    for (const CString& delay : {RelayOnDelay(relay), RelayOffDelay(relay)}) {
        Enable(Label(delay), *inUse);
        Enable(Value(delay), *inUse);
    }
}

void CPageOutputSignals::OnSelchangeAOContent(int output) {
    if (output < 1 || output > m_outputs.analogOutputs) return;
    const std::vector<CString> dependents = AODependents(output);
    WriteAndRebind(AOContent(output), dependents);
}

std::vector<CString> CPageOutputSignals::NumbersWritten() const {
    std::vector<CString> order;
    for (int relay = 1; relay <= m_outputs.relays; ++relay) {
        order.push_back(RelaySignal(relay));
        // Uses the flag last set by OnSelchangeRelayOutput. Here a relay's delays directly follow
        // its signal, unlike the order of the rows on the page.
        if (RelayDelaysInUse(relay)) {
            order.push_back(RelayOnDelay(relay));
            order.push_back(RelayOffDelay(relay));
        }
    }
    for (int output = 1; output <= m_outputs.analogOutputs; ++output) {
        order.push_back(AOContent(output));
        for (const CString& number : AODependents(output)) order.push_back(number);
    }
    return order;
}

BOOL CPageOutputSignals::SaveParameters() { return SaveRowsWritten(); }
