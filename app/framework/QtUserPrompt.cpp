#include "QtUserPrompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <type_traits>

#include "AppTexts.h"
#include "CFileDialog.h"
#include "CHeldDriveStop.h"
#include "COpenBoxes.h"
#include "QtText.h"
#include "UiThread.h"

namespace {

constexpr UINT kButtonMask = 0x0F;
constexpr UINT kIconMask = 0xF0;
constexpr UINT kAppTitleId = 57344;

QMessageBox::StandardButtons ButtonsFor(UINT style) {
    switch (style & kButtonMask) {
    case pvn::MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case pvn::MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case pvn::MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconFor(UINT style) {
    switch (style & kIconMask) {
    case pvn::MB_ICONERROR: return QMessageBox::Critical;
    case pvn::MB_ICONQUESTION: return QMessageBox::Question;
    case pvn::MB_ICONWARNING: return QMessageBox::Warning;
    case pvn::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton ToButton(int answer) {
    switch (answer) {
    case pvn::IDOK: return QMessageBox::Ok;
    case pvn::IDCANCEL: return QMessageBox::Cancel;
    case pvn::IDYES: return QMessageBox::Yes;
    case pvn::IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int ToAnswer(int button, UINT style) {
    switch (button) {
    case QMessageBox::Ok: return pvn::IDOK;
    case QMessageBox::Yes: return pvn::IDYES;
    case QMessageBox::No: return pvn::IDNO;
    case QMessageBox::Cancel: return pvn::IDCANCEL;
    default:
        // Escape on a box without Cancel: OK for a plain box, No for Yes/No.
        return (style & kButtonMask) == pvn::MB_YESNO ? pvn::IDNO : pvn::IDCANCEL;
    }
}

QString Caption(const CString& caption) {
    if (!caption.IsEmpty()) return ToQString(caption);
    const QString title = AppTexts::LoadQ(kAppTitleId);
    return title.isEmpty() ? QStringLiteral("Parvane 2") : title;
}

// The button Escape and closing the box press: Cancel, else No, else OK (the
// answers ToAnswer gives a box closed without a button).
QAbstractButton* EscapeButton(const QMessageBox& box) {
    for (const QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
        if (QAbstractButton* live = box.button(button)) return live;
    return nullptr;
}

// The button Return presses: the answer given, else the box's first button.
QPushButton* DefaultButton(const QMessageBox& box, int answer) {
    if (auto* given = qobject_cast<QPushButton*>(box.button(ToButton(answer)))) return given;
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (auto* first = qobject_cast<QPushButton*>(box.button(button))) return first;
    return nullptr;
}

// Qt's box keeps the button it found for Escape when it was shown, also once
// new buttons replaced it (deleted); the box's Escape and close go here first
// and press the live button of the box as it stands.
class LiveEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box) return false;
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        const bool close = event->type() == QEvent::Close && box->isVisible();
        if (!escape && !close) return false;
        if (QAbstractButton* button = EscapeButton(*box)) button->click();
        return true;
    }
};

QMessageBox* MakeBox(const QString& caption, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(caption);
    box->installEventFilter(new LiveEscape(box));
    return box;
}

// Shows the question in the box: its text, its icon and buttons where they
// differ from what the box shows (new buttons replace all the old ones, and a
// new icon lays the box out anew), and its Escape and Return on live buttons;
// the focus goes to the default button when the buttons or the default changed.
void ShowQuestion(QMessageBox& box, const IUserPrompt::Question& question) {
    const UINT style = QtUserPrompt::WithDefaultIcon(question.style);
    const QMessageBox::StandardButtons buttons = ButtonsFor(style);
    const bool newButtons = box.standardButtons() != buttons;
    if (box.icon() != IconFor(style)) box.setIcon(IconFor(style));
    box.setText(ToQString(question.text));
    if (newButtons) box.setStandardButtons(buttons);
    QPushButton* defaultButton = DefaultButton(box, question.defaultButton);
    const bool newDefault = box.defaultButton() != defaultButton;
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(EscapeButton(box));
    if ((newButtons || newDefault) && defaultButton) defaultButton->setFocus(Qt::OtherFocusReason);
    // The drive's Stop stays at the foot of a box laid out anew.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* stop =
        box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName), Qt::FindDirectChildrenOnly);
    if (grid && stop && grid->indexOf(stop) < 0)
        grid->addWidget(stop, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()), Qt::AlignLeft);
}

// The box's Stop goes once the program no longer offers it.
void HideStopUnlessOffered(QMessageBox& box) {
    if (CHeldDriveStop::IsOffered()) return;
    if (auto* stop = box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName))) stop->hide();
}

// The window the box opened over is in front and active again: the window
// system may hand the activation to another window of the program (the main
// window), which then lies over the one the user works in.
void ReturnTo(const QPointer<QWidget>& window) {
    if (!window || !window->isVisible()) return;
    window->raise();
    if (QApplication::activeWindow() != window) window->activateWindow();
}

// A note comes in front of the boxes open before it.
void ShowNote(QWidget& note) {
    COpenBoxes::Opened(note);
    note.show();
    note.raise();
}

// Runs the dialog modally, reads it (while it is there) and lets it go; a
// dialog whose window went meanwhile went with it and ends as rejected.
template <class Dialog>
int RunDialog(Dialog* dialog, const std::function<void(std::type_identity_t<Dialog>&)>& read = {}) {
    const QPointer<Dialog> guard(dialog);
    const QPointer<QWidget> over(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
    COpenBoxes::Opened(*dialog);
    const int result = dialog->exec();
    if (!guard) return QDialog::Rejected;
    if (read) read(*guard);
    delete guard.data();
    ReturnTo(over);
    return result;
}

// The window a box may open over: a visible window of the program. A box that
// does not hold the user (a note, a wait or progress box) is none: it goes
// when its work is done, and a box over it would go with it; the user works in
// the window active before it.
QWidget* WorkWindow(QWidget* window) {
    if (!window || !window->isVisible()) return nullptr;
    const bool passing = window->windowType() == Qt::Dialog && window->windowModality() == Qt::NonModal;
    return passing ? nullptr : window;
}

} // namespace

QtUserPrompt::QtUserPrompt(ParentFunction parent, WarningsFunction warnings)
    : m_parent(std::move(parent)), m_warnings(std::move(warnings)) {}

QtUserPrompt::~QtUserPrompt() = default;

QWidget* QtUserPrompt::Parent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = WorkWindow(QApplication::activeWindow())) return active;
    if (QWidget* recent = m_recent.Latest(WorkWindow)) return recent;
    return m_parent ? m_parent() : nullptr;
}

UINT QtUserPrompt::WithDefaultIcon(UINT style) {
    if (style & kIconMask) return style;
    const UINT buttons = style & kButtonMask;
    return style | (buttons == pvn::MB_YESNO || buttons == pvn::MB_YESNOCANCEL ? pvn::MB_ICONQUESTION
                                                                             : pvn::MB_ICONWARNING);
}

int QtUserPrompt::Ask(const CString& text, UINT style, int defaultButton, const CString& caption) {
    PVN_CHECK_UI_THREAD();
    style = WithDefaultIcon(style);
    const Question question{text, style, defaultButton};
    QMessageBox* box = MakeBox(Caption(caption), Parent());
    ShowQuestion(*box, question);
    // While the program runs a drive from the PC a message is a note beside the
    // main window, whose Stop stays live, and carries the Stop itself (also one
    // that a Stop tells of); within a modal dialog it is a box of its own, which
    // carries the Stop.
    if ((style & kButtonMask) == pvn::MB_OK && CHeldDriveStop::RunsFromPc() && !QApplication::activeModalWidget()) {
        box->setObjectName(QString::fromLatin1(kNoteName));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        CHeldDriveStop::Fit(*box);
        ShowNote(*box);
        return pvn::IDOK;
    }
    return ToAnswer(RunDialog(box), style);
}

int QtUserPrompt::AskFollowing(const Question& first, const Follow& follow, Question& asked) {
    PVN_CHECK_UI_THREAD();
    asked = first;
    QMessageBox* box = MakeBox(Caption({}), Parent());
    ShowQuestion(*box, asked);
    auto* look = new QTimer(box);
    look->setInterval(kFollowMs);
    QObject::connect(look, &QTimer::timeout, box, [box, &follow, &asked] {
        if (const std::optional<Question> now = follow ? follow() : std::nullopt; now && !(*now == asked)) {
            asked = *now;
            ShowQuestion(*box, asked);
        }
        HideStopUnlessOffered(*box);
    });
    look->start();
    return ToAnswer(RunDialog(box), WithDefaultIcon(asked.style));
}

void QtUserPrompt::TellFollowing(const Question& first, const Follow& follow) {
    PVN_CHECK_UI_THREAD();
    const bool note = CHeldDriveStop::RunsFromPc() && !QApplication::activeModalWidget();
    const auto message = [](const Question& question) {
        return Question{question.text, WithDefaultIcon((question.style & ~kButtonMask) | pvn::MB_OK), 0};
    };
    QMessageBox* box = MakeBox(Caption({}), Parent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    ShowQuestion(*box, message(first));
    auto* look = new QTimer(box);
    look->setInterval(kFollowMs);
    QObject::connect(look, &QTimer::timeout, box, [box, follow, message, shown = first]() mutable {
        const std::optional<Question> now = follow ? follow() : std::optional<Question>(shown);
        if (!now) {
            box->close();
            return;
        }
        if (!(*now == shown)) {
            shown = *now;
            ShowQuestion(*box, message(shown));
        }
        HideStopUnlessOffered(*box);
    });
    look->start();
    if (note) {
        // Beside the main window, whose Stop stays live; it carries the Stop itself.
        box->setObjectName(QString::fromLatin1(kNoteName));
        box->setWindowModality(Qt::NonModal);
        CHeldDriveStop::Fit(*box);
        ShowNote(*box);
        return;
    }
    RunDialog(box);
}

void QtUserPrompt::ShowWarnings(const CStringArray& lines, int mode) {
    PVN_CHECK_UI_THREAD();
    if (m_warnings) {
        QWidget* parent = Parent();
        const QPointer<QWidget> over(parent ? parent->window() : nullptr);
        m_warnings(lines, mode, parent);
        ReturnTo(over);
        return;
    }
    CString text;
    for (const CString& line : lines) text += L"- " + line + L"\n\n";
    Ask(text, mode == kErrorsMode ? pvn::MB_ICONERROR : pvn::MB_ICONWARNING);
}

QString QtUserPrompt::ToQtFilter(const CString& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the name.
        filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<CString> QtUserPrompt::ChooseFile(const FileChoice& choice) {
    PVN_CHECK_UI_THREAD();
    auto* dialog = new CFileDialog(Parent(), ToQString(choice.title), QString(), ToQtFilter(choice.filter));
    dialog->setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.overwritePrompt) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    QString suffix = ToQString(choice.defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    if (!choice.initialName.IsEmpty()) dialog->selectFile(ToQString(choice.initialName));
    QStringList chosen;
    if (RunDialog(dialog, [&](CFileDialog& done) { chosen = done.selectedFiles(); }) != QDialog::Accepted ||
        chosen.isEmpty())
        return std::nullopt;
    return FromQString(chosen.first());
}

bool QtUserPrompt::ChoosePrinter(QPrinter& printer, PrintDialogKind kind) {
    PVN_CHECK_UI_THREAD();
    if (kind == PrintDialogKind::Setup) return RunDialog(new QPageSetupDialog(&printer, Parent())) == QDialog::Accepted;
    return RunDialog(new QPrintDialog(&printer, Parent())) == QDialog::Accepted;
}

int QtUserPrompt::RunModal(QDialog& dialog) {
    PVN_CHECK_UI_THREAD();
    COpenBoxes::Opened(dialog);
    return dialog.exec();
}
