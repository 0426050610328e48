// The plug-ins' own message boxes: a box with a short text is as wide as its
// whole title and the title bar's buttons need, so the title bar shows the
// wizard's name whole; a box with more lines than the screen has room for fits
// it, its text scrolling.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "CQtWizardPrompt.h"
#include "CWizardHost.h"
#include "WizardQt.h"

TEST(QtWizardPrompt, ABoxWithAShortTextKeepsItsTitleWhole) {
    CWizardHost::Application();
    // Room a title bar takes beside its title: its icon and three buttons.
    constexpr int kTitleBarButtons = 100;
    for (const QString& title : {QString("Commissioning Wizard - MVR 612"), QString("MVR 876 Assistent")}) {
        SCOPED_TRACE(title.toStdString());
        int width = 0;
        int titleWidth = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->isVisible()) continue;
                width = box->width();
                titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
                box->button(QMessageBox::Ok)->click();
            }
        });
        CQtWizardPrompt().Show(L"Given value was invalid.", ToCString(title), pvn::MB_OK | pvn::MB_ICONWARNING,
                               nullptr);
        ASSERT_GT(titleWidth, 0) << "the box was shown";
        EXPECT_GE(width, titleWidth + kTitleBarButtons);
    }
}

TEST(QtWizardPrompt, ABoxWithMoreLinesThanTheScreenHoldsFitsIt) {
    CWizardHost::Application();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int lines;
        bool scrolls;
    };
    for (const Case c : {Case{3, false}, Case{200, true}}) {
        SCOPED_TRACE(c.lines);
        CString text;
        for (int line = 1; line <= c.lines; ++line)
            text += CString(line > 1 ? L"\n" : L"") +
                    CString::FormatC(L"For parameter %d, the value is outside its limits.", line);
        QSize shown;
        QString label;
        bool scrolls = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->isVisible()) continue;
                shown = box->frameGeometry().size();
                if (auto* text = box->findChild<QLabel*>("qt_msgbox_label")) label = text->text();
                scrolls = box->findChild<QWidget*>("boxTextArea") != nullptr;
                box->button(QMessageBox::Ok)->click();
            }
        });
        CQtWizardPrompt().Show(text, L"MVR 876 Assistent", pvn::MB_OK | pvn::MB_ICONWARNING, nullptr);
        ASSERT_FALSE(shown.isEmpty()) << "the box was shown";
        EXPECT_LE(shown.height(), screen.height());
        EXPECT_EQ(c.scrolls, scrolls);
        EXPECT_EQ(ToQString(text), label) << "every line is there";
    }
}
