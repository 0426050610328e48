// The plug-ins' own message boxes: a box with a short text is as wide as its
// whole title and the title bar's buttons need, so the title bar shows the
// wizard's name whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
