// The Stop of a drive the program runs, in every window and box it shows, with
// real Qt dialogs: the button and F12 stop without closing the box, F12 stops
// from a window that is no box too, Enter and Escape keep their meaning,
// dialogs of every layout get the button at their foot, every message box gets
// it, and the prompt service shows a message that needs no answer without
// blocking while a drive runs, as a box of its own within a modal dialog; a
// question whose drive stopped while it was open asks what is asked of a
// stopped drive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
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
                                 },
                                 {},
                                 {},
                                 {}});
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

// Boxes come and go all day (one for every reconnection, search and message):
// each one's Stop shows the same icon, whose drawings the pixmap cache keeps
// once, not a new icon whose drawings the cache keeps on after its box is gone.
TEST_F(HeldDriveStop, EveryBoxShowsTheOneStopIcon) {
    qint64 first = 0;
    for (int box = 0; box < 3; ++box) {
        SCOPED_TRACE(box);
        auto dialog = DialogWith("top to bottom");
        Exec(*dialog, [&] {
            QPushButton* stop = StopButton(*dialog);
            ASSERT_NE(stop, nullptr);
            ASSERT_FALSE(stop->icon().isNull());
            if (box == 0) first = stop->icon().cacheKey();
            EXPECT_EQ(stop->icon().cacheKey(), first);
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

// A box shown while no drive runs, and a dialog that is neither modal nor a
// message box, stay as they are; a message box that is not modal gets the Stop.
TEST_F(HeldDriveStop, ModalDialogsAndEveryMessageBoxWhileTheDriveRunsGetIt) {
    running = false;
    QDialog stopped;
    Exec(stopped, [&] { EXPECT_EQ(StopButton(stopped), nullptr); });
    running = true;
    QDialog plain;
    plain.show();
    guitest::ProcessEvents();
    EXPECT_EQ(StopButton(plain), nullptr);
    QMessageBox note(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("a note"), QMessageBox::Ok);
    note.setWindowModality(Qt::NonModal);
    note.show();
    guitest::ProcessEvents();
    ASSERT_NE(StopButton(note), nullptr);
    StopButton(note)->click();
    EXPECT_EQ(stops, 1);
    // The box follows the drive: no Stop while it stands, the Stop again while it runs.
    CHeldDriveStop::Follow();
    EXPECT_FALSE(StopButton(note)->isVisible());
    running = true;
    CHeldDriveStop::Follow();
    EXPECT_TRUE(StopButton(note)->isVisible());
}

// F12 stops from a window that is no box (the main window, a view) and is
// taken before the window's own shortcut for the key; once no drive runs the
// key is the window's again.
TEST_F(HeldDriveStop, TheKeyStopsFromAnyWindowBeforeItsOwnShortcut) {
    QWidget window;
    auto* edit = new QPushButton(QStringLiteral("focus"), &window);
    int ownShortcut = 0;
    auto* own = new QShortcut(QKeySequence(Qt::Key_F12), &window);
    QObject::connect(own, &QShortcut::activated, [&] { ++ownShortcut; });
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    guitest::ProcessEvents();
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ownShortcut, 0);
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(stops, 1) << "no drive runs any more";
    EXPECT_EQ(ownShortcut, 1);
}

// A question about a running drive whose drive stops while it is open (its
// Stop pressed): the box asks what is asked of a stopped drive, with that
// question's buttons, and loses its Stop; the answer is to what it asks last.
TEST_F(HeldDriveStop, AQuestionWhoseDriveStoppedAsksWhatIsAskedOfAStoppedDrive) {
    QtUserPrompt prompt;
    const IUserPrompt::Question runningForm{L"running: stop it first?", pvn::MB_YESNOCANCEL, pvn::IDYES};
    const IUserPrompt::Question stoppedForm{L"stopped: leave?", pvn::MB_YESNO, 0};
    bool switched = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(StopButton(*box), nullptr);
        EXPECT_EQ(box->text(), "running: stop it first?");
        StopButton(*box)->click();
        switched = guitest::PollUntil([&] { return box->text() == "stopped: leave?"; });
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_FALSE(StopButton(*box)->isVisible());
        guitest::SaveSnapshot(box, "question_after_stop");
        box->button(QMessageBox::Yes)->click();
    });
    IUserPrompt::Question asked;
    const int answer = prompt.AskFollowing(
        runningForm, [&] { return std::optional(running ? runningForm : stoppedForm); }, asked);
    EXPECT_TRUE(switched);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(answer, pvn::IDYES);
    EXPECT_EQ(asked, stoppedForm);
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
