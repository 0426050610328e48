/*
 * Shows one reference source with its scaling and two sets of drive limits, of which the value of
 * 9904 puts one in use. Loading binds the rows first, then derives m_aiMode from the chosen source
 * and m_frequencyLimits from 9904. Saving relies on m_frequencyLimits, because NumbersWritten
 * picks the limit set by it. After a successful save in a guided run, 1102 is read from the drive
 * and handed to RouteGuidedRun, where each derived page sets its own links.
 */
#include "CPageReference.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDialogAISettings.h"
#include "CParameter.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "FirstGenerationRules.h"
#include "FirstGenerationTables.h"
#include "IWizardField.h"

namespace {
constexpr WORD kScalarControl = 3;
} // namespace

// The table comes by value and is moved into the const member, so the page has its own copy and a
// shared static table stays untouched.
CPageReference::CPageReference(UINT templateId, UINT editAIButtonId, firstgen::ReferenceTable table)
    : CFirstGenerationPage(templateId), m_editAIButtonId(editAIButtonId), m_table(std::move(table)) {}

void CPageReference::CreateControls(QWidget* area) {
    QVBoxLayout* column = AddPicturesAndColumn(area, {kBitmap});

    QGridLayout* source = AddGroup(column, "selection");
    AddRow(source, m_table.select);
    QPushButton* button = AddPushButton(source->parentWidget(), m_editAIButtonId, "editAIButton",
                                        [this] { OnEditAIParameters(); });
    // Stays disabled until OnSelchangeReferenceSelect finds a source whose mode is not kNoAI.
    button->setEnabled(false);
    source->addWidget(button, source->rowCount(), 1);
    // Ownership of the wrapper passes to Keep; m_editAIButton is a plain pointer and must not be
    // deleted.
    m_editAIButton = Keep(std::make_unique<CQtTextField>(button));
    OnChosen(m_table.select.number, [this] { OnSelchangeReferenceSelect(); });

    QGridLayout* settings = AddGroup(column, "settings");
    AddColumnHeads(settings);
    for (const auto* rows : {&m_table.scaling, &m_table.speedLimits, &m_table.frequencyLimits}) AddRows(settings, *rows);
    // Both limit sets start disabled, and ApplyMotorControlMode enables one of them once it knows
    // the mode.
    for (const auto* rows : {&m_table.speedLimits, &m_table.frequencyLimits})
        for (const firstgen::Row& row : *rows) EnableValue(row.number, false);
    column->addStretch(1);
}

firstgen::Numbers CPageReference::LimitNumbers(bool frequency) const {
    firstgen::Numbers numbers;
    for (const firstgen::Row& row : frequency ? m_table.frequencyLimits : m_table.speedLimits)
        numbers.emplace_back(row.number);
    return numbers;
}

// One note gathers the messages of both the binding and the mode lookup, so it is appended once at
// the end. The returned result is that of BindRows alone: an unknown motor control mode adds text
// but does not fail the load.
BOOL CPageReference::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    firstgen::Numbers order{m_table.select.number};
    for (const auto* rows : {&m_table.scaling, &m_table.speedLimits, &m_table.frequencyLimits})
        for (const firstgen::Row& row : *rows) order.emplace_back(row.number);
    const BOOL result = BindRows(root, note, order);
    // Must follow BindRows, since it reads the text of the list that was just bound.
    OnSelchangeReferenceSelect();
    ApplyMotorControlMode(root, note);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// The mode is the value the tree holds; the drive is read only where the tree
// does not hold it, and then for its value alone.
void CPageReference::ApplyMotorControlMode(CParameterGroup* root, CString& note) {
    WORD mode = 0;
    if (!Tools().FindValueByRegister(root, L"9904", mode)) {
        note += L"\n" +
                CWizardStringTable::Replace(GetSheet()->Texts().LoadString(CParameterBinding::kParameterNotFoundText),
                                            L"REPLACE", L"9904") +
                GetSheet()->Texts().LoadString(kMotorModeUnknownText);
        // Without a mode neither set can be chosen, so both are disabled. m_frequencyLimits is
        // left alone and still decides which set NumbersWritten returns: the speed limits if no
        // mode was ever found.
        for (const bool frequency : {false, true})
            for (const CString& number : LimitNumbers(frequency)) EnableValue(number, false);
        return;
    }
    // Mode 3 enables the frequency limits and disables the speed limits; any other value does the
    // reverse.
    m_frequencyLimits = mode == kScalarControl;
    for (const bool frequency : {false, true})
        for (const CString& number : LimitNumbers(frequency)) EnableValue(number, frequency == m_frequencyLimits);
}

void CPageReference::OnSelchangeReferenceSelect() {
    IWizardField* select = Value(m_table.select.number);
    m_aiMode = firstgen::AIModeOf(select ? select->GetText() : CString());
    if (m_editAIButton) m_editAIButton->SetEnabled(m_aiMode != firstgen::kNoAI);
}

void CPageReference::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(*GetSheet(), m_aiMode, Root());
    dialog.DoModal(GetPageWindow());
}

// The limits written are those the motor control mode asks for, from their
// edits also when these are greyed.
std::vector<CString> CPageReference::NumbersWritten() const {
    firstgen::Numbers order{m_table.select.number};
    for (const firstgen::Row& row : m_table.scaling) order.emplace_back(row.number);
    for (const CString& number : LimitNumbers(m_frequencyLimits)) order.push_back(number);
    return order;
}

BOOL CPageReference::SaveParameters() {
    if (!GetSheet()) return TRUE;
    CParameterGroup* root = Root();
    BOOL result = SaveRows(root, NumbersWritten());
    // The root is fetched again after the writing instead of reusing the earlier pointer. If there
    // is none now, the links stay as they are and the save still counts as successful; a failed
    // read of 1102 makes it fail.
    if (result && GetGuided() && (root = Root())) {
        WORD places = 0;
        result = Tools().ReadWordByRegister(root, L"1102", places);
        if (result) RouteGuidedRun(places);
    }
    return result;
}

CPageReference1::CPageReference1(firstgen::ReferenceTable table)
    : CPageReference(kTemplate, kEditAIButton, std::move(table)) {}

std::unique_ptr<CWizardPropertyPage> CPageReference1::Create() { return std::make_unique<CPageReference1>(); }

// With only place 2 in use the Application page has led the run past this page.
void CPageReference1::RouteGuidedRun(WORD places) {
    // Both branches set the link outright, so a link from an earlier pass with another value of
    // 1102 is replaced.
    if (places == firstgen::kPlace1Only) SetNextPage(firstgen::kStartStopPage);
    else if (places != firstgen::kPlace2Only) SetNextPage(firstgen::kReference2Page);
}

CPageReference2::CPageReference2(firstgen::ReferenceTable table)
    : CPageReference(kTemplate, kEditAIButton, std::move(table)) {}

std::unique_ptr<CWizardPropertyPage> CPageReference2::Create() { return std::make_unique<CPageReference2>(); }

// With only place 1 in use Reference 1 has led the run past this page.
void CPageReference2::RouteGuidedRun(WORD places) {
    if (places == firstgen::kPlace1Only) return;
    // Back must mirror the way the run came: with only place 2 in use Reference 1 was skipped,
    // otherwise it was the page before.
    SetPreviousPage(places == firstgen::kPlace2Only ? firstgen::kApplicationPage : firstgen::kReference1Page);
    SetNextPage(firstgen::kStartStopPage);
}
