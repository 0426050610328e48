/*
 * Combines four rows that are always offered with four that depend on the motor control mode.
 * AfterBinding compares 9904 with kVectorTorque, keeps the answer in m_torqueControl and then
 * classifies the reference in 1106. From then on a change of 1106 affects just the AI mode and its
 * button, as 9904 has no row on this page. NumbersWritten uses the stored flag, so the mode is not
 * looked up again when saving.
 */
#include "CPageSpeedControlEXT2.h"

#include <QVBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include "CDialogAISettings.h"
#include "CPageSpeedControlEXT1.h"
#include "CParameter.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
enum : int { kReference2Frame, kGeneral2Frame };

const CString kReference2 = L"1106";
// One array serves building, enabling and writing, which keeps the three in agreement; a row added
// here must also be added in Rows and NumbersWritten, which name the entries by index.
const wchar_t* const kTorqueRows[] = {L"2001", L"2002", L"2401", L"2402"};
} // namespace

std::vector<secondgen::ParameterRow> CPageSpeedControlEXT2::Rows(bool torqueRows) {
    std::vector<secondgen::ParameterRow> rows = {
        {kReference2, Control::List, kLabelOnly, 7178, kReference2Frame},
        {L"3001", Control::List, kLabelOnly, 7146, kReference2Frame},
        {L"1107", Control::Edit, kLabelUnitLimits, 7179, kReference2Frame},
        {L"1108", Control::Edit, kLabelUnitLimits, 7184, kReference2Frame},
    };
    // Without the torque rows the table has four entries instead of eight, and none of them
    // belongs to kGeneral2Frame.
    if (torqueRows) {
        rows.push_back({kTorqueRows[0], Control::Edit, kLabelUnitLimits, 7149, kGeneral2Frame});
        rows.push_back({kTorqueRows[1], Control::Edit, kLabelUnitLimits, 7150, kGeneral2Frame});
        rows.push_back({kTorqueRows[2], Control::Edit, kLabelUnitLimits, 7189, kGeneral2Frame});
        rows.push_back({kTorqueRows[3], Control::Edit, kLabelUnitLimits, 7190, kGeneral2Frame});
    }
    return rows;
}

CPageSpeedControlEXT2::CPageSpeedControlEXT2(std::vector<secondgen::ParameterRow> rows)
    : CTablePage(kTemplate, std::move(rows), {{"reference2"}, {"general"}}) {
    SetPicture(kReferenceBitmap);
}

std::unique_ptr<CWizardPropertyPage> CPageSpeedControlEXT2::Create() {
    return std::make_unique<CPageSpeedControlEXT2>();
}

void CPageSpeedControlEXT2::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>&) {
    QGridLayout* grid = FrameGrid(kReference2Frame);
    if (!grid) return;
    // The button gets its first proper state from OnSelchangeRef2Select at the end of
    // AfterBinding.
    QPushButton* button = AddButton(area, "editAI", "editAIButton", [this] { OnEditAIParameters(); });
    grid->addWidget(button, grid->rowCount(), 1, 1, 4, Qt::AlignLeft);
    m_aiButton = Keep(std::make_unique<CQtTextField>(button));
}

// The torque rows follow 99.04 as held (no read here); without 99.04 they
// stay grey and the flag keeps what an earlier load found.
void CPageSpeedControlEXT2::AfterBinding(CParameterGroup* root, CString& note) {
    if (CParameter* mode = CParameterBinding::FindParameter(root, secondgen::kControlModeNumber)) {
        // Scalar control and any other mode but kVectorTorque leave the flag false and the four
        // rows grey.
        m_torqueControl = mode->GetValue() == secondgen::kVectorTorque;
        for (const wchar_t* number : kTorqueRows) Enable(Value(number), m_torqueControl);
    } else {
        note += MotorControlModeUnknownNote(GetSheet());
        for (const wchar_t* number : kTorqueRows) Enable(Value(number), false);
    }
    // Runs whether or not 9904 was found, because the AI button depends on the reference alone.
    OnSelchangeRef2Select();
}

void CPageSpeedControlEXT2::OnSelectionChange(const CString& number) {
    if (number == kReference2) OnSelchangeRef2Select();
}

void CPageSpeedControlEXT2::OnSelchangeRef2Select() {
    m_aiMode = secondgen::AIModeOfReference(TextOf(kReference2));
    Enable(m_aiButton, m_aiMode != secondgen::kAINone);
}

std::vector<CString> CPageSpeedControlEXT2::NumbersWritten() const {
    std::vector<CString> order{kReference2, L"3001", L"1107", L"1108"};
    // In torque control the list grows to 1106, 3001, 1107, 1108, 2001, 2002, 2401, 2402;
    // otherwise it ends at 1108.
    if (m_torqueControl) order.insert(order.end(), {kTorqueRows[0], kTorqueRows[1], kTorqueRows[2], kTorqueRows[3]});
    return order;
}

BOOL CPageSpeedControlEXT2::SaveParameters() { return SaveRowsWritten(); }

// Uses the mode stored at the last classification of 1106, and does nothing without a sheet, which
// supplies App().
void CPageSpeedControlEXT2::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(GetSheet()->App(), m_aiMode, Root(), GetPageWindow());
    dialog.DoModal();
}
