/*
 * Shows collected warnings or errors as a read-only list with a matching title and picture. The
 * lines come from the caller or are taken out of the error storage, according to the mode.
 * ReportStored hands them to a prompt, which decides how they appear, while Run opens the dialog
 * itself and returns when the user closes it.
 */
#include "CWarningsReportedDlg.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "AppTexts.h"
#include "CErrorStorage.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "ShellIcons.h"
#include "ShellTexts.h"
#include "UiThread.h"
#include "WindowPlacement.h"

namespace {
constexpr int kMinimumSize = 100;
constexpr int kPictureSize = 35;
constexpr int kListLeft = 60;
constexpr int kWidth = 560;
constexpr int kHeight = 340;
} // namespace

CWarningsReportedDlg::CWarningsReportedDlg(int mode, const CStringArray& lines, QWidget* parent)
    : QDialog(parent), m_picture(new QLabel(this)), m_ok(new QPushButton(this)), m_text(new QPlainTextEdit(this)),
      m_mode(mode) {
    Build(mode, lines);
}

// Taking the lines removes them from the storage, so a second dialog made this way shows only what
// was stored since.
CWarningsReportedDlg::CWarningsReportedDlg(int mode, QWidget* parent)
    : CWarningsReportedDlg(mode, TakeStored(mode), parent) {}

CStringArray CWarningsReportedDlg::TakeStored(int mode) {
    if (mode == kErrorsMode) return CErrorStorage::TakeErrors();
    if (mode == kWarningsMode) return CErrorStorage::TakeWarnings();
    // Another mode takes nothing and leaves both stored lists as they are.
    return {};
}

void CWarningsReportedDlg::ReportStored(IUserPrompt& prompt, int mode) { prompt.ShowWarnings(TakeStored(mode), mode); }

CString CWarningsReportedDlg::FormatReport(const CStringArray& lines) {
    CString text;
    // Each entry gets a dash and a blank line after it: "A" and "B" become "- A", an empty line,
    // "- B", an empty line. The line ends turn into CR LF only afterwards, so breaks inside an
    // entry are converted too.
    for (const CString& line : lines) text += L"- " + line + L"\n\n";
    text.Replace(L"\n", L"\r\n");
    return text;
}

void CWarningsReportedDlg::Build(int mode, const CStringArray& lines) {
    PVN_CHECK_UI_THREAD();
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(kMinimumSize, kMinimumSize);
    m_ok->setText(AppTexts::LoadQ(FrameworkTexts::kOK));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_text->setReadOnly(true);
    m_text->setObjectName("ReportText");

    QString title;
    if (mode == kErrorsMode || mode == kWarningsMode) {
        title = AppTexts::LoadQ(mode == kErrorsMode ? ShellText::kErrorsTitle : ShellText::kWarningsTitle);
        // The edit shows line breaks, not carriage returns.
        m_text->setPlainText(ToQString(FormatReport(lines)).remove(QLatin1Char('\r')));
        const char* icon = mode == kErrorsMode ? "report-errors" : "report-warnings";
        m_picture->setPixmap(ShellIcons::Icon(icon).pixmap(kPictureSize, kPictureSize));
    }
    // A mode that is neither errors nor warnings leaves the title empty and gets the general
    // caption, with no text or picture.
    setWindowTitle(title.isEmpty() ? AppTexts::LoadQ(ShellText::kWarningsCaption) : title);
    resize(kWidth, kHeight);
}

void CWarningsReportedDlg::Run(const CStringArray& lines, int mode, QWidget* parent) {
    CWarningsReportedDlg dialog(mode, lines, parent);
    WindowPlacement::CentreOnMainWindow(&dialog);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Fitted after centring, since centring on a main window near the screen's edge could leave
    // part of the box outside the usable area.
    if (screen) dialog.setGeometry(WindowPlacement::FitInside(dialog.geometry(), screen->availableGeometry()));
    dialog.exec();
}

QString CWarningsReportedDlg::Text() const { return m_text->toPlainText(); }

// The children are placed by hand, as the dialog has no layout. At 560 by 340 the text takes 500
// by 305 from x 60, and the button sits at 243, 313, leaving 4 pixels below it.
void CWarningsReportedDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    m_text->setGeometry(kListLeft, 0, w - kListLeft, h - 35);
    m_ok->setGeometry(w / 2 - 37, h - 23 - 4, 75, 23);
    m_picture->setGeometry(0, 0, kPictureSize, kPictureSize);
}
