/*
 * Reduces the text of 1102 to one value, m_places, and applies the same two tests to it when
 * enabling the command sources and when listing what is written. The two must stay alike, or a
 * grey source could be written or an offered one left out.
 */
#include "CPageStartStop.h"

using secondgen::Control;
using secondgen::kLabelOnly;

namespace {
enum : int { kExternalControl, kFunctions };
const CString kSelection = L"1102";
const CString kExt1Commands = L"1001";
const CString kExt2Commands = L"1002";
} // namespace

CPageStartStop::CPageStartStop()
    : CTablePage(kTemplate,
                 {
                     {kSelection, Control::List, kLabelOnly, 7193, kExternalControl},
                     {kExt1Commands, Control::List, kLabelOnly, 7194, kExternalControl},
                     {kExt2Commands, Control::List, kLabelOnly, 7196, kExternalControl},
                     {L"1003", Control::List, kLabelOnly, 7202, kFunctions},
                     {L"2101", Control::List, kLabelOnly, 7203, kFunctions},
                     {L"2102", Control::List, kLabelOnly, 7204, kFunctions},
                     {L"1601", Control::List, kLabelOnly, 7205, kFunctions},
                 },
                 {{"externalControl"}, {}}) {}

std::unique_ptr<CWizardPropertyPage> CPageStartStop::Create() { return std::make_unique<CPageStartStop>(); }

// m_places starts as kNoPlace, which would leave out both command sources, so the bound text is
// classified at once.
void CPageStartStop::AfterBinding(CParameterGroup*, CString&) { OnSelchangeExtSelection(); }

void CPageStartStop::OnSelectionChange(const CString& number) {
    if (number == kSelection) OnSelchangeExtSelection();
}

// kBothPlaces satisfies both tests; kNoPlace satisfies neither and greys both sources.
void CPageStartStop::OnSelchangeExtSelection() {
    m_places = secondgen::ControlPlacesOf(TextOf(kSelection));
    Enable(Value(kExt1Commands), m_places == secondgen::kPlace1 || m_places == secondgen::kBothPlaces);
    Enable(Value(kExt2Commands), m_places == secondgen::kPlace2 || m_places == secondgen::kBothPlaces);
}

// For kPlace2 the result is 1102, 1002, 1003, 2101, 2102, 1601; the last four do not depend on the
// choice.
std::vector<CString> CPageStartStop::NumbersWritten() const {
    std::vector<CString> order{kSelection};
    if (m_places == secondgen::kPlace1 || m_places == secondgen::kBothPlaces) order.push_back(kExt1Commands);
    if (m_places == secondgen::kPlace2 || m_places == secondgen::kBothPlaces) order.push_back(kExt2Commands);
    order.insert(order.end(), {L"1003", L"2101", L"2102", L"1601"});
    return order;
}

BOOL CPageStartStop::SaveParameters() { return SaveRowsWritten(); }
