#include "CHeldDriveStop.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <memory>

#include "AppTexts.h"
#include "FrameworkTexts.h"
#include "UiThread.h"

namespace {

std::unique_ptr<CHeldDriveStop> g_instance;

// A side-by-side layout becomes one row of a top-to-bottom one, its items and
// their stretch kept, so that a line can go below it.
void StackRow(QBoxLayout& box) {
    auto* row = new QBoxLayout(box.direction());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(box.spacing());
    while (box.count() > 0) {
        const int stretch = box.stretch(0);
        QLayoutItem* item = box.takeAt(0);
        if (QLayout* inner = item->layout())
            row->addLayout(inner, stretch);
        else
            row->addItem(item);
        row->setStretch(row->count() - 1, stretch);
    }
    box.setDirection(QBoxLayout::TopToBottom);
    box.addLayout(row, 1);
}

// At the foot of the dialog's layout, at its left; without a layout the dialog
// grows by the button's height and the button stands in the new strip.
void PlaceAtFoot(QDialog& dialog, QPushButton* button) {
    QLayout* layout = dialog.layout();
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->addWidget(button, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()), Qt::AlignLeft);
        return;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft) StackRow(*box);
        box->addWidget(button, 0, Qt::AlignLeft);
        return;
    }
    const QSize hint = button->sizeHint();
    const int margin = dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int top = dialog.height();
    dialog.resize(std::max(dialog.width(), hint.width() + 2 * margin), top + hint.height() + margin);
    button->setGeometry(margin, top, hint.width(), hint.height());
    button->show();
}

}   // namespace

CHeldDriveStop::CHeldDriveStop(Hooks hooks) : m_hooks(std::move(hooks)) {}

void CHeldDriveStop::Install(Hooks hooks) {
    PVN_CHECK_UI_THREAD();
    if (g_instance && qApp) qApp->removeEventFilter(g_instance.get());
    g_instance.reset();
    if (!hooks.runsFromPc || !hooks.stop) return;
    g_instance.reset(new CHeldDriveStop(std::move(hooks)));
    if (qApp) qApp->installEventFilter(g_instance.get());
}

bool CHeldDriveStop::IsOffered() { return g_instance && !g_instance->m_stopping && RunsFromPc(); }

bool CHeldDriveStop::RunsFromPc() { return g_instance && g_instance->m_hooks.runsFromPc(); }

void CHeldDriveStop::Stop() {
    PVN_CHECK_UI_THREAD();
    if (!g_instance || g_instance->m_stopping) return;
    // The hooks may go while the Stop's own question is open.
    const std::function<void()> stop = g_instance->m_hooks.stop;
    g_instance->m_stopping = true;
    stop();
    if (g_instance) g_instance->m_stopping = false;
}

// One icon for every button while the Stop is watched: the style makes a new
// icon at each call, and the pixmap cache keeps each icon's drawings under its
// own key after the icon is gone, so a button made for every box and every
// reconnection's window piled up drawings that nothing showed again.
QIcon CHeldDriveStop::StopIcon(const QDialog& dialog) {
    if (!g_instance) return dialog.style()->standardIcon(QStyle::SP_MediaStop);
    if (g_instance->m_stopIcon.isNull()) g_instance->m_stopIcon = dialog.style()->standardIcon(QStyle::SP_MediaStop);
    return g_instance->m_stopIcon;
}

void CHeldDriveStop::Fit(QDialog& dialog) {
    PVN_CHECK_UI_THREAD();
    if (dialog.findChild<QPushButton*>(QString::fromLatin1(kButtonName), Qt::FindDirectChildrenOnly)) return;
    QString text = AppTexts::LoadQ(FrameworkTexts::kStopDrive);
    if (text.isEmpty()) text = QStringLiteral("Stop drive (F12)");
    auto* button = new QPushButton(StopIcon(dialog), text, &dialog);
    button->setObjectName(QString::fromLatin1(kButtonName));
    // Never the button Enter presses, and a click leaves the focus where the user works.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, button, [] { Stop(); });
    PlaceAtFoot(dialog, button);
    // The dialog is being shown: the button shows with it, in its place now.
    button->show();
    if (QLayout* layout = dialog.layout()) layout->activate();
}

// F12 is taken before any window's shortcut sees it (its override is
// accepted), and the press itself stops the drive, wherever it is delivered: a
// key held back while a wait box kept the UI thread busy still comes to some
// widget, and so here.
bool CHeldDriveStop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            const bool box = qobject_cast<QMessageBox*>(watched) != nullptr;
            if (dialog && dialog->isWindow() && (dialog->isModal() || box) && IsOffered()) Fit(*dialog);
        }
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != kKey || !IsOffered()) break;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (!key->isAutoRepeat()) Stop();
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
