#include "CPleaseWaitDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "CHeldDriveStop.h"
#include "QtText.h"
#include "ShellTexts.h"
#include "UiThread.h"
#include "WindowPlacement.h"

CPleaseWaitDlg::CPleaseWaitDlg(QWidget*) : QDialog(nullptr), m_label(new QLabel(this)) {
    m_label->setObjectName("WaitText");
    m_label->setMinimumWidth(320);
    m_label->setWordWrap(true);
    m_label->installEventFilter(this);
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
    const bool overModal = QApplication::activeModalWidget() != nullptr;
    setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating, !overModal);
    // The Stop while a drive runs from the PC; a box shown again keeps no Stop of a drive since stopped.
    if (CHeldDriveStop::IsOffered()) CHeldDriveStop::Fit(*this);
    if (auto* stop = findChild<QWidget*>(QString::fromLatin1(CHeldDriveStop::kButtonName)))
        stop->setVisible(CHeldDriveStop::IsOffered());
    adjustSize();
    WindowPlacement::CentreOnMainWindow(this);
    show();
    // The caller keeps the UI thread busy from here on. A window system maps the
    // box and asks for its paint a moment later: until then the screen shows an
    // empty frame for as long as the work lasts. So wait for the paint, leaving
    // input alone.
    WaitUntilPainted();
    // Hands what was painted to the window system. The caller holds pointers
    // meanwhile: nothing retired is freed in here.
    CDeferredRelease::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
}

void CPleaseWaitDlg::WaitUntilPainted() {
    CDeferredRelease::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_textPainted || !isVisible()) return;
    const CDeferredRelease::Hold hold;
    QEventLoop wait;
    m_paintWait = &wait;
    QTimer::singleShot(kPaintWaitMs, &wait, &QEventLoop::quit);
    if (!m_textPainted) wait.exec(QEventLoop::ExcludeUserInputEvents);
    m_paintWait = nullptr;
}

bool CPleaseWaitDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::Paint) {
        m_textPainted = true;
        if (m_paintWait) m_paintWait->quit();
    }
    return QDialog::eventFilter(watched, event);
}

void CPleaseWaitDlg::ShowResourceText(UINT id) { Show(AppTexts::Load(id)); }

void CPleaseWaitDlg::SetText(const CString& text) {
    m_text = text.Left(kMaxText);
    m_textPainted = false;
    m_label->setText(ToQString(m_text));
    // Between two steps of the caller's work the new text is painted now, not
    // when the work is over.
    if (isVisible()) m_label->repaint();
}

void CPleaseWaitDlg::Close() {
    if (isVisible()) CHeldDriveStop::LookNow();
    hide();
}
