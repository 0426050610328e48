/*
 * Shows the PID controller's gain, times and scaling beside explanatory pictures, and ties the
 * controller's output to reference 2. The two row tables drive the layout, and the rows they add
 * are what loading binds and saving writes through the shared bindings. Saving then goes on to one
 * parameter that has no row here, 11.06, so the result covers both the rows and that fixed value.
 */
#include "CPagePIDControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CWizardSheet.h"
#include "FirstGenerationPageTables.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
using firstgen::kLabelOnly;
const CFirstGenerationPage::Row kController[] = {
    {L"4001", Kind::Edit, 7094, kLabelOnly},
    {L"4002", Kind::Edit, 7095, kLabelOnly},
    {L"4003", Kind::Edit, 7096, kLabelOnly},
    {L"4004", Kind::Edit, 7097, kLabelOnly},
};
const CFirstGenerationPage::Row kScaling[] = {
    {L"4006", Kind::List, 7087, kLabelOnly},
    {L"4007", Kind::Edit, 7088, kLabelOnly},
    {L"4008", Kind::Edit, 7090, kLabelOnly},
    {L"4009", Kind::Edit, 7092, kLabelOnly},
};
constexpr WORD kControllerOutput = 19;
} // namespace

CPagePIDControl::CPagePIDControl() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPagePIDControl::Create() { return std::make_unique<CPagePIDControl>(); }

void CPagePIDControl::CreateControls(QWidget* area) {
    auto* layout = new QHBoxLayout(area);
    auto* pictures = new QGridLayout;
    layout->addLayout(pictures);
    // Places count row by row in a grid two wide: 0 and 1 give (0,0) and (0,1), 2 and 3 give (1,0)
    // and (1,1).
    int place = 0;
    for (const auto& [bitmap, caption] : {std::pair{kUnitScaleBitmap, "unitScale"}, {kZeroToHundredBitmap, "values"},
                                         {kDerivationBitmap, "derivation"}, {kIntegrationBitmap, "integration"}}) {
        auto* column = new QVBoxLayout;
        pictures->addLayout(column, place / 2, place % 2);
        column->addWidget(AddText(area, caption));
        AddPicture(column, bitmap);
        column->addStretch(1);
        ++place;
    }
    // Row 2 holds no picture; it takes the spare height so that the pictures stay together at the
    // top.
    pictures->setRowStretch(2, 1);
    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    AddPicture(right, kLoopBitmap)->setAlignment(Qt::AlignHCenter);
    QGridLayout* controller = AddGroup(right, "controller");
    AddRows(controller, kController);
    QGridLayout* scaling = AddGroup(right, "scaling");
    AddRows(scaling, kScaling);
    right->addStretch(1);
}

BOOL CPagePIDControl::LoadParameters() {
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    // The note is shown even when binding fails, since it is tested apart from the result.
    const BOOL result = Bindings().Bind(Tools(), root, note);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// Reference 2 is set to the PID controller's output on every save; a refusal
// of the drive is told as a row's is, and keeps the page.
BOOL CPagePIDControl::SaveParameters() {
    if (!GetSheet()) return TRUE;
    // A failed row save does not stop the write of 11.06 below; it only makes the result FALSE. A
    // drive without 11.06 skips that write and does not fail the page.
    BOOL result = Bindings().Save(Tools(), Root());
    if (CParameter* reference2 = CParameterBinding::FindParameter(Root(), L"1106"))
        if (!Tools().WriteFixedValue(reference2, kControllerOutput)) result = FALSE;
    return result;
}
