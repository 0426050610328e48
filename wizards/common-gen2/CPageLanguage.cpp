#include "CPageLanguage.h"

#include <QVBoxLayout>
#include <QLabel>

#include "CSheetWizard.h"
#include "CWizardApp.h"
#include "CWizardStringTable.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace {
const CString kLanguage = L"9901";
}

std::vector<secondgen::ParameterRow> CPageLanguage::Rows() {
    return {{kLanguage, secondgen::Control::List, secondgen::kLabelOnly, 7063}};
}

CPageLanguage::CPageLanguage(std::vector<secondgen::ParameterRow> rows, std::vector<secondgen::Frame> frames)
    : CTablePage(kTemplate, std::move(rows), std::move(frames)) {}

BOOL CPageLanguage::SaveParameters() { return SaveRow(kLanguage); }

std::unique_ptr<CWizardPropertyPage> CPageLanguage::Create() { return std::make_unique<CPageLanguage>(); }

void CPageLanguage::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) {
    QVBoxLayout* column = columns.front();
    auto* instruction = new QLabel(ToQString(TemplateText("instruction")), area);
    instruction->setObjectName("instruction");
    column->insertWidget(0, instruction);
}

void CPageLanguage::OnSelectionChange(const CString& number) {
    if (number == kLanguage) OnSelchangeLanguage();
}

void CPageLanguage::OnSelchangeLanguage() {
    CWizardSheet* sheet = GetSheet();
    if (!sheet) return;
    const int answer = sheet->Prompt().Show(sheet->Texts().LoadString(secondgen::kLanguageQuestion), sheet->App().GetName(),
                                            pvn::MB_YESNO | pvn::MB_ICONQUESTION, GetPageWindow());
    // Not confirmed: the choice stays in the list and is written on leaving.
    if (answer != pvn::IDYES) return;
    // The page is read again: it takes no input until then.
    const IPageHost::InputHold hold(sheet);
    if (!SaveParameters()) return;
    // On the run's last page nothing follows that needs the drive's texts: the
    // run ends, and the program identifies the drive anew, once, in its new
    // language (not the wizard first and the program after it).
    if (IsLastPage()) {
        sheet->App().LeaveReidentificationToProgram();
        sheet->EndWizard(WIZ_END_FINISH);
        return;
    }
    if (sheet->App().ReidentifyDrive(sheet->GetTarget()))
        LoadParameters();
    else
        sheet->EndWizard(WIZ_END_CANCEL);
}
