#include "CRestoreParametersDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "IUserPrompt.h"

namespace {
constexpr UINT kCaption = 14105, kQuestion = 14106, kUserData = 14107, kIDRun = 14108, kNoSelection = 14109,
               kOK = 10101, kCancel = 10102;
}

CRestoreParametersDlg::CRestoreParametersDlg(IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_userDataBox(new QCheckBox(AppTexts::LoadQ(kUserData), this)),
      m_idRunBox(new QCheckBox(AppTexts::LoadQ(kIDRun), this)) {
    setObjectName("RestoreParameters");
    setWindowTitle(AppTexts::LoadQ(kCaption));
    m_userDataBox->setObjectName("control1141");
    m_idRunBox->setObjectName("control1142");
    m_userDataBox->setChecked(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRestoreParametersDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRestoreParametersDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(AppTexts::LoadQ(kQuestion), this));
    layout->addWidget(m_userDataBox);
    layout->addWidget(m_idRunBox);
    layout->addWidget(buttons);
}

int CRestoreParametersDlg::DoModal() { return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }

void CRestoreParametersDlg::OnOK() {
    if (!m_userDataBox->isChecked() && !m_idRunBox->isChecked()) {
        m_prompt.Tell(AppTexts::Load(kNoSelection));
        return;
    }
    m_userData = m_userDataBox->isChecked() ? 1 : 0;
    m_idRun = m_idRunBox->isChecked() ? 1 : 0;
    QDialog::accept();
}
