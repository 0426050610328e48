/*
 * Shows a group of lists and the critical speed limits, and keeps the limits usable only while
 * 25.01 is on. UpdateCriticalSpeedControls turns the list's value into m_criticalSpeeds, both
 * after loading and on each pick by the user. NumbersWritten reads that flag, so what is greyed
 * and what is saved follow the same choice.
 */
#include "CPageLowNoiseSetup.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
constexpr const wchar_t* kCriticalSpeedSelect = L"2501";
} // namespace

CPageLowNoiseSetup::CPageLowNoiseSetup(firstgen::LowNoiseTable table)
    : CFirstGenerationPage(kTemplate), m_table(std::move(table)) {}

std::unique_ptr<CWizardPropertyPage> CPageLowNoiseSetup::Create() { return std::make_unique<CPageLowNoiseSetup>(); }

void CPageLowNoiseSetup::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    layout->addSpacing(16);
    auto* lists = new QGridLayout;
    layout->addLayout(lists);
    AddColumnHeads(lists, false);
    AddRows(lists, m_table.lists);
    layout->addSpacing(16);
    auto* speeds = new QGridLayout;
    layout->addLayout(speeds);
    AddColumnHeads(speeds);
    AddRows(speeds, m_table.criticalSpeeds);
    // Greyed until the first update has seen 25.01 at 1.
    for (const firstgen::Row& row : m_table.criticalSpeeds) EnableValue(row.number, false);
    layout->addStretch(1);
    OnChosen(kCriticalSpeedSelect, [this] { OnSelchangeCriticalSpeedSelect(); });
}

BOOL CPageLowNoiseSetup::LoadParameters() {
    CaptionNextButton();
    BOOL result = FALSE;
    if (CParameterGroup* root = Root()) {
        CString note;
        result = Bindings().Bind(Tools(), root, note);
        if (!note.IsEmpty()) AppendNote(note);
    }
    // The update stands first in the && so that it runs even when binding failed; the other way
    // round, a failed load would leave the greying from before.
    return UpdateCriticalSpeedControls() && result;
}

void CPageLowNoiseSetup::OnSelchangeCriticalSpeedSelect() { UpdateCriticalSpeedControls(); }

// The bands are on at 1 and off at 0; other values change nothing. The choice
// is set in memory only; it reaches the drive when the page is saved.
BOOL CPageLowNoiseSetup::UpdateCriticalSpeedControls() {
    int selection = 0;
    // The result says whether the list's entry was taken and is returned on its own; the greying
    // goes by the selection alone.
    const BOOL applied = ListValue(kCriticalSpeedSelect, selection);
    if (selection == 0 || selection == 1) {
        m_criticalSpeeds = selection == 1;
        for (const firstgen::Row& row : m_table.criticalSpeeds) EnableValue(row.number, m_criticalSpeeds);
    }
    return applied;
}

BOOL CPageLowNoiseSetup::SaveParameters() {
    if (!GetSheet()) return TRUE;
    return SaveRows(Root(), NumbersWritten());
}

std::vector<CString> CPageLowNoiseSetup::NumbersWritten() const {
    firstgen::Numbers order;
    for (const firstgen::Row& row : m_table.lists) order.emplace_back(row.number);
    // With the bands off, limits typed into the edits earlier stay out of the save.
    if (m_criticalSpeeds)
        for (const firstgen::Row& row : m_table.criticalSpeeds) order.emplace_back(row.number);
    return order;
}
