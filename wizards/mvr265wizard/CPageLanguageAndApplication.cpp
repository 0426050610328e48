#include "CPageLanguageAndApplication.h"

#include <QLabel>
#include <QGridLayout>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CSheetWizard.h"
#include "SecondGenerationTables.h"
#include "WizardQt.h"

namespace {
const CString kLanguage = L"9901";
const CString kMacro = L"9902";
enum Frames { kLanguageFrame, kMacroFrame };
} // namespace

std::vector<secondgen::ParameterRow> CPageLanguageAndApplication::Rows() {
    std::vector<secondgen::ParameterRow> rows = CPageLanguage::Rows();
    rows.front().control = secondgen::Control::SortedList;   // the languages alphabetically
    rows.push_back({kMacro, secondgen::Control::List, secondgen::kLabelOnly, 7064, kMacroFrame});
    return rows;
}

CPageLanguageAndApplication::CPageLanguageAndApplication() : CPageLanguage(Rows(), {{}, {}}) {
    // Until a run over chosen sections says otherwise, the macro routes the run.
    SetGuided(1);
}

std::unique_ptr<CWizardPropertyPage> CPageLanguageAndApplication::Create() {
    return std::make_unique<CPageLanguageAndApplication>();
}

// The macro's instruction stands above its row, where the layout has one.
void CPageLanguageAndApplication::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) {
    CPageLanguage::CreateExtras(area, columns);
    const CString text = TemplateText("macroInstruction");
    QGridLayout* grid = FrameGrid(kMacroFrame);
    if (text.IsEmpty() || !grid) return;
    QVBoxLayout* column = columns.front();
    auto* instruction = new QLabel(ToQString(text), area);
    instruction->setObjectName("macroInstruction");
    column->insertSpacing(column->indexOf(grid->parentWidget()), 12);
    column->insertWidget(column->indexOf(grid->parentWidget()), instruction);
}

CParameter* CPageLanguageAndApplication::MacroParameter() const {
    return m_macroBound && IsFound(kMacro) ? CParameterBinding::FindParameter(Root(), kMacro) : nullptr;
}

// A language that could not be read leaves the macro unbound for this load; so
// does a macro that could not be read, whose list then shows no choice.
BOOL CPageLanguageAndApplication::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    BOOL result = BindRow(root, kLanguage, note);
    m_macroBound = false;
    if (result) {
        result = BindRow(root, kMacro, note);
        m_macroBound = result != FALSE;
    }
    TakeShownMacro();
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// What a load shows is the drive's macro: it is taken as the macro in force and
// routes the run; a load never writes.
void CPageLanguageAndApplication::TakeShownMacro() {
    CParameter* macro = MacroParameter();
    if (!macro || !GetSheet()) return;
    m_macroInForce = macro->GetValueListIndex(TextOf(kMacro));
    UpdateApplicationBranch(m_macroInForce);
}

void CPageLanguageAndApplication::OnSelectionChange(const CString& number) {
    if (number == kMacro)
        OnSelchangeMacro();
    else
        CPageLanguage::OnSelectionChange(number);
}

// The macro is written through the page's tools, so a refusal is shown and a
// change of the drive's parameter structure is read in at once; the route
// follows only a macro the drive took. After a refusal the page is read again
// and the list shows the drive's macro.
void CPageLanguageAndApplication::OnSelchangeMacro() {
    CParameter* macro = MacroParameter();
    CWizardSheet* sheet = GetSheet();
    if (!macro || !sheet) return;
    const int value = macro->GetValueListIndex(TextOf(kMacro));
    if (value == m_macroInForce) return;
    if (SaveRow(kMacro)) {
        m_macroInForce = value;
        UpdateApplicationBranch(value);
        sheet->Tools().RefreshIfStructureChanged(sheet->GetTarget());
    } else {
        // What the page reads again is the drive's macro, not a new choice.
        LoadParameters();
        ShowNote();
    }
}

void CPageLanguageAndApplication::UpdateApplicationBranch(int macro) {
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    if (sheet && MacroParameter() && GetGuided()) sheet->SetApplicationBranch(secondgen::BranchKindOfMacro(macro));
}

void CPageLanguageAndApplication::ReapplyApplicationBranch() {
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    if (sheet && GetGuided() && m_macroInForce != kNoMacro)
        sheet->SetApplicationBranch(secondgen::BranchKindOfMacro(m_macroInForce));
}
