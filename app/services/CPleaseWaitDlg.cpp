#include "CPleaseWaitDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "QtText.h"
#include "ShellTexts.h"
#include "UiThread.h"
#include "WindowPlacement.h"

CPleaseWaitDlg::CPleaseWaitDlg(QWidget*) : QDialog(nullptr), m_label(new QLabel(this)) {
    m_label->setObjectName("WaitText");
    m_label->setMinimumWidth(320);
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_label);
    setWindowTitle(AppTexts::LoadQ(ShellText::kPleaseWaitCaption));
    setModal(false);
}

void CPleaseWaitDlg::Show(const CString& text) {
    PVN_CHECK_UI_THREAD();
    hide();
    SetText(text);
    adjustSize();
    WindowPlacement::CentreOnMainWindow(this);
    show();
    // The caller keeps the UI thread busy: paint the box now, leaving input alone.
    // The caller holds pointers meanwhile: nothing retired is freed in here.
    CDeferredRelease::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
}

void CPleaseWaitDlg::ShowResourceText(UINT id) { Show(AppTexts::Load(id)); }

void CPleaseWaitDlg::SetText(const CString& text) {
    m_text = text.Left(kMaxText);
    m_label->setText(ToQString(m_text));
}

void CPleaseWaitDlg::Close() { hide(); }
