// The Stop of a drive held in local control in the boxes the program shows, with
// real Qt dialogs: the button and F12 stop without closing the box, Enter and
// Escape keep their meaning, dialogs of every layout get the button at their
// foot, and the prompt service shows a message that needs no answer without
// blocking while a drive runs, as a box of its own within a modal dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "CHeldDriveStop.h"
#include "GuiTestSupport.h"
#include "QtUserPrompt.h"
#include "WinTypes.h"

namespace {

class HeldDriveStop : public ::testing::Test {
protected:
    HeldDriveStop() {
        CHeldDriveStop::Install({[this] { return running; },
                                 [this] {
                                     ++stops;
                                     running = false;
                                 }});
    }
    ~HeldDriveStop() override { CHeldDriveStop::Install({}); }

    // Runs the dialog modally; `act` runs once it is shown.
    static int Exec(QDialog& dialog, const std::function<void()>& act) {
        QTimer::singleShot(0, [&dialog, act] {
            if (!guitest::PollUntil([&] { return dialog.isVisible(); })) return;
            act();
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.exec();
    }
    static QPushButton* StopButton(QWidget& dialog) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
    }

    bool running = true;
    int stops = 0;
};

// A dialog of the program's kinds of layout: side by side, top to bottom, a
// grid, none.
std::unique_ptr<QDialog> DialogWith(const char* layout) {
    auto dialog = std::make_unique<QDialog>();
    auto* left = new QLabel(QStringLiteral("left"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    const std::string kind = layout;
    if (kind == "side by side") {
        auto* row = new QHBoxLayout(dialog.get());
        row->addWidget(left, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(ok);
        row->addLayout(buttons);
    } else if (kind == "top to bottom") {
        auto* column = new QVBoxLayout(dialog.get());
        column->addWidget(left);
        column->addWidget(ok);
    } else if (kind == "grid") {
        auto* grid = new QGridLayout(dialog.get());
        grid->addWidget(left, 0, 0);
        grid->addWidget(ok, 0, 1);
    } else {
        left->setParent(dialog.get());
        ok->setParent(dialog.get());
        ok->move(0, 30);
        dialog->resize(200, 60);
    }
    return dialog;
}

}   // namespace

TEST_F(HeldDriveStop, EveryLayoutGetsTheStopAtItsFootAndItStopsWithoutClosing) {
    for (const char* layout : {"side by side", "top to bottom", "grid", "none"}) {
        SCOPED_TRACE(layout);
        running = true;
        stops = 0;
        auto dialog = DialogWith(layout);
        QPushButton* ok = dialog->findChild<QPushButton*>();
        Exec(*dialog, [&] {
            QPushButton* stop = StopButton(*dialog);
            ASSERT_NE(stop, nullptr);
            EXPECT_TRUE(stop->isVisible());
            const QRect place(stop->mapTo(dialog.get(), QPoint(0, 0)), stop->size());
            EXPECT_TRUE(dialog->rect().contains(place)) << "inside the dialog";
            EXPECT_GE(place.top(), ok->mapTo(dialog.get(), QPoint(0, 0)).y() + ok->height() - 1) << "below the rest";
            stop->click();
            EXPECT_EQ(stops, 1);
            EXPECT_TRUE(dialog->isVisible());
        });
        // Shown again: the dialog keeps one button.
        running = true;
        Exec(*dialog, [&] {
            EXPECT_EQ(dialog->findChildren<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)).size(), 1);
        });
    }
}

// F12 stops; Enter still answers with the box's default, Escape still cancels.
TEST_F(HeldDriveStop, TheKeyStopsAndEnterAndEscapeKeepTheirMeaning) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("question"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::No);
    const int answer = Exec(box, [&] {
        ASSERT_NE(StopButton(box), nullptr);
        QApplication::setActiveWindow(&box);
        QTest::keyClick(&box, Qt::Key_F12);
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(box.isVisible());
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(answer, QMessageBox::No) << "Enter pressed the default button";
    EXPECT_EQ(stops, 1);

    running = true;
    QDialog dialog;
    new QVBoxLayout(&dialog);
    EXPECT_EQ(Exec(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_EQ(stops, 1);
}

// A box shown while no drive runs, and a box that is not modal, stay as they are.
TEST_F(HeldDriveStop, OnlyModalBoxesWhileTheDriveRunsGetIt) {
    running = false;
    QDialog stopped;
    Exec(stopped, [&] { EXPECT_EQ(StopButton(stopped), nullptr); });
    running = true;
    QDialog plain;
    plain.show();
    guitest::ProcessEvents();
    EXPECT_EQ(StopButton(plain), nullptr);
}

// The prompt service: a message is a note that does not block while the drive
// runs, a box within a modal dialog (which carries the Stop), a box when the
// drive stands; questions are boxes with the Stop.
TEST_F(HeldDriveStop, AMessageDoesNotBlockWhileTheDriveRuns) {
    QtUserPrompt prompt;
    const auto notes = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QtUserPrompt::kNoteName && widget->isVisible()) ++shown;
        return shown;
    };
    prompt.Tell(L"the refresh ended", pvn::MB_ICONINFORMATION);
    EXPECT_EQ(notes(), 1) << "returned at once, the note shown";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QDialog outer;
    bool inner = false;
    Exec(outer, [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            inner = box && box != static_cast<QWidget*>(&outer) && StopButton(*box);
            if (box) box->accept();
        });
        prompt.Tell(L"within a dialog");
    });
    EXPECT_TRUE(inner) << "a box of its own, with the Stop";
    EXPECT_EQ(notes(), 1);

    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        asked = box && StopButton(*box);
        if (box) box->reject();
    });
    prompt.Ask(L"question", pvn::MB_YESNOCANCEL);
    EXPECT_TRUE(asked);

    running = false;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        modal = box && !StopButton(*box);
        if (box) box->accept();
    });
    prompt.Tell(L"the drive stands");
    EXPECT_TRUE(modal);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QtUserPrompt::kNoteName) widget->close();
    guitest::ProcessEvents();
}
