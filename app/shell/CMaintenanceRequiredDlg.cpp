#include "CMaintenanceRequiredDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "QtText.h"
#include "WinTypes.h"

namespace {
constexpr UINT kCaption = 14056, kOK = 10101, kCancel = 10102;
}

CMaintenanceRequiredDlg::CMaintenanceRequiredDlg(QWidget* parent) : QDialog(parent), m_text(new QLabel(this)) {
    setObjectName("MaintenanceRequired");
    setWindowTitle(AppTexts::LoadQ(kCaption));
    m_text->setObjectName("control1159");
    m_text->setMinimumWidth(300);
    m_text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

void CMaintenanceRequiredDlg::SetText(const CString& text) { m_text->setText(ToQString(text)); }

QString CMaintenanceRequiredDlg::Text() const { return m_text->text(); }

int CMaintenanceRequiredDlg::DoModal() { return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }
