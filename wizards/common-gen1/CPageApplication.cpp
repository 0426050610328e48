/*
 * Combines one macro list and a Yes/No answer into parameter writes and, in a guided run, a choice
 * of the next page. Loading keeps the list's text as the baseline a later save compares with, and
 * sets the two buttons from the answer held in the page. Saving goes in a fixed order, macro,
 * answer, route, and a step is taken only while the earlier ones have succeeded. The route depends
 * on 11.02, which the answer may just have written, so it must come last.
 */
#include "CPageApplication.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "FirstGenerationTables.h"
#include "IWizardField.h"
#include "WizardQt.h"

namespace {
const CFirstGenerationPage::Row kMacro{L"9902", CFirstGenerationPage::Kind::List, 7064, CParameterPage::kLabel};

// What Yes writes: both places take their commands and the choice between them
// from the switch's inputs, and reference 2 from analog input 2.
struct Write {
    const wchar_t* number;
    WORD value;
};
constexpr Write kHandOffAutoWrites[] = {{L"1002", 6}, {L"1102", 6}, {L"1106", 2}};
} // namespace

CPageApplication::CPageApplication() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageApplication::Create() { return std::make_unique<CPageApplication>(); }

void CPageApplication::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    layout->addSpacing(40);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    AddRow(grid, kMacro);
    layout->addSpacing(32);
    layout->addWidget(AddText(area, "question"));
    auto* answers = new QHBoxLayout;
    layout->addLayout(answers);
    auto* yes = new QRadioButton(ToQString(TemplateText(kYesButton)), area);
    yes->setObjectName("handOffAutoYes");
    auto* no = new QRadioButton(ToQString(TemplateText(kNoButton)), area);
    no->setObjectName("handOffAutoNo");
    answers->addWidget(yes);
    answers->addWidget(no);
    answers->addStretch(1);
    layout->addStretch(1);
    m_yes = Keep(std::make_unique<CQtCheckField>(yes));
    m_no = Keep(std::make_unique<CQtCheckField>(no));
}

BOOL CPageApplication::LoadParameters() {
    const BOOL result = CParameterPage::LoadParameters();
    // Taken after the base class has loaded the rows; taken earlier, it would hold the text from
    // before the load, and an untouched macro could look changed to SaveParameters.
    if (IWizardField* macro = Value(kMacro.number)) m_shownMacro = macro->GetText();
    if (m_yes && m_no) {
        m_yes->SetChecked(m_useHandOffAutoSwitch != 0);
        m_no->SetChecked(m_useHandOffAutoSwitch == 0);
    }
    return result;
}

BOOL CPageApplication::WriteHandOffAutoPlaces() {
    if (!GetSheet()->GetTarget()) return FALSE;
    CParameterGroup* root = Root();
    if (!root) return TRUE;
    BOOL result = TRUE;
    for (const Write& write : kHandOffAutoWrites) {
        WORD value = write.value;
        // The write stands before the && so that one failure does not stop the rest: if 10.02
        // fails, 11.02 and 11.06 are still tried and the result stays FALSE.
        result = Tools().WriteWordByRegister(root, write.number, value) && result;
    }
    return result;
}

BOOL CPageApplication::RouteGuidedRun() {
    CParameterGroup* root = Root();
    if (!root) return TRUE;
    WORD places = 0;
    // Read, not derived from the answer, because No writes nothing and 11.02 may hold any choice.
    // After Yes it was written as 6, which leads to Reference 1.
    if (!Tools().ReadWordByRegister(root, L"1102", places)) return FALSE;
    SetNextPage(places == firstgen::kPlace2Only ? firstgen::kReference2Page : firstgen::kReference1Page);
    return TRUE;
}

// The macro is written only when the list shows another one than it did after
// loading; without 99.02 the switch answer is neither kept nor written.
BOOL CPageApplication::SaveParameters() {
    if (!GetSheet()) return TRUE;
    BOOL result = TRUE;
    if (Bindings().IsFound(kMacro.number)) {
        if (Value(kMacro.number)->GetText() != m_shownMacro) result = SaveRows(Root(), {kMacro.number});
        if (result && m_yes && m_no) {
            const bool yes = m_yes->IsChecked();
            const bool no = m_no->IsChecked();
            if (yes && !no) {
                m_useHandOffAutoSwitch = 1;
                result = WriteHandOffAutoPlaces();
            } else if (no && !yes) {
                m_useHandOffAutoSwitch = 0;
            } else {
                // Both or neither button set is no answer: the save fails and the last accepted
                // answer is kept.
                result = FALSE;
            }
        }
    }
    if (result && GetGuided()) result = RouteGuidedRun();
    return result;
}
