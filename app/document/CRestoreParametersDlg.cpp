/*
 * Asks with two check boxes what to restore and copies the ticks into two flags of 0 or 1. The
 * constructor sets the starting ticks, not DoModal, so a second run of the same object shows the
 * boxes as they were left. OnOK writes the flags only once at least one box is ticked; a refused
 * OK or a Cancel leaves them unchanged.
 */
#include "CRestoreParametersDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CWinApp.h"
#include "DialogHelp.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"

namespace {
using FrameworkTexts::kCancel;
using FrameworkTexts::kOK;
constexpr UINT kRestoreCaption = 14105, kQuestion = 14106, kUserData = 14107, kIDRunResults = 14108,
               kNoSelection = 14109;
} // namespace

CRestoreParametersDlg::CRestoreParametersDlg(QWidget* parent, IUserPrompt* prompt)
    : QDialog(parent), m_prompt(prompt) {
    setObjectName(QStringLiteral("RestoreParameters"));
    setWindowTitle(AppTexts::LoadQ(kRestoreCaption));
    m_userDataBox = new QCheckBox(AppTexts::LoadQ(kUserData), this);
    m_userDataBox->setObjectName(QStringLiteral("UserData"));
    m_userDataBox->setChecked(true);
    m_idRunBox = new QCheckBox(AppTexts::LoadQ(kIDRunResults), this);
    m_idRunBox->setObjectName(QStringLiteral("IDRunResults"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRestoreParametersDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(AppTexts::LoadQ(kQuestion), this));
    layout->addWidget(m_userDataBox);
    layout->addWidget(m_idRunBox);
    layout->addWidget(buttons);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

// A null pointer falls back to the current application's prompt, looked up at each call.
IUserPrompt& CRestoreParametersDlg::Prompt() const { return m_prompt ? *m_prompt : CWinApp::Current()->GetPrompt(); }

// The prompt runs the dialog; any result other than Accepted counts as Cancel.
int CRestoreParametersDlg::DoModal() {
    return Prompt().RunModal(*this) == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}

void CRestoreParametersDlg::OnOK() {
    if (!m_userDataBox->isChecked() && !m_idRunBox->isChecked()) {
        Prompt().Tell(AppTexts::Load(kNoSelection));
        return;
    }
    // With just the user data ticked this gives 1 and 0; the check above rules out two zeros.
    m_userData = m_userDataBox->isChecked() ? 1 : 0;
    m_idRunResults = m_idRunBox->isChecked() ? 1 : 0;
    accept();
}
