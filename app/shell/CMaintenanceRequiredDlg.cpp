/*
 * Shows a wrapped text above OK and Cancel and turns the dialog's result into the Windows-style
 * button codes its caller compares with.
 */
#include "CMaintenanceRequiredDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "DialogButtons.h"
#include "QtText.h"
#include "WinTypes.h"

namespace {
constexpr UINT kMaintenanceCaption = 14056;
}

CMaintenanceRequiredDlg::CMaintenanceRequiredDlg(QWidget* parent) : QDialog(parent), m_text(new QLabel(this)) {
    setObjectName("MaintenanceRequired");
    setWindowTitle(AppTexts::LoadQ(kMaintenanceCaption));
    m_text->setObjectName("control1159");
    m_text->setMinimumWidth(300);
    // A long text grows downwards in lines instead of widening the dialog.
    m_text->setWordWrap(true);
    QDialogButtonBox* buttons = DialogButtons::MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

void CMaintenanceRequiredDlg::SetText(const CString& text) { m_text->setText(ToQString(text)); }

QString CMaintenanceRequiredDlg::Text() const { return m_text->text(); }

// Blocks until the dialog closes. Escape and the window's close button end in a rejection too, so
// they return IDCANCEL.
int CMaintenanceRequiredDlg::DoModal() { return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }
