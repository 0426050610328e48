#include "CHeldDriveStop.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "AppTexts.h"
#include "BusyThread.h"
#include "CDeferredRelease.h"
#include "CQueuedCall.h"
#include "CWorkerThread.h"
#include "CommandIds.h"
#include "FrameworkTexts.h"
#include "UiThread.h"

namespace {

std::unique_ptr<CHeldDriveStop> g_instance;

// The busy work of the user-interface thread: how many Busy live, and the
// look-up handler of the thread while one does.
int g_busy = 0;
std::optional<pvn::BusyThread::Scope> g_lookUp;
// The Stop widget a press went to during a look; its release there stops.
QPointer<QObject> g_pressedStop;
// How long a look waits for the thread that sends the stop command to start,
// so that it takes the port before the work's next transaction.
constexpr std::chrono::milliseconds kSenderStartWait{50};

// A box's Stop button, or the toolbar's (its action is the Stop command).
bool IsStopWidget(const QObject* watched) {
    if (watched->objectName() == QLatin1String(CHeldDriveStop::kButtonName)) return true;
    const auto* tool = qobject_cast<const QToolButton*>(watched);
    return tool && tool->defaultAction() &&
           tool->defaultAction()->property(Cmd::kCommandProperty).toUInt() == Cmd::Stop;
}

bool IsStopKey(const QEvent* event) { return static_cast<const QKeyEvent*>(event)->key() == CHeldDriveStop::kKey; }

// What of the user's input a look takes: the Stop (F12 goes on to the Stop's
// own filter), and the paints; the rest is dropped. A pointer event reaches a
// widget through its window, so it is taken or dropped at the widget.
class BusyInput : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Timer: return true;   // it comes again after its interval
        case QEvent::Close:
            // The window system's close: the window stays.
            if (!event->spontaneous()) return false;
            event->ignore();
            return true;
        case QEvent::ShortcutOverride:
            if (IsStopKey(event)) return false;
            event->accept();   // nor does a shortcut act
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return !IsStopKey(event);
        default: break;
        }
        if (!watched->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: g_pressedStop = IsStopWidget(watched) ? watched : nullptr; return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const bool onStop = watched == g_pressedStop &&
                                static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
            g_pressedStop = nullptr;
            if (onStop) CHeldDriveStop::Stop();
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod: return true;
        default: return false;
        }
    }
};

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

CHeldDriveStop::~CHeldDriveStop() = default;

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
    if (g_instance->m_looking) {
        g_instance->StopAtOnce();
        return;
    }
    RunStop(g_instance->m_hooks.stop);
}

void CHeldDriveStop::RunStop(const std::function<void()>& stop) {
    if (!g_instance || g_instance->m_stopping || !stop) return;
    // The hooks may go while the Stop's own question is open.
    const std::function<void()> kept = stop;
    g_instance->m_stopping = true;
    kept();
    if (g_instance) g_instance->m_stopping = false;
}

// The stop command goes now, from a thread of its own: this thread is in the
// middle of its work, perhaps holding the libraries' locks, and must not go
// into them again. The Stop itself (what it came to, told) follows once the
// work is done. Pressed again meanwhile, the Stop is on its way already.
void CHeldDriveStop::StopAtOnce() {
    if (m_stopOwed) return;
    m_stopOwed = true;
    AtOnce order = m_hooks.atOnce ? m_hooks.atOnce() : AtOnce{};
    if (order.send && (!m_sender || m_sender->HasEnded())) {
        auto started = std::make_shared<std::atomic<bool>>(false);
        m_sender = std::make_unique<CWorkerThread>([send = std::move(order.send), started] {
            *started = true;
            send();
            return true;
        });
        const auto until = std::chrono::steady_clock::now() + kSenderStartWait;
        while (!*started && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    const std::function<void()> then = order.then ? std::move(order.then) : m_hooks.stop;
    CQueuedCall::Post(QCoreApplication::instance(), [then] {
        if (!g_instance) return;
        g_instance->m_stopOwed = false;
        RunStop(then);
    });
}

CHeldDriveStop::Busy::Busy() {
    if (!UiThread::IsCurrent()) return;
    m_counted = true;
    if (g_busy++ == 0) g_lookUp.emplace([] { Look(false); });
}

CHeldDriveStop::Busy::~Busy() {
    if (m_counted && --g_busy == 0) g_lookUp.reset();
}

bool CHeldDriveStop::IsLookingUp() { return g_instance && g_instance->m_looking; }

void CHeldDriveStop::LookNow() {
    if (g_busy > 0) Look(true);
}

// The user's input as far as the Stop goes, with nothing of the program's own
// run meanwhile (its queued calls wait, timers come again later) and nothing
// retired freed: the work goes on with what it holds.
void CHeldDriveStop::Look(bool now) {
    PVN_CHECK_UI_THREAD();
    if (!g_instance || g_instance->m_looking || !QCoreApplication::instance()) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - g_instance->m_lastLook < kLookEvery) return;
    g_instance->m_lastLook = time;
    g_instance->m_looking = true;
    {
        const CQueuedCall::Hold calls;
        const CDeferredRelease::Hold release;
        // The shell's picture of the drive follows it first: a Stop seen to
        // take effect takes the boxes' Stop away, and the windows repaint.
        const std::function<bool()> follow = g_instance->m_hooks.follow;
        const bool followed = follow && follow();
        const bool offered = g_instance && IsOffered();
        // The events of the last look that offered the Stop may have shown the
        // drive standing (the panel's sample, the boxes without their Stop):
        // the look after takes the events once more, so that it is drawn.
        const bool offerEnded = g_instance && std::exchange(g_instance->m_offeredAtLastLook, offered) && !offered;
        if (g_instance && (followed || offered || offerEnded)) {
            // Without a Stop to take, the user's input stays queued for the event loop.
            QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers;
            if (!offered) flags |= QEventLoop::ExcludeUserInputEvents;
            BusyInput input;
            QCoreApplication::instance()->installEventFilter(&input);
            QCoreApplication::processEvents(flags);
            QCoreApplication::instance()->removeEventFilter(&input);
        }
    }
    if (g_instance) g_instance->m_looking = false;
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

// A button that stood for a Stop once the drive stood too did nothing (the
// shell has no drive to stop then) and told the user that the drive still ran.
// A modal window opened while the drive stood gets its Stop once the drive
// runs: the main window's Stop behind it takes no click.
void CHeldDriveStop::Follow() {
    PVN_CHECK_UI_THREAD();
    const bool runs = RunsFromPc();
    const bool offered = IsOffered();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible()) continue;
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(kButtonName), Qt::FindDirectChildrenOnly);
        if (!button && offered && dialog->isModal()) {
            Fit(*dialog);
            continue;
        }
        if (button && button->isVisibleTo(dialog) != runs) button->setVisible(runs);
    }
}

// Looks at the drive only on the UI thread's own event loop: never inside
// busy work's look, whose work may hold the bus, nor while a Stop runs.
bool CHeldDriveStop::KeyOffered() {
    if (IsOffered()) return true;
    if (!g_instance || g_instance->m_looking || g_instance->m_stopping || !g_instance->m_hooks.look) return false;
    const std::function<void()> look = g_instance->m_hooks.look;
    look();
    return IsOffered();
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
        if (key->key() != kKey) break;
        // The key's override and its press look at the drive once between
        // them; a held key's repeats look at nothing.
        const bool override = event->type() == QEvent::ShortcutOverride;
        const bool lookedAlready = !override && std::exchange(m_keyLooked, false);
        const bool offered = key->isAutoRepeat() || lookedAlready ? IsOffered() : KeyOffered();
        if (override) m_keyLooked = true;
        if (!offered) break;
        if (override) {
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
