#include "CDriveControlBar.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "AppTexts.h"
#include "CControlPanel.h"
#include "CTarget.h"
#include "IDriveStatusPanel.h"
#include "IShellApp.h"
#include "IShellFrame.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "UiThread.h"

namespace {
constexpr UINT kReferenceChangeQuestion = 186;
}

CDriveControlBar::CDriveControlBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    m_clock = [steady] { return steady->elapsed(); };
    m_edit->setObjectName("ReferenceEdit");
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 12);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::returnPressed, this, &CDriveControlBar::SendReference);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setObjectName(arrow == m_up ? "SpinUp" : "SpinDown");
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(16, m_edit->sizeHint().height() / 2);
        connect(arrow, &QToolButton::pressed, this, &CDriveControlBar::OnArrowPressed);
        connect(arrow, &QToolButton::released, this, [this, arrow] { OnArrowReleased(arrow); });
    }
    connect(m_up, &QToolButton::clicked, this, [this] { OnArrowRepeat(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnArrowRepeat(-1); });

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addLayout(arrows);
}

bool CDriveControlBar::InitSpin() {
    m_spinRange = {};
    m_spinPosition = 0;
    return true;
}

void CDriveControlBar::SetSpinEnabled(bool enabled) {
    m_up->setEnabled(enabled);
    m_down->setEnabled(enabled);
}

bool CDriveControlBar::IsSpinEnabled() const { return m_up->isEnabled(); }

// Limits and texts

void CDriveControlBar::SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive,
                                          const CString& unit, bool textReference) {
    m_entry.SetReferenceLimits(minimum, maximum, resolution, largeDrive, unit, textReference);
    m_spinRange = m_entry.GetSpinRange();
}

void CDriveControlBar::UpdateReferenceText(WORD raw) {
    if (!m_target) return;
    if (m_target->IsLargeDrive() || m_target->IsSAPDrive()) {
        // The reference the PC gives the drive (the user's, also after a
        // reconnection), not the actual value a standing or ramping drive reads back.
        CControlPanel* panel = m_target->GetControlPanel();
        const CString given = panel ? panel->GetGivenReferenceText() : m_target->GetReferenceStringValue();
        if (given.IsEmpty()) return;
        m_edit->setText(ToQString(given));
    } else {
        m_edit->setText(ToQString(m_entry.DisplayText(raw)));
    }
    m_given = m_edit->text();
}

WORD CDriveControlBar::GetReferenceValue() {
    // Callers check the text first (CheckTypedReference); a text it refuses sends nothing.
    return m_entry.ReadReference(FromQString(m_edit->text())).value_or(0);
}

bool CDriveControlBar::CheckTypedReference() {
    PVN_CHECK_UI_THREAD();
    const CString typed = FromQString(m_edit->text());
    const bool limitsKnown = TakeKnownLimits();
    if (limitsKnown && m_entry.Check(typed).IsTaken()) return true;
    // Nothing is sent; the edit keeps what was typed.
    if (IShellApp* app = IShellApp::Get())
        app->GetPrompt().Tell(limitsKnown ? m_entry.RefusalText(typed) : AppTexts::Load(kLimitsUnknownText),
                              pvn::MB_ICONWARNING);
    m_edit->setFocus(Qt::OtherFocusReason);
    return false;
}

// Limits of 0 and 0 that the drive has not given bound nothing: a text is
// held against them only once the drive's status answer gave its own.
bool CDriveControlBar::TakeKnownLimits() {
    if (m_limitsKnown || !m_target) return true;
    CControlPanel* panel = m_target->GetControlPanel();
    if (panel && !panel->ReferenceLimitsKnown()) return false;
    TakeLimits(*m_target);
    return true;
}

void CDriveControlBar::TakeLimits(CTarget& target) {
    SetReferenceLimits(target.GetReferenceMin(), target.GetReferenceMax(), target.GetReferenceResolution(),
                       target.IsLargeDrive(), target.GetReferenceUnit(), target.IsSAPDrive());
    CControlPanel* panel = target.GetControlPanel();
    m_limitsKnown = !panel || panel->ReferenceLimitsKnown();
}

CString CDriveControlBar::GetReferenceText() const { return CReferenceEntry::ReferenceText(FromQString(m_edit->text())); }

void CDriveControlBar::ShowDrive(CTarget* target, bool online, bool holdsConnection) {
    PVN_CHECK_UI_THREAD();
    if (!target) return;
    TakeLimits(*target);
    SetTarget(target);
    if (online) target->UploadReference();
    if (holdsConnection) UpdateReferenceText(static_cast<WORD>(target->GetReference()));
}

// Enter

void CDriveControlBar::SendReference() {
    PVN_CHECK_UI_THREAD();
    // A text that is no number, or a number outside the drive's limits, is
    // refused before the question: nothing is sent.
    if (!CheckTypedReference()) return;
    // What goes is what was typed at Enter, whatever the edit shows once the
    // question is answered.
    const QString typed = m_edit->text();
    const QString before = GivenText();
    IShellFrame* frame = IShellFrame::Get();
    const QPointer<CDriveControlBar> alive(this);
    m_sending = true;
    const bool confirmed = !frame || frame->ConfirmAction(kReferenceChangeQuestion);
    if (!alive) return;
    m_sending = false;
    if (!confirmed || !m_target) return;
    IDriveStatusPanel* panel = frame ? frame->GetDriveStatusPanel() : nullptr;
    CControlPanel* control = m_target->GetControlPanel();
    bool sent = true;
    if (TakesReferenceText()) {
        const CString text = CReferenceEntry::ReferenceText(FromQString(typed));
        if (control) sent = control->GiveReferenceText(text);
        else m_target->SetReferenceStringValue(text);
        if (panel) panel->UpdateFromTarget(m_target, true);
        // The edit keeps the reference the user gave: the drive's actual reference,
        // read right after, has not followed it yet (it ramps), and shown in the
        // edit it would read as if the drive had taken another value.
        if (sent) m_target->UploadReference();
    } else {
        const WORD raw = m_entry.ReadReference(FromQString(typed)).value_or(0);
        if (control) sent = control->GiveReference(raw);
        else m_target->SetReference(raw);
        if (panel) panel->UpdateFromTarget(m_target, true);
    }
    if (!sent) {
        // Refused by the drive's panel: the PC lost the control, or the write found no answer.
        NotSent(typed, before, control && control->LostControlSinceTake() ? kNotSentText : kNotWrittenText);
        return;
    }
    m_given = typed;
    m_edit->setModified(false);
}

void CDriveControlBar::NotSent(const QString& typed, const QString& given, UINT textId) {
    m_edit->setText(given);
    m_given = given;
    CString text = AppTexts::Load(textId);
    text.Replace(L"REPLACETEXT", FromQString(typed));
    // Told once the step at hand is done: the frame greys the edit while it
    // works out its toolbar, and a box there would open in its middle.
    QTimer::singleShot(0, this, [text] {
        if (IShellApp* app = IShellApp::Get()) app->GetPrompt().Tell(text, pvn::MB_ICONWARNING);
    });
}

void CDriveControlBar::Greyed() {
    if (m_sending || !m_target) return;
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty() || typed == m_given.trimmed()) return;
    if (DriveWasGiven(typed)) {
        m_given = m_edit->text();
        return;
    }
    NotSent(m_edit->text(), GivenText());
}

bool CDriveControlBar::DriveWasGiven(const QString& typed) {
    CControlPanel* control = m_target ? m_target->GetControlPanel() : nullptr;
    if (!control) return false;
    if (TakesReferenceText())
        return CReferenceEntry::ReferenceText(FromQString(typed)) == control->GetGivenReferenceText();
    const std::optional<WORD> raw = m_entry.ReadReference(FromQString(typed));
    return raw && *raw == control->GetReference();
}

bool CDriveControlBar::TakesReferenceText() const {
    return m_entry.IsLargeDrive() || (m_target && m_target->IsSAPDrive());
}

QString CDriveControlBar::GivenText() {
    CControlPanel* control = m_target ? m_target->GetControlPanel() : nullptr;
    if (!control) return m_given;
    if (TakesReferenceText()) {
        const CString given = control->GetGivenReferenceText();
        return given.IsEmpty() ? m_given : ToQString(given);
    }
    return ToQString(m_entry.DisplayText(control->GetReference()));
}

// The spin

void CDriveControlBar::Spin(int direction, int heldMs) {
    const CReferenceEntry::SpinStart start = CReferenceEntry::StartSpin(FromQString(m_edit->text()));
    if (start.cutText) m_edit->setText(ToQString(*start.cutText));
    const int low = std::min(m_spinRange.minimum, m_spinRange.maximum);
    const int high = std::max(m_spinRange.minimum, m_spinRange.maximum);
    m_spinPosition = std::clamp(start.position, low, high);
    const int position = std::clamp(m_spinPosition + direction * CReferenceEntry::SpinStep(heldMs), low, high);
    if (position == m_spinPosition) return;
    m_spinPosition = position;
    m_edit->setText(QString::number(position));
    emit SpinStepped(direction);
}

void CDriveControlBar::OnArrowPressed() {
    if (!m_arrowHeld) m_pressedAt = m_clock();
    m_arrowHeld = true;
}

// Each auto-repeat releases the arrow while it stays down; only a real release
// ends the hold (its last step still counts the whole time held).
void CDriveControlBar::OnArrowReleased(const QToolButton* arrow) { m_arrowHeld = arrow->isDown(); }

void CDriveControlBar::OnArrowRepeat(int direction) {
    Spin(direction, static_cast<int>(std::clamp<qint64>(m_clock() - m_pressedAt, 0, INT_MAX)));
}

bool CDriveControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::EnabledChange && !m_edit->isEnabled()) Greyed();
    // The arrow keys in the edit work the spin, as its arrows do.
    if (watched == m_edit && event->type() == QEvent::KeyPress && IsSpinEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Spin(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
