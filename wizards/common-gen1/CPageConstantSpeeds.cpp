/*
 * Lets two lists, 12.01 and 12.09, decide which of the seven speed edits are usable and which rows
 * are saved. The list handlers keep that decision in m_speedGroup and m_timedModeInUse, and
 * NumbersWritten turns the two into the order SaveParameters writes. Loading must bind the rows
 * before it runs the handlers, since they work from the values the lists show. In a guided run,
 * Next also asks about the PID controller, sets the page that follows and, unless the question is
 * cancelled, rewrites the parameters of external place 2.
 */
#include "CPageConstantSpeeds.h"

#include <vector>

#include <QGridLayout>
#include <QVBoxLayout>

#include "CDialogPIDControllerActivation.h"
#include "CParameterBinding.h"
#include "CSheetWizard.h"
#include "FirstGenerationRules.h"
#include "FirstGenerationPageTables.h"
#include "FirstGenerationTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
const CFirstGenerationPage::Row kSelections[] = {
    {L"1201", Kind::List, 11120, CParameterPage::kLabel},
    {L"1209", Kind::List, 11122, CParameterPage::kLabel},
};
const CFirstGenerationPage::Row kSpeeds[] = {
    {L"1202", Kind::Edit, 11124, CParameterPage::kWholeRow}, {L"1203", Kind::Edit, 11129, CParameterPage::kWholeRow},
    {L"1204", Kind::Edit, 11133, CParameterPage::kWholeRow}, {L"1205", Kind::Edit, 11135, CParameterPage::kWholeRow},
    {L"1206", Kind::Edit, 11136, CParameterPage::kWholeRow}, {L"1207", Kind::Edit, 11137, CParameterPage::kWholeRow},
    {L"1208", Kind::Edit, 11138, CParameterPage::kWholeRow},
};
constexpr int kSpeedCount = 7;
// Speeds written per group, the last first.
const firstgen::Numbers kWrittenSpeeds[] = {
    {},
    {L"1202"},
    {L"1204", L"1203", L"1202"},
    {L"1208", L"1207", L"1206", L"1205", L"1204", L"1203", L"1202"},
};
// The same value the Application page writes to 10.02 for Yes. The two must stay equal, or
// GiveExternalPlace2ToController would no longer recognise the switch and would overwrite its
// commands.
constexpr WORD kPlace2CommandsFromSwitch = 6;
} // namespace

CPageConstantSpeeds::CPageConstantSpeeds() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageConstantSpeeds::Create() { return std::make_unique<CPageConstantSpeeds>(); }

void CPageConstantSpeeds::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    layout->addSpacing(16);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddRows(grid, kSelections);
    // rowCount() is the index just past the selection rows, so this makes an empty row that parts
    // them from the speeds.
    grid->setRowMinimumHeight(grid->rowCount(), 16);
    AddColumnHeads(grid);
    AddRows(grid, kSpeeds);
    // Greyed until a load runs the list handlers, which enable the speeds in use.
    for (const auto& row : kSpeeds) EnableValue(row.number, false);
    layout->addStretch(1);
    OnChosen(L"1201", [this] { OnSelchangeConstSpeedSel(); });
    OnChosen(L"1209", [this] { OnSelchangeTimedModeSel(); });
}

BOOL CPageConstantSpeeds::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    const BOOL result = Bindings().Bind(Tools(), root, note);
    OnSelchangeConstSpeedSel();
    OnSelchangeTimedModeSel();
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

void CPageConstantSpeeds::EnableSpeeds(int count) {
    for (int i = 0; i < kSpeedCount; ++i) EnableValue(kSpeeds[i].number, i < count);
}

void CPageConstantSpeeds::OnSelchangeConstSpeedSel() {
    const int selection = ListValue(L"1201");
    // One flag both enables 12.09 and lets NumbersWritten include it, so a greyed timed mode is
    // not written.
    m_timedModeInUse = selection >= firstgen::kFirstTimedSelection;
    EnableValue(L"1209", m_timedModeInUse);
    // A selection the rules have no entry for leaves the group and the greying as they were.
    if (const auto speeds = firstgen::SpeedsBySelection(selection)) {
        m_speedGroup = speeds->group;
        EnableSpeeds(speeds->enabledSpeeds);
    }
    // The speeds may also depend on 12.09, so the timed mode's rule is applied on top; where it
    // gives nothing, the group set above stands.
    OnSelchangeTimedModeSel();
}

void CPageConstantSpeeds::OnSelchangeTimedModeSel() {
    const int timedMode = ListValue(L"1209");
    const int selection = ListValue(L"1201");
    if (const auto speeds = firstgen::SpeedsByTimedMode(selection, timedMode)) {
        m_speedGroup = speeds->group;
        EnableSpeeds(speeds->enabledSpeeds);
    }
}

// A speed of the group is written from its edit also when the edit is greyed.
std::vector<CString> CPageConstantSpeeds::NumbersWritten() const {
    firstgen::Numbers order{L"1201"};
    if (m_timedModeInUse) order.emplace_back(L"1209");
    // The check keeps the index inside the four lists of kWrittenSpeeds. Group 2 with the timed
    // mode in use gives 12.01, 12.09, 12.04, 12.03, 12.02.
    if (m_speedGroup >= 0 && m_speedGroup <= 3)
        for (const CString& number : kWrittenSpeeds[m_speedGroup]) order.push_back(number);
    return order;
}

BOOL CPageConstantSpeeds::SaveParameters() {
    if (!GetSheet()) return TRUE;
    return SaveRows(Root(), NumbersWritten());
}

// The controller takes its reference as reference 2 at place 2; place 2 keeps
// the switch's commands when the HAND - OFF - AUTO answer set them.
void CPageConstantSpeeds::GiveExternalPlace2ToController() {
    CParameterGroup* root = Root();
    if (!root) return;
    WORD commands = 0xFFFF;
    // 10.02 is written below unless the switch gives place 2 its commands.
    if (!Tools().ReadWordToWrite(root, L"1002", commands) || !(root = Root())) return;
    struct Write {
        const wchar_t* number;
        WORD value;
    };
    // With 10.02 at 6 the switch keeps its commands: only 11.02 = 6 and 11.06 = 19 are written.
    // With another value, such as 2, place 2 gets 10.02 = 1, 11.02 = 7 and 11.06 = 19.
    const std::vector<Write> writes = commands == kPlace2CommandsFromSwitch
                                          ? std::vector<Write>{{L"1102", 6}, {L"1106", 19}}
                                          : std::vector<Write>{{L"1002", 1}, {L"1102", 7}, {L"1106", 19}};
    for (const Write& write : writes) {
        WORD value = write.value;
        Tools().WriteWordByRegister(root, write.number, value);
    }
}

// Asked on every Next of a guided run, before the page is saved; the page's
// fields are checked first, so that a refused one writes nothing, the
// controller's places neither.
void CPageConstantSpeeds::OnNextButton() {
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    if (sheet && GetGuided()) {
        if (!CheckFields()) return;
        // Only a cancelled dialog counts as No; any other result takes the PID path.
        if (CDialogPIDControllerActivation(*sheet).DoModal() == pvn::IDCANCEL) {
            SetNextPage(firstgen::kProtectionsPage);
            sheet->SetPIDControllerActivated(0);
        } else {
            SetNextPage(firstgen::kPIDControlPage);
            sheet->SetPIDControllerActivated(1);
            GiveExternalPlace2ToController();
        }
    }
    // Outside a guided run this is all Next does; inside one, the next page has to be set before
    // it.
    CFirstGenerationPage::OnNextButton();
}
