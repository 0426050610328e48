#include "CPageLanguage.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CWizardApp.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"

namespace {
const CFirstGenerationPage::Row kLanguage{L"9901", CFirstGenerationPage::Kind::List, 7063, CParameterPage::kLabel};
} // namespace

CPageLanguage::CPageLanguage() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageLanguage::Create() { return std::make_unique<CPageLanguage>(); }

void CPageLanguage::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    QLabel* heading = AddText(area, "heading");
    heading->setAlignment(Qt::AlignHCenter);
    layout->addSpacing(40);
    layout->addWidget(heading);
    layout->addSpacing(24);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddRow(grid, kLanguage);
    layout->addStretch(1);
    OnChosen(kLanguage.number, [this] { OnSelchangeLanguage(); });
}

// Any answer but Yes keeps the new entry for the page's next save, without
// re-identification. A failed re-identification leaves no drive to go on with.
void CPageLanguage::OnSelchangeLanguage() {
    CWizardSheet* sheet = GetSheet();
    if (!sheet || !Ask(sheet->Texts().LoadString(kReloadQuestionText))) return;
    // The page is read again: it takes no input until then.
    const IPageHost::InputHold hold(sheet);
    if (!SaveParameters()) return;
    if (!sheet->App().ReidentifyDrive(sheet->GetTarget())) {
        sheet->EndWizard(WIZ_END_CANCEL);
        return;
    }
    LoadParameters();
}
