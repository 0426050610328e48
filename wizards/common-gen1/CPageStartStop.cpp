/*
 * Lets the user choose command sources, start and stop functions and ramp times, with 1102
 * deciding which of the two command lists counts. LoadParameters turns 1102 into m_places, and
 * NumbersWritten later uses m_places to leave out the list of an unused place. SaveParameters does
 * not rely on m_places for the Back link but reads 1102 anew after writing.
 */
#include "CPageStartStop.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "FirstGenerationPageTables.h"
#include "FirstGenerationTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
// The order matters: CreateControls splits the table after the fourth row, lists above and edits
// with column heads below.
const CFirstGenerationPage::Row kStartStopRows[] = {
    {L"1001", Kind::List, 7194, CParameterPage::kLabel},     {L"1002", Kind::List, 7196, CParameterPage::kLabel},
    {L"2101", Kind::List, 7203, CParameterPage::kLabel},     {L"2102", Kind::List, 7204, CParameterPage::kLabel},
    {L"2202", Kind::Edit, 11077, CParameterPage::kWholeRow}, {L"2203", Kind::Edit, 11082, CParameterPage::kWholeRow},
};
} // namespace

CPageStartStop::CPageStartStop() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageStartStop::Create() { return std::make_unique<CPageStartStop>(); }

void CPageStartStop::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    layout->addSpacing(24);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddRows(grid, std::span(kStartStopRows).first(4));
    // Gives the row after the last list a height of 16, which leaves a gap above the column heads.
    grid->setRowMinimumHeight(grid->rowCount(), 16);
    AddColumnHeads(grid);
    AddRows(grid, std::span(kStartStopRows).subspan(4));
    layout->addStretch(1);
}

// The note of missing parameters is shown only when 11.02 could be read too.
BOOL CPageStartStop::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    BOOL result = Bindings().Bind(Tools(), root, note);
    if (!(root = Root())) return result;
    WORD places = 0;
    result = Tools().ReadWordByRegister(root, L"1102", places);
    // On this early return m_places keeps its former value, at first kBothPlaces, so both command
    // lists would be written.
    if (!result) return result;
    m_places = places == firstgen::kPlace1Only   ? kOnlyPlace1
               : places == firstgen::kPlace2Only ? kOnlyPlace2
                                                 : kBothPlaces;
    EnableValue(L"1001", m_places != kOnlyPlace2);
    EnableValue(L"1002", m_places != kOnlyPlace1);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// With kOnlyPlace2, for example, the order is 1002, 2101, 2102, 2202, 2203.
std::vector<CString> CPageStartStop::NumbersWritten() const {
    firstgen::Numbers order;
    if (m_places == kOnlyPlace1 || m_places == kBothPlaces) order.emplace_back(L"1001");
    if (m_places == kOnlyPlace2 || m_places == kBothPlaces) order.emplace_back(L"1002");
    for (const wchar_t* number : {L"2101", L"2102", L"2202", L"2203"}) order.emplace_back(number);
    return order;
}

BOOL CPageStartStop::SaveParameters() {
    if (!GetSheet()) return TRUE;
    CParameterGroup* root = Root();
    BOOL result = SaveRows(root, NumbersWritten());
    if (result && GetGuided() && (root = Root())) {
        WORD places = 0;
        result = Tools().ReadWordByRegister(root, L"1102", places);
        // Reference 2 is passed over when only place 1 is in use, so Back must then go to
        // Reference 1.
        if (result)
            SetPreviousPage(places == firstgen::kPlace1Only ? firstgen::kReference1Page : firstgen::kReference2Page);
    }
    return result;
}
