#include "CPageOutputSignalsAO.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CWaitCursor.h"
#include "CWizardSheet.h"
#include "FirstGenerationPageTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
using Row = CFirstGenerationPage::Row;
using firstgen::kWhole;
struct Output {
    const char* captionKey;
    Row content;
    Row scaling[5];
};
const Output kOutputs[] = {
    {"output1",
     {L"1501", Kind::List, 7305, CParameterPage::kLabel},
     {{L"1502", Kind::Edit, 7306, kWhole},
      {L"1503", Kind::Edit, 7307, kWhole},
      {L"1504", Kind::Edit, 7308, kWhole},
      {L"1505", Kind::Edit, 7309, kWhole},
      {L"1506", Kind::Edit, 7310, kWhole}}},
    {"output2",
     {L"1507", Kind::List, 7311, CParameterPage::kLabel},
     {{L"1508", Kind::Edit, 7332, kWhole},
      {L"1509", Kind::Edit, 7333, kWhole},
      {L"1510", Kind::Edit, 7334, kWhole},
      {L"1511", Kind::Edit, 7335, kWhole},
      {L"1512", Kind::Edit, 7336, kWhole}}},
};
} // namespace

CPageOutputSignalsAO::CPageOutputSignalsAO() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageOutputSignalsAO::Create() { return std::make_unique<CPageOutputSignalsAO>(); }

// The rows are registered in the order of loading and saving: content, scaling,
// for one output and then the other.
void CPageOutputSignalsAO::CreateControls(QWidget* area) {
    QVBoxLayout* column = AddPicturesAndColumn(area, {kScalingBitmap, kFilterBitmap});
    for (std::size_t output = 0; output < std::size(kOutputs); ++output) {
        QGridLayout* grid = AddGroup(column, kOutputs[output].captionKey);
        AddRow(grid, kOutputs[output].content);
        AddColumnHeads(grid);
        AddRows(grid, kOutputs[output].scaling);
        OnChosen(kOutputs[output].content.number, [this, output] { OnSelchangeContent(output); });
    }
    column->addStretch(1);
}

// The content is written at once. When it changes the drive's parameter
// structure, the drive re-reads it first, and the output's scaling is read from
// the new tree; every other row is found again by its number when it is used,
// so nothing of the old tree is kept. Lines about missing rows are not shown.
void CPageOutputSignalsAO::OnSelchangeContent(std::size_t output) {
    if (!GetSheet()) return;
    CWaitCursor wait;
    const Output& chosen = kOutputs[output];
    if (Bindings().IsFound(chosen.content.number)) {
        SaveRows(Root(), {chosen.content.number});
        Tools().RefreshIfStructureChanged(GetSheet()->GetTarget());
    }
    CParameterGroup* root = Root();
    if (!root) return;
    firstgen::Numbers scaling;
    for (const Row& row : chosen.scaling) scaling.emplace_back(row.number);
    CString dropped;
    BindRows(root, dropped, scaling);
}
