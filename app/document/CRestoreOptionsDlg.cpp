/*
 * Turns six radio buttons into a subset number from 0 to 5. EnableSubset has to run before
 * DoModal, which calls OnInitDialog to enable and preselect the buttons. A click leaves m_choice
 * alone and only OK reads the buttons back, so after Cancel GetChoice still gives the preselected
 * subset and the caller has to test DoModal's result.
 */
#include "CRestoreOptionsDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "FrameworkTexts.h"
#include "WindowPlacement.h"

namespace {
using FrameworkTexts::kCancel;
using FrameworkTexts::kOK;
constexpr UINT kRestoreOptionsCaption = 14086, kFirstSubsetText = 14087;
// Indexed by subset; the ids skip 1159, so they can't be computed from the first one.
constexpr int kControls[] = {1154, 1155, 1156, 1157, 1158, 1160};
} // namespace

CRestoreOptionsDlg::CRestoreOptionsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("RestoreOptions");
    setWindowTitle(AppTexts::LoadQ(kRestoreOptionsCaption));
    auto* layout = new QVBoxLayout(this);
    for (int subset = 0; subset < kNone; ++subset) {
        // The text numbers run on from the first: subset 3 takes 14090.
        m_buttons[subset] = new QRadioButton(AppTexts::LoadQ(kFirstSubsetText + static_cast<UINT>(subset)), this);
        m_buttons[subset]->setObjectName(QStringLiteral("control%1").arg(kControls[subset]));
        layout->addWidget(m_buttons[subset]);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRestoreOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRestoreOptionsDlg::reject);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // The title is longer than the choices in both languages.
    WindowPlacement::FitTitle(*this);
}

void CRestoreOptionsDlg::EnableSubset(const BYTE& subset) {
    if (subset < kNone) m_present[subset] = 1;
}

void CRestoreOptionsDlg::OnInitDialog() {
    m_choice = kNone;
    for (int subset = 0; subset < kNone; ++subset) {
        m_buttons[subset]->setEnabled(m_present[subset] != 0);
        // m_choice still being kNone marks the first hit: with subsets 2 and 4 present, 2 is
        // checked and 4 only enabled.
        if (m_present[subset] && m_choice == kNone) {
            m_buttons[subset]->setChecked(true);
            m_choice = subset;
        }
    }
}

int CRestoreOptionsDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}

void CRestoreOptionsDlg::OnOK() {
    m_choice = kNone;
    for (int subset = 0; subset < kNone && m_choice == kNone; ++subset)
        if (m_buttons[subset]->isChecked()) m_choice = subset;
    // The base class is named because this class's accept calls OnOK and would recurse.
    QDialog::accept();
}
