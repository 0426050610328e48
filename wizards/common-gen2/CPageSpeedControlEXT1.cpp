/*
 * Keeps the fields in step with four parameters: 9904 picks speed or frequency limits, 1103 the AI
 * mode, 1201 the constant speeds reached, and 3001 may need speed 7 by itself. The handlers store
 * their findings in members and enable fields from them; NumbersWritten later reads those members,
 * not the fields. AfterBinding runs all the handlers once, and OnSelectionChange reruns the one
 * whose list changed.
 */
#include "CPageSpeedControlEXT1.h"

#include <QVBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include "CDialogAISettings.h"
#include "CParameter.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "SecondGenerationTables.h"

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
enum : int { kReferenceFrame, kGeneralFrame, kConstantSpeedsFrame };

const CString kReference1 = L"1103";
const CString kSupervision = L"3001";
const CString kConstantSpeedSelection = L"1201";
const CString kSpeed7 = L"1208";
// Index 0 is speed 1, so a count of reached speeds compares directly with the index. Speed 7 is
// kept apart because two different choices can call for it.
const wchar_t* const kSpeeds[] = {L"1202", L"1203", L"1204", L"1205", L"1206", L"1207"};   // 1 to 6
const wchar_t* const kSpeedLimits[] = {L"2001", L"2002"};
const wchar_t* const kFrequencyLimits[] = {L"2007", L"2008"};

// Speeds 1 to 6 by the inputs: one input reaches speed 1, two speeds 1 to 3, three all.
int SpeedsReached(int selectionInputs) {
    // Three inputs can tell seven speeds apart, but the seventh is tracked separately, hence 6.
    // Any other number of inputs reaches none.
    return selectionInputs == 3 ? 6 : selectionInputs == 2 ? 3 : selectionInputs == 1 ? 1 : 0;
}
} // namespace

// The leading line break lets callers append the text to a note already begun; without a sheet
// there are no texts and the result is empty.
CString MotorControlModeUnknownNote(CWizardSheet* sheet) {
    if (!sheet) return CString();
    const CWizardStringTable& texts = sheet->Texts();
    return L"\n" + CWizardStringTable::Replace(texts.LoadString(secondgen::kNotFoundText), L"REPLACE", L"9904") +
           texts.LoadString(secondgen::kControlModeUnknownText);
}

std::vector<secondgen::ParameterRow> CPageSpeedControlEXT1::Rows(bool speedLimits) {
    std::vector<secondgen::ParameterRow> rows = {
        {kReference1, Control::List, kLabelOnly, 7128, kReferenceFrame},
        {kSupervision, Control::List, kLabelOnly, 7146, kReferenceFrame},
        {L"1104", Control::Edit, kLabelUnitLimits, 7147, kReferenceFrame},
        {L"1105", Control::Edit, kLabelUnitLimits, 7148, kReferenceFrame},
        {L"2001", Control::Edit, kLabelUnitLimits, 7149, kGeneralFrame},
        {L"2002", Control::Edit, kLabelUnitLimits, 7150, kGeneralFrame},
        {L"2007", Control::Edit, kLabelUnitLimits, 7151, kGeneralFrame},
        {L"2008", Control::Edit, kLabelUnitLimits, 7152, kGeneralFrame},
        {L"2202", Control::Edit, kLabelUnitLimits, 7153, kGeneralFrame},
        {L"2203", Control::Edit, kLabelUnitLimits, 7154, kGeneralFrame},
        {kConstantSpeedSelection, Control::List, kLabelOnly, 7130, kConstantSpeedsFrame},
    };
    // Runs from 1202 (n = 0) to 1208 (n = 6), the numbers held in kSpeeds and kSpeed7.
    for (UINT n = 0; n < 7; ++n)
        rows.push_back({CString::FormatC(L"%u", 1202 + n), Control::Edit, kLabelOnly, 7139 + n, kConstantSpeedsFrame});
    if (!speedLimits)
        std::erase_if(rows, [](const secondgen::ParameterRow& row) {
            return row.number == kSpeedLimits[0] || row.number == kSpeedLimits[1];
        });
    return rows;
}

CPageSpeedControlEXT1::CPageSpeedControlEXT1(std::vector<secondgen::ParameterRow> rows)
    : CTablePage(kTemplate, std::move(rows), {{"reference1", 0}, {"general", 0}, {"constantSpeeds", 1}}) {}

std::unique_ptr<CWizardPropertyPage> CPageSpeedControlEXT1::Create() {
    return std::make_unique<CPageSpeedControlEXT1>();
}

void CPageSpeedControlEXT1::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>&) {
    QGridLayout* grid = FrameGrid(kReferenceFrame);
    if (!grid) return;
    QPushButton* button = AddButton(area, "editAI", "editAIButton", [this] { OnEditAIParameters(); });
    button->setEnabled(false);
    // rowCount() is the first row below those already in the frame, so the button must be added
    // after the parameter rows.
    grid->addWidget(button, grid->rowCount(), 1, 1, 4, Qt::AlignLeft);
    m_aiButton = Keep(std::make_unique<CQtTextField>(button));
}

// The supervision handler must follow the selection handler. On a reload the latter may still see
// the old m_speed7BySupervision and leave speed 7 as it was; the former then refreshes the flag
// and sets the field from both conditions.
void CPageSpeedControlEXT1::AfterBinding(CParameterGroup* root, CString& note) {
    ApplyMotorControlMode(root, note);
    OnSelchangeRef1Select();
    OnSelchangeConstSpeedSel();
    OnSelchangeAIMinFunction();
}

void CPageSpeedControlEXT1::ApplyMotorControlMode(CParameterGroup* root, CString& note) {
    CParameter* mode = CParameterBinding::FindParameter(root, secondgen::kControlModeNumber);
    // Without 9904 neither pair of limits can be chosen, so all four go grey and m_scalarControl
    // keeps its earlier value.
    if (!mode) {
        note += MotorControlModeUnknownNote(GetSheet());
        for (const wchar_t* number : {kSpeedLimits[0], kSpeedLimits[1], kFrequencyLimits[0], kFrequencyLimits[1]})
            Enable(Value(number), false);
        return;
    }
    // Any mode other than kScalar counts as one that uses speed limits, so exactly one of the two
    // pairs is enabled.
    m_scalarControl = mode->GetValue() == secondgen::kScalar;
    for (const wchar_t* number : kFrequencyLimits) Enable(Value(number), m_scalarControl);
    for (const wchar_t* number : kSpeedLimits) Enable(Value(number), !m_scalarControl);
}

void CPageSpeedControlEXT1::OnSelectionChange(const CString& number) {
    if (number == kReference1) OnSelchangeRef1Select();
    if (number == kConstantSpeedSelection) OnSelchangeConstSpeedSel();
    if (number == kSupervision) OnSelchangeAIMinFunction();
}

void CPageSpeedControlEXT1::OnSelchangeRef1Select() {
    m_aiMode = secondgen::AIModeOfReference(TextOf(kReference1));
    Enable(m_aiButton, m_aiMode != secondgen::kAINone);
}

void CPageSpeedControlEXT1::OnSelchangeConstSpeedSel() {
    const secondgen::ConstantSpeedSelection selection =
        secondgen::ClassifyConstantSpeedSelection(TextOf(kConstantSpeedSelection), IsFound(kConstantSpeedSelection));
    m_selectionInputs = selection.inputs;
    m_speed7BySelection = selection.reachesSpeed7;
    const int reached = SpeedsReached(m_selectionInputs);
    // With two inputs reached is 3: 1202 to 1204 are enabled and 1205 to 1207 go grey.
    for (int i = 0; i < 6; ++i) Enable(Value(kSpeeds[i]), i < reached);
    // Speed 7 that the supervision uses keeps its state here.
    if (m_speed7BySelection)
        Enable(Value(kSpeed7), true);
    else if (!m_speed7BySupervision)
        Enable(Value(kSpeed7), false);
}

// Dropping the supervision's use of speed 7 does not grey it while the selection still reaches it,
// since UpdateConstantSpeed7 joins both flags.
void CPageSpeedControlEXT1::OnSelchangeAIMinFunction() {
    m_speed7BySupervision = secondgen::IsConstantSpeed7Supervision(TextOf(kSupervision));
    UpdateConstantSpeed7();
}

void CPageSpeedControlEXT1::UpdateConstantSpeed7() { Enable(Value(kSpeed7), ConstantSpeed7InUse()); }

// The list follows the stored choices. Two inputs end it with 1204, 1203, 1202; with no inputs the
// closing loop starts at -1 and adds nothing.
std::vector<CString> CPageSpeedControlEXT1::NumbersWritten() const {
    std::vector<CString> order{kReference1, kSupervision, L"1104", L"1105"};
    const auto& limits = m_scalarControl ? kFrequencyLimits : kSpeedLimits;
    order.insert(order.end(), {limits[0], limits[1], L"2202", L"2203", kConstantSpeedSelection});
    // One combined test, so speed 7 is listed once even when both the inputs and the supervision
    // call for it.
    if (m_selectionInputs == 3 || m_speed7BySupervision) order.push_back(kSpeed7);
    // Speeds from the highest the selection reaches down to speed 1.
    for (int i = SpeedsReached(m_selectionInputs) - 1; i >= 0; --i) order.push_back(kSpeeds[i]);
    return order;
}

BOOL CPageSpeedControlEXT1::SaveParameters() { return SaveRowsWritten(); }

// The button that leads here is enabled only while 1103 names an analog input, and m_aiMode tells
// the dialog which mode that was.
void CPageSpeedControlEXT1::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(GetSheet()->App(), m_aiMode, Root(), GetPageWindow());
    dialog.DoModal();
}
