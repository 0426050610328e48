// The warnings report, the progress box and the wait box.
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "CErrorStorage.h"
#include "CPleaseWaitDlg.h"
#include "CProgressDlg.h"
#include "CWarningsReportedDlg.h"
#include "GuiTestSupport.h"
#include "QtUserPrompt.h"

namespace {

// Googletest builds a new fixture for each test, so the English texts are in force before a test
// body starts and are released after it ends. The literal captions compared below depend on them.
class ShellDialogs : public ::testing::Test {
protected:
    ShellDialogs() : m_texts(guitest::English()) {}
    guitest::ScopedTexts m_texts;
};

TEST_F(ShellDialogs, TheReportListsEachEntryWithItsLineBreaks) {
    // Each entry gets a leading "- " and is closed by a blank line, the last one too. A bare \n
    // inside an entry becomes \r\n, so "two\nlines" turns into "- two\r\nlines\r\n\r\n".
    EXPECT_EQ(CWarningsReportedDlg::FormatReport({L"one", L"two\nlines", L"three"}),
              CString(L"- one\r\n\r\n- two\r\nlines\r\n\r\n- three\r\n\r\n"));
    EXPECT_TRUE(CWarningsReportedDlg::FormatReport({}).IsEmpty());
}

TEST_F(ShellDialogs, TheReportTakesTheStoredListOfItsModeOnly) {
    CErrorStorage::AddWarning(L"w1");
    CErrorStorage::AddWarning(L"w2");
    CErrorStorage::AddWarning(L"w3");
    CErrorStorage::AddError(L"e1");
    // Built from a mode alone, the box takes its entries out of the static store: the three
    // warnings are gone afterwards, while the error waits for the box of the other mode. The two
    // boxes together leave the store without entries.
    CWarningsReportedDlg warnings(CWarningsReportedDlg::kWarningsMode);
    EXPECT_EQ(warnings.windowTitle(), "Following warnings were reported");
    EXPECT_EQ(warnings.Text(), "- w1\n\n- w2\n\n- w3\n\n");
    EXPECT_FALSE(CErrorStorage::IsWarning());
    EXPECT_TRUE(CErrorStorage::IsError());
    CWarningsReportedDlg errors(CWarningsReportedDlg::kErrorsMode);
    EXPECT_EQ(errors.windowTitle(), "Following errors occurred");
    EXPECT_FALSE(CErrorStorage::IsError());
    // A mode of 300 gives the general title, and the list passed with it is not shown: the text
    // stays empty although the list holds "x".
    CWarningsReportedDlg other(300, CStringArray{L"x"});
    EXPECT_EQ(other.windowTitle(), "WARNINGS REPORTED");
    EXPECT_TRUE(other.Text().isEmpty());
}

TEST_F(ShellDialogs, TheReportCannotShrinkBelowItsMinimumAndKeepsOKCentred) {
    CWarningsReportedDlg report(CWarningsReportedDlg::kErrorsMode, CStringArray{L"e"});
    report.show();
    // This asks for less than the minimum on purpose. Events are processed before measuring, so
    // that a resize answered later by the window system is counted too.
    report.resize(40, 40);
    guitest::ProcessEvents();
    EXPECT_GE(report.width(), 100);
    EXPECT_GE(report.height(), 100);
    report.resize(400, 300);
    guitest::ProcessEvents();
    const QPushButton* ok = report.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    // The button's geometry is in its parent's coordinates, so the comparison holds only while OK
    // is a direct child of the report. At a width of 400 its middle must be at x 200, to the
    // pixel.
    EXPECT_EQ(ok->geometry().center().x(), report.width() / 2);
    guitest::SaveSnapshot(&report, "warnings_report");
}

// The program's prompt shows a report in this window: however many lines the
// report has, the window fits the screen, its OK in sight, and the list scrolls.
TEST_F(ShellDialogs, AReportOfAThousandLinesFitsTheScreenAndScrolls) {
    CStringArray lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back(
            CString::FormatC(L"%d  PARAMETER %d: 1 was not written. The drive refused the value (illegal "
                             L"data value). Its limits are 0 to 0.",
                             1000 + i, i));
    QtUserPrompt prompt({}, &CWarningsReportedDlg::Run);
    QRect shown;
    bool okInside = false;
    int scrollRange = 0;
    // ShowWarnings does not return while the report is open, so the window is examined from a
    // timer that fires inside its event loop. The results go into the locals above and are checked
    // after the call.
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* report = qobject_cast<CWarningsReportedDlg*>(QApplication::activeModalWidget());
        // A tick may come before the report is up; the timer then simply tries again 20 ms later.
        if (!report || !report->isVisible()) return;
        look.stop();
        // The frame geometry includes the title bar and borders, so the whole window has to fit
        // the screen's available area, not just its contents.
        shown = report->frameGeometry();
        const QPushButton* ok = report->findChild<QPushButton*>();
        okInside = ok && report->rect().contains(ok->geometry());
        // The scroll bar's maximum is 0 while all lines fit and grows above 0 once some lie
        // outside the view.
        if (const auto* text = report->findChild<QPlainTextEdit*>()) scrollRange = text->verticalScrollBar()->maximum();
        // Accepting the report ends its modal loop; without this ShowWarnings would not return and
        // the test would hang.
        report->accept();
    });
    look.start();
    prompt.ShowWarnings(lines, IUserPrompt::kErrorsMode);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.width() << " x " << shown.height();
    EXPECT_TRUE(okInside);
    EXPECT_GT(scrollRange, 0) << "the list scrolls inside the window";
}

TEST_F(ShellDialogs, ThePercentageRestartsAfterTheUpperBound) {
    // Position 200 of 0 to 200 is still 100%, but 300 is 100 past the bound and shows 50% again.
    // The lower bound is taken off first: 15 in 10 to 20 is 5 of 10, so 50%. An empty range such
    // as 5 to 5 gives 0%.
    struct Case {
        int position, lower, upper;
        const char* text;
    } cases[] = {{100, 0, 200, "50%"}, {200, 0, 200, "100%"}, {300, 0, 200, "50%"}, {0, 0, 100, "0%"},
                 {15, 10, 20, "50%"},  {5, 5, 5, "0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(CProgressDlg::FormatPercent(c.position, c.lower, c.upper), QString(c.text)) << c.position;
}

TEST_F(ShellDialogs, TheProgressBoxStepsAndReportsCancelOnce) {
    CProgressDlg progress;
    EXPECT_EQ(progress.StepIt(), 0) << "no window yet";
    EXPECT_FALSE(progress.CheckCancelButton());
    ASSERT_TRUE(progress.Create());
    EXPECT_EQ(progress.windowTitle(), "Progress");
    progress.SetRange(0, 200);
    progress.SetStep(1);
    for (int i = 0; i < 100; ++i) progress.StepIt();
    EXPECT_EQ(progress.PercentText(), "50%");
    // StepIt returns the position before the step: after 100 steps of 1 the next call gives 100
    // and moves on to 101.
    EXPECT_EQ(progress.StepIt(), 100);

    QPushButton* cancel = progress.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    cancel->click();
    // The poll clears the request as it reads it, so a caller must act on the first true answer.
    EXPECT_TRUE(progress.CheckCancelButton());
    EXPECT_FALSE(progress.CheckCancelButton()) << "two presses between polls are one request";
    EXPECT_TRUE(progress.isVisible()) << "Cancel only notes the request";
    guitest::SaveSnapshot(&progress, "progress");
    progress.DestroyWindow();
    EXPECT_FALSE(progress.isVisible());
    // With the window gone StepIt answers 0 again, as before Create, although the position had
    // passed 100.
    EXPECT_EQ(progress.StepIt(), 0);
}

TEST_F(ShellDialogs, TheWaitBoxCutsItsTextAndHoldsTheWaitCursorWhileItLives) {
    {
        CPleaseWaitDlg wait;
        // overrideCursor() is null when no cursor is set, hence the test before shape() is called.
        // The wait cursor is there from construction, before Show.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        wait.Show(CString(L'x', 200));
        EXPECT_EQ(wait.GetText().GetLength(), 150);
        EXPECT_EQ(wait.findChild<QLabel*>()->text().size(), 150);
        EXPECT_EQ(wait.windowTitle(), "Please wait...");
        EXPECT_TRUE(wait.isVisible());
        guitest::SaveSnapshot(&wait, "please_wait");
        wait.Close();
        EXPECT_FALSE(wait.isVisible());
    }
    // The inner block has destroyed the box by now. A null cursor says that the override was taken
    // back and that none is left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The caller of Show keeps the UI thread busy at once: the text must be on the
// screen by then, also where the window system asks for the paint only after it
// has mapped the window (X11), and a new text between two steps the same.
TEST_F(ShellDialogs, TheWaitBoxHasPaintedItsTextWhenShowReturns) {
    // The counter is declared before the box and so outlives the label it watches. Its filter
    // returns false to let each event go on to the label; returning true would swallow the paint.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    CPleaseWaitDlg wait;
    QLabel* label = wait.findChild<QLabel*>("WaitText");
    ASSERT_NE(label, nullptr);
    label->installEventFilter(&counter);
    wait.Show(L"Refreshing the parameter structure");
    // No events are processed between Show and this check, so a counted paint must have happened
    // inside Show itself.
    EXPECT_GT(counter.paints, 0) << "the box returned before its text was painted";
    ASSERT_NE(wait.windowHandle(), nullptr);
    EXPECT_TRUE(wait.windowHandle()->isExposed());
    // The paints made by Show are set aside here, so the next comparison sees only those caused by
    // SetText.
    const int before = counter.paints;
    wait.SetText(L"Reading the values");
    EXPECT_GT(counter.paints, before) << "a new text waited for the work to end";
    guitest::SaveSnapshot(&wait, "please_wait_painted");
}

} // namespace
