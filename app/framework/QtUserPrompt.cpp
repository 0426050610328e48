#include "QtUserPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "AppTexts.h"
#include "CFileDialog.h"
#include "CHeldDriveStop.h"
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

} // namespace

QtUserPrompt::QtUserPrompt(ParentFunction parent, WarningsFunction warnings)
    : m_parent(std::move(parent)), m_warnings(std::move(warnings)) {}

QWidget* QtUserPrompt::Parent() const {
    QWidget* parent = m_parent ? m_parent() : nullptr;
    return parent ? parent : QApplication::activeWindow();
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
    // While the program runs a drive from the PC a message is a note beside the
    // main window, whose Stop stays live, and carries the Stop itself (also one
    // that a Stop tells of); within a modal dialog it is a box of its own, which
    // carries the Stop.
    if ((style & kButtonMask) == pvn::MB_OK && CHeldDriveStop::RunsFromPc() && !QApplication::activeModalWidget()) {
        auto* note = new QMessageBox(IconFor(style), Caption(caption), ToQString(text), QMessageBox::Ok, Parent());
        note->setObjectName(QString::fromLatin1(kNoteName));
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->setWindowModality(Qt::NonModal);
        CHeldDriveStop::Fit(*note);
        note->show();
        note->raise();
        return pvn::IDOK;
    }
    QMessageBox box(IconFor(style), Caption(caption), ToQString(text), ButtonsFor(style), Parent());
    if (defaultButton) box.setDefaultButton(ToButton(defaultButton));
    return ToAnswer(box.exec(), style);
}

int QtUserPrompt::AskFollowing(const Question& first, const Follow& follow, Question& asked) {
    PVN_CHECK_UI_THREAD();
    const auto show = [](QMessageBox& box, const Question& question) {
        const UINT style = WithDefaultIcon(question.style);
        box.setIcon(IconFor(style));
        box.setText(ToQString(question.text));
        box.setStandardButtons(ButtonsFor(style));
        if (question.defaultButton) box.setDefaultButton(ToButton(question.defaultButton));
    };
    asked = first;
    QMessageBox box(Parent());
    box.setWindowTitle(Caption({}));
    show(box, asked);
    QTimer look;
    look.setInterval(kFollowMs);
    QObject::connect(&look, &QTimer::timeout, &box, [&] {
        if (const std::optional<Question> now = follow ? follow() : std::nullopt; now && !(*now == asked)) {
            asked = *now;
            show(box, asked);
        }
        if (!CHeldDriveStop::IsOffered())
            if (auto* stop = box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)))
                stop->hide();
    });
    look.start();
    return ToAnswer(box.exec(), WithDefaultIcon(asked.style));
}

void QtUserPrompt::TellFollowing(const Question& first, const Follow& follow) {
    PVN_CHECK_UI_THREAD();
    const bool note = CHeldDriveStop::RunsFromPc() && !QApplication::activeModalWidget();
    const UINT style = WithDefaultIcon((first.style & ~kButtonMask) | pvn::MB_OK);
    auto* box = new QMessageBox(IconFor(style), Caption({}), ToQString(first.text), QMessageBox::Ok, Parent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* look = new QTimer(box);
    look->setInterval(kFollowMs);
    QObject::connect(look, &QTimer::timeout, box, [box, follow, shown = first]() mutable {
        const std::optional<Question> now = follow ? follow() : std::optional<Question>(shown);
        if (!now) {
            box->close();
            return;
        }
        if (!(*now == shown)) {
            shown = *now;
            box->setIcon(IconFor(WithDefaultIcon(shown.style)));
            box->setText(ToQString(shown.text));
        }
        if (!CHeldDriveStop::IsOffered())
            if (auto* stop = box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)))
                stop->hide();
    });
    look->start();
    if (note) {
        // Beside the main window, whose Stop stays live; it carries the Stop itself.
        box->setObjectName(QString::fromLatin1(kNoteName));
        box->setWindowModality(Qt::NonModal);
        CHeldDriveStop::Fit(*box);
        box->show();
        box->raise();
        return;
    }
    box->exec();
}

void QtUserPrompt::ShowWarnings(const CStringArray& lines, int mode) {
    PVN_CHECK_UI_THREAD();
    if (m_warnings) {
        m_warnings(lines, mode, Parent());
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
    CFileDialog dialog(Parent(), ToQString(choice.title), QString(), ToQtFilter(choice.filter));
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QString suffix = ToQString(choice.defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!choice.initialName.IsEmpty()) dialog.selectFile(ToQString(choice.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQString(dialog.selectedFiles().first());
}

bool QtUserPrompt::ChoosePrinter(QPrinter& printer, PrintDialogKind kind) {
    PVN_CHECK_UI_THREAD();
    if (kind == PrintDialogKind::Setup) {
        QPageSetupDialog dialog(&printer, Parent());
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, Parent());
    return dialog.exec() == QDialog::Accepted;
}

int QtUserPrompt::RunModal(QDialog& dialog) {
    PVN_CHECK_UI_THREAD();
    return dialog.exec();
}
