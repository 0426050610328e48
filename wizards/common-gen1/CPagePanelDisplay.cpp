#include "CPagePanelDisplay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CWaitCursor.h"
#include "CWizardSheet.h"
#include "FirstGenerationPageTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
using Row = CFirstGenerationPage::Row;
using firstgen::kLabelOnly;
using firstgen::kWhole;
// A signal's rows as the page shows them: source, source range, display form,
// unit, displayed range.
struct Signal {
    const char* captionKey;
    Row rows[7];
};
const Signal kSignals[] = {
    {"signal1",
     {{L"3401", Kind::List, 11185, kLabelOnly}, {L"3402", Kind::Edit, 11186, kWhole},
      {L"3403", Kind::Edit, 11184, kWhole}, {L"3404", Kind::List, 11206, kLabelOnly},
      {L"3405", Kind::List, 11209, kLabelOnly}, {L"3406", Kind::Edit, 11198, kWhole},
      {L"3407", Kind::Edit, 11199, kWhole}}},
    {"signal2",
     {{L"3408", Kind::List, 11324, kLabelOnly}, {L"3409", Kind::Edit, 11316, kWhole},
      {L"3410", Kind::Edit, 11317, kWhole}, {L"3411", Kind::List, 11336, kLabelOnly},
      {L"3412", Kind::List, 11339, kLabelOnly}, {L"3413", Kind::Edit, 11328, kWhole},
      {L"3414", Kind::Edit, 11329, kWhole}}},
    {"signal3",
     {{L"3415", Kind::List, 11350, kLabelOnly}, {L"3416", Kind::Edit, 11342, kWhole},
      {L"3417", Kind::Edit, 11343, kWhole}, {L"3418", Kind::List, 11362, kLabelOnly},
      {L"3419", Kind::List, 11365, kLabelOnly}, {L"3420", Kind::Edit, 11354, kWhole},
      {L"3421", Kind::Edit, 11355, kWhole}}},
};
// Lists first, then edits, each by signal: the order of loading and saving.
const firstgen::Numbers kOrder = {L"3401", L"3404", L"3405", L"3408", L"3411", L"3412", L"3415",
                                  L"3418", L"3419", L"3402", L"3403", L"3406", L"3407", L"3409",
                                  L"3410", L"3413", L"3414", L"3416", L"3417", L"3420", L"3421"};
// What a refresh binds again: the four edits, then display form and unit.
const firstgen::Numbers kRefreshed[] = {
    {L"3402", L"3403", L"3406", L"3407", L"3404", L"3405"},
    {L"3409", L"3410", L"3413", L"3414", L"3411", L"3412"},
    {L"3416", L"3417", L"3420", L"3421", L"3418", L"3419"},
};
} // namespace

CPagePanelDisplay::CPagePanelDisplay() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPagePanelDisplay::Create() { return std::make_unique<CPagePanelDisplay>(); }

// The pictures and signal 3 on the left, signals 1 and 2 on the right.
void CPagePanelDisplay::CreateControls(QWidget* area) {
    auto* layout = new QHBoxLayout(area);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    auto* pictures = new QHBoxLayout;
    left->addLayout(pictures);
    AddPicture(pictures, kDisplayBitmap)->setAlignment(Qt::AlignTop);
    AddPicture(pictures, kScalingBitmap);
    pictures->addStretch(1);
    for (std::size_t signal = 0; signal < std::size(kSignals); ++signal) {
        QGridLayout* grid = AddGroup(signal < 2 ? right : left, kSignals[signal].captionKey);
        grid->setVerticalSpacing(2);
        AddColumnHeads(grid);
        AddRows(grid, kSignals[signal].rows);
        for (const Row& row : kSignals[signal].rows)
            if (row.kind == Kind::List) {
                const CString number(row.number);
                OnChosen(number, [this, signal, number] { OnSelchangeList(signal, number); });
            }
    }
    left->addStretch(1);
    right->addStretch(1);
}

BOOL CPagePanelDisplay::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    const BOOL result = BindRows(root, note, kOrder);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

BOOL CPagePanelDisplay::SaveParameters() {
    if (!GetSheet()) return TRUE;
    return SaveRows(Root(), kOrder);
}

void CPagePanelDisplay::RefreshSignal(std::size_t signal) {
    CParameterGroup* root = Root();
    if (!root) return;
    CString dropped;
    BindRows(root, dropped, kRefreshed[signal]);
}

// The choice is written at once; when it changes the drive's parameter
// structure the drive re-reads it before the signal's rows are read again, and
// every other row is found again by its number when it is used.
void CPagePanelDisplay::OnSelchangeList(std::size_t signal, const CString& number) {
    if (!GetSheet()) return;
    CWaitCursor wait;
    if (Bindings().IsFound(number)) {
        SaveRows(Root(), {number});
        Tools().RefreshIfStructureChanged(GetSheet()->GetTarget());
    }
    RefreshSignal(signal);
}
