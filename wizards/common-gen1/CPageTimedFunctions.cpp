/*
 * Edits four time periods, a booster and four sources that all hang on one enabling list, 3601.
 * The lists drive two flags, m_timersEnabled and m_boosterInUse, which are refreshed after loading
 * and on each user choice. The flags decide both which controls are usable and, through
 * NumbersWritten, which parameters a save writes. The booster flag counts only while the timer
 * flag is set.
 */
#include "CPageTimedFunctions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FirstGenerationPageTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
using Row = CFirstGenerationPage::Row;
using firstgen::kLabelOnly;
const Row kTimers{L"3601", Kind::List, 11221, kLabelOnly};
// Each period: start time, start day, stop time, stop day.
const Row kPeriods[4][4] = {
    {{L"3602", Kind::Edit, 11178, kLabelOnly}, {L"3604", Kind::List, 11180, kLabelOnly},
     {L"3603", Kind::Edit, 11181, kLabelOnly}, {L"3605", Kind::List, 11184, kLabelOnly}},
    {{L"3606", Kind::Edit, 11194, kLabelOnly}, {L"3608", Kind::List, 11196, kLabelOnly},
     {L"3607", Kind::Edit, 11198, kLabelOnly}, {L"3609", Kind::List, 11200, kLabelOnly}},
    {{L"3610", Kind::Edit, 11202, kLabelOnly}, {L"3612", Kind::List, 11204, kLabelOnly},
     {L"3611", Kind::Edit, 11206, kLabelOnly}, {L"3613", Kind::List, 11208, kLabelOnly}},
    {{L"3614", Kind::Edit, 11210, kLabelOnly}, {L"3616", Kind::List, 11212, kLabelOnly},
     {L"3615", Kind::Edit, 11214, kLabelOnly}, {L"3617", Kind::List, 11216, kLabelOnly}},
};
const Row kBooster[] = {{L"3622", Kind::List, 11224, kLabelOnly}, {L"3623", Kind::Edit, 11226, kLabelOnly}};
const Row kSources[] = {
    {L"3626", Kind::List, 11228, kLabelOnly},
    {L"3627", Kind::List, 11230, kLabelOnly},
    {L"3628", Kind::List, 11232, kLabelOnly},
    {L"3629", Kind::List, 11234, kLabelOnly},
};
// These repeat the numbers in kBooster, because callbacks and enabling rules address a control by
// its number; change both places together.
constexpr const wchar_t* kBoosterSelect = L"3622";
constexpr const wchar_t* kBoosterTime = L"3623";

// The period and source controls, in the order of writing.
const firstgen::Numbers kPeriodNumbers = {L"3602", L"3603", L"3604", L"3605", L"3606", L"3607", L"3608", L"3609",
                                          L"3610", L"3611", L"3612", L"3613", L"3614", L"3615", L"3616", L"3617"};
// Loading and saving follow these ascending lists, not the display order of kPeriods, where the
// start day 3604 stands before the stop time 3603.
const firstgen::Numbers kSourceNumbers = {L"3626", L"3627", L"3628", L"3629"};
} // namespace

CPageTimedFunctions::CPageTimedFunctions() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageTimedFunctions::Create() { return std::make_unique<CPageTimedFunctions>(); }

// A period's start time and day side by side, its stop time and day below them.
void CPageTimedFunctions::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    auto* timers = new QGridLayout;
    layout->addLayout(timers);
    AddRow(timers, kTimers);
    QGridLayout* periods = AddGroup(layout, "periods");
    for (const auto& period : kPeriods) {
        // Half 0 takes entries 0 and 1 of the period (3602 and 3604 in the first), half 1 takes
        // entries 2 and 3 (3603 and 3605).
        for (int half = 0; half < 2; ++half) {
            auto* pair = new QGridLayout;
            periods->addLayout(pair, periods->rowCount(), 0);
            AddRow(pair, period[2 * half]);
            auto* day = new QGridLayout;
            // Adding the time has already made a new row, so rowCount() - 1 is that same row: if
            // the time went to row 5, the count is now 6 and the day goes to row 5, column 1.
            periods->addLayout(day, periods->rowCount() - 1, 1);
            AddRow(day, period[2 * half + 1]);
        }
    }
    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    bottom->addLayout(left, 1);
    bottom->addLayout(right, 1);
    AddRows(AddGroup(left, "booster"), kBooster);
    left->addStretch(1);
    AddRows(AddGroup(right, "sources"), kSources);
    layout->addStretch(1);
    OnChosen(kTimers.number, [this] { OnSelchangeTimersEnable(); });
    OnChosen(kBoosterSelect, [this] { OnSelchangeBoosterSel(); });
}

BOOL CPageTimedFunctions::LoadParameters() {
    CaptionNextButton();
    BOOL result = FALSE;
    if (CParameterGroup* root = Root()) {
        CString note;
        firstgen::Numbers order{kTimers.number};
        for (const CString& number : kPeriodNumbers) order.push_back(number);
        order.emplace_back(kBoosterSelect);
        order.emplace_back(kBoosterTime);
        for (const CString& number : kSourceNumbers) order.push_back(number);
        result = BindRows(root, note, order);
        if (!note.IsEmpty()) AppendNote(note);
    }
    // Runs even when there is no root, so the controls always agree with what the lists hold. It
    // must come after BindRows, which may change the lists.
    UpdateTimerControls();
    UpdateBoosterControls();
    return result;
}

void CPageTimedFunctions::OnSelchangeTimersEnable() { UpdateTimerControls(); }

void CPageTimedFunctions::OnSelchangeBoosterSel() { UpdateBoosterControls(); }

// Switched off, the booster keeps its flag; switched on, it is derived anew.
void CPageTimedFunctions::UpdateTimerControls() {
    // Value 0 of the list means off; any other value enables the timers.
    m_timersEnabled = ListValue(kTimers.number) != 0;
    for (const auto* numbers : {&kPeriodNumbers, &kSourceNumbers})
        for (const CString& number : *numbers) EnableValue(number, m_timersEnabled);
    EnableValue(kBoosterSelect, m_timersEnabled);
    // The booster time has to be disabled here, since UpdateBoosterControls returns at once while
    // the timers are off.
    if (!m_timersEnabled) {
        EnableValue(kBoosterTime, false);
        return;
    }
    UpdateBoosterControls();
}

// The guard keeps a booster choice from enabling the time edit while the timers are off. Past it,
// the time is usable for any booster value other than 0.
void CPageTimedFunctions::UpdateBoosterControls() {
    if (!m_timersEnabled) return;
    m_boosterInUse = ListValue(kBoosterSelect) != 0;
    EnableValue(kBoosterTime, m_boosterInUse);
}

BOOL CPageTimedFunctions::SaveParameters() {
    if (!GetSheet()) return TRUE;
    return SaveRows(Root(), NumbersWritten());
}

// With the timers off only 3601 is written, and a booster flag left over from before has no
// effect. With them on, 22 numbers are written without a booster (3601, sixteen for the periods,
// 3622, four sources) and 23 with one, 3623 following directly after 3622.
std::vector<CString> CPageTimedFunctions::NumbersWritten() const {
    firstgen::Numbers order{kTimers.number};
    if (m_timersEnabled) {
        for (const CString& number : kPeriodNumbers) order.push_back(number);
        order.emplace_back(kBoosterSelect);
        if (m_boosterInUse) order.emplace_back(kBoosterTime);
        for (const CString& number : kSourceNumbers) order.push_back(number);
    }
    return order;
}
