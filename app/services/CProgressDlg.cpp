/*
 * Runs a progress box for a caller that keeps working on the user-interface thread. Create shows
 * it, then the caller alternates StepIt and CheckCancelButton, and both let waiting events through
 * so that painting and clicks get handled. Cancel only sets a flag, which the caller collects at
 * its next check, so the caller decides when the work stops and when DestroyWindow hides the box.
 */
#include "CProgressDlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "FrameworkTexts.h"
#include "QtText.h"
#include "ShellTexts.h"
#include "UiThread.h"
#include "WindowPlacement.h"

CProgressDlg::CProgressDlg(UINT caption)
    : m_bar(new QProgressBar(this)),
      m_percent(new QLabel(QStringLiteral(" 0 %"), this)),
      m_status(new QLabel(this)),
      m_caption(caption ? caption : ShellText::kProgressCaption) {
    m_bar->setTextVisible(false);
    m_bar->setObjectName("ProgressBar");
    m_percent->setObjectName("Percent");
    auto* cancel = new QPushButton(AppTexts::LoadQ(FrameworkTexts::kCancel), this);
    connect(cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barRow);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

CProgressDlg::~CProgressDlg() { DestroyWindow(); }

bool CProgressDlg::Create(QWidget* parent, bool keepInput) {
    PVN_CHECK_UI_THREAD();
    if (parent) {
        // The Qt::Dialog flag keeps the box a window of its own; setParent without flags would
        // embed it in the parent.
        setParent(parent, Qt::Dialog);
    }
    // Set before show, because Qt does not apply a changed modality to a window already visible.
    setWindowModality(keepInput ? Qt::ApplicationModal : Qt::NonModal);
    setWindowTitle(AppTexts::LoadQ(m_caption));
    m_bar->setRange(static_cast<short>(m_lower), static_cast<short>(m_upper));
    m_bar->setValue(m_lower);
    if (CHeldDriveStop::IsOffered()) CHeldDriveStop::Fit(*this);
    adjustSize();
    WindowPlacement::CentreOnMainWindow(this);
    show();
    m_created = true;
    m_busy.emplace();
    return true;
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    m_bar->setRange(static_cast<short>(lower), static_cast<short>(upper));
}

void CProgressDlg::SetIndeterminate() {
    // An empty range from 0 to 0 makes QProgressBar show its busy animation instead of a position.
    SetRange(0, 0);
    m_percent->hide();
}

void CProgressDlg::SetStep(int step) { m_step = step; }

int CProgressDlg::Position() const { return m_bar->value(); }

QString CProgressDlg::PercentText() const { return m_percent->text(); }

QString CProgressDlg::FormatPercent(int position, int lower, int upper) {
    // An empty range, as SetIndeterminate sets, would otherwise divide by zero.
    if (upper == lower) return QStringLiteral("0%");
    int percent = (position - lower) * 100 / (upper - lower);
    // With a range of 0 to 100, position 100 stays "100%" while 110 gives "10%".
    if (percent != 100) percent %= 100;
    return QStringLiteral("%1%").arg(percent);
}

// The caller holds pointers meanwhile: nothing retired is freed in here.
void CProgressDlg::PumpMessages() { CDeferredRelease::ProcessEvents(QEventLoop::AllEvents); }

int CProgressDlg::StepIt() {
    if (!m_created) return 0;
    PumpMessages();
    const int previous = m_bar->value();
    int next = previous + m_step;
    if (next > m_bar->maximum()) next = m_bar->minimum();
    m_bar->setValue(next);
    const QString text = FormatPercent(previous + m_step, m_lower, m_upper);
    if (m_percent->text() != text) m_percent->setText(text);
    return previous;
}

bool CProgressDlg::CheckCancelButton() {
    if (!m_created) return false;
    // Events go first, so that a click still waiting in the queue counts in this call.
    PumpMessages();
    const bool pressed = m_cancel;
    m_cancel = false;
    return pressed;
}

void CProgressDlg::SetStatus(const CString& text) { m_status->setText(ToQString(text)); }

void CProgressDlg::BringToTop() {
    if (!m_created) return;
    raise();
}

// QDialog::reject is deliberately not called: it would hide the box while the caller is still
// working.
void CProgressDlg::reject() { m_cancel = true; }

void CProgressDlg::DestroyWindow() {
    // The destructor calls this too, so a second call must do nothing.
    if (!m_created) return;
    m_created = false;
    m_busy.reset();
    hide();
}
