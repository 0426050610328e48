// The boxes whose question changes while they are open (a running drive
// stops, runs again), shown as Qt boxes by the program's prompt service: after
// each change the user presses Escape, Return or one of the box's buttons, and
// the box answers what its buttons now mean. The changes follow the questions
// of the program that follow the drive: leaving local control (exit, closing
// the browser, going offline), a restore into a running drive, taking control
// to stop, a drive left running at exit, and a Stop not confirmed. Run under
// AddressSanitizer: a key that went to a button the change had deleted ends
// the program there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CHeldDriveStop.h"
#include "CMessageSinkHandler.h"
#include "GuiTestSupport.h"
#include "MessageSink.h"
#include "QtUserPrompt.h"
#include "WinTypes.h"

namespace {

using Question = IUserPrompt::Question;
using namespace pvn;

// A scenario: the question the box opens with, then each question it changes to.
struct Scenario {
    const char* name;
    std::vector<Question> questions;
};

// The questions' shapes as the program asks them (the texts stand for theirs).
std::vector<Scenario> Scenarios() {
    const Question leaveRunning{L"Running in local control: stop it first?", MB_YESNOCANCEL | MB_ICONWARNING, IDYES};
    const Question leaveStopped{L"Local control: change to remote control?", MB_YESNOCANCEL | MB_ICONQUESTION, 0};
    const Question restoreUnknown{L"State unknown: restore all the same?", MB_YESNO | MB_ICONWARNING, IDNO};
    const Question restoreRunning{L"Running: restore all the same?", MB_YESNO | MB_ICONWARNING, IDNO};
    const Question restoreStopped{L"Stopped: restore?", MB_YESNO | MB_ICONQUESTION, IDYES};
    const Question takeControl{L"Remote control, no Stop taken: take control and stop?", MB_YESNO | MB_ICONWARNING,
                               IDYES};
    const Question stillRunning{L"Still running in local control: exit all the same?", MB_YESNO | MB_ICONWARNING, IDNO};
    const Question stopped{L"The drive has stopped.", MB_OK | MB_ICONINFORMATION, 0};
    return {
        {"leave_local", {leaveRunning, leaveStopped, leaveRunning}},
        {"restore", {restoreUnknown, restoreRunning, restoreStopped, restoreRunning}},
        {"take_control_and_stop", {takeControl, stopped, takeControl, stopped}},
        {"left_running_at_exit", {stillRunning, stopped, stillRunning}},
    };
}

constexpr UINT kProgramTitle = 57344;

// What the user does in the box.
enum class Act { Escape, Return, Close, Button };

struct Action {
    Act act;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
};

std::string Name(const Action& action) {
    switch (action.act) {
    case Act::Escape: return "Escape";
    case Act::Return: return "Return";
    case Act::Close: return "close";
    case Act::Button: break;
    }
    switch (action.button) {
    case QMessageBox::Ok: return "OK";
    case QMessageBox::Yes: return "Yes";
    case QMessageBox::No: return "No";
    default: return "Cancel";
    }
}

std::vector<QMessageBox::StandardButton> ButtonsOf(UINT style) {
    switch (style & 0x0F) {
    case MB_YESNOCANCEL: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes, QMessageBox::No};
    case MB_OKCANCEL: return {QMessageBox::Ok, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

int AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

// The answer the user means with the action in a box asking the question:
// Escape and closing give Cancel, else No, else OK; Return the default answer,
// else the first button.
int Meant(const Question& question, const Action& action) {
    const std::vector<QMessageBox::StandardButton> buttons = ButtonsOf(question.style);
    const auto has = [&](QMessageBox::StandardButton b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    switch (action.act) {
    case Act::Button: return AnswerOf(action.button);
    case Act::Return: return question.defaultButton ? question.defaultButton : AnswerOf(buttons.front());
    case Act::Escape:
    case Act::Close: break;
    }
    if (has(QMessageBox::Cancel)) return IDCANCEL;
    if (has(QMessageBox::No)) return IDNO;
    return IDOK;
}

std::vector<Action> ActionsFor(const Question& question) {
    std::vector<Action> actions{{Act::Escape}, {Act::Return}, {Act::Close}};
    for (QMessageBox::StandardButton button : ButtonsOf(question.style)) actions.push_back({Act::Button, button});
    return actions;
}

QPushButton* StopButton(QWidget& box) {
    return box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
}

// Presses as the user does: a key goes to the widget with the focus, a click
// to the button's middle, a close through the window's close.
void Do(QMessageBox& box, const Action& action) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == &box ? focus : static_cast<QWidget*>(&box);
    switch (action.act) {
    case Act::Escape: QTest::keyClick(target, Qt::Key_Escape); return;
    case Act::Return: QTest::keyClick(target, Qt::Key_Return); return;
    case Act::Close: box.close(); return;
    case Act::Button: QTest::mouseClick(box.button(action.button), Qt::LeftButton); return;
    }
}

// Long enough for a busy machine; a key that went to a button the box no
// longer has leaves the box open until then.
constexpr int kDeadlineMs = 10000;

class FollowingBox : public ::testing::Test {
protected:
    FollowingBox() {
        CHeldDriveStop::Install({[this] { return running; }, [this] { running = false; }, {}, {}, {}});
    }
    ~FollowingBox() override { CHeldDriveStop::Install({}); }

    // The box opens with the scenario's first question and changes `changes`
    // times, each seen on screen, before the user acts; what the box answered
    // and to what.
    struct Outcome {
        int answer = 0;
        Question asked;
        bool acted = false;
        bool stopInLayout = true;
    };
    Outcome Run(const Scenario& scenario, std::size_t changes, const Action& action) {
        Outcome outcome;
        std::size_t now = 0;
        QtUserPrompt prompt;
        // The hands look at the screen now and then and return to the box's
        // own loop in between, as the user's do: what the box let go meanwhile
        // is gone by the time they act.
        QTimer hands;
        hands.setInterval(20);
        QObject::connect(&hands, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || outcome.acted) return;
            if (box->text() != QString::fromStdWString(scenario.questions[now].text.str())) return;
            if (now < changes) {
                ++now;
                return;
            }
            QWidget* stop = StopButton(*box);
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            outcome.stopInLayout = stop && grid && grid->indexOf(stop) >= 0;
            outcome.acted = true;
            Do(*box, action);
        });
        hands.start();
        // A box the hands never answer ends the run.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
        });
        deadline.start(kDeadlineMs);
        outcome.answer = prompt.AskFollowing(
            scenario.questions.front(), [&] { return std::optional(scenario.questions[now]); }, outcome.asked);
        guitest::ProcessEvents();
        return outcome;
    }

    bool running = true;
};

// Every key and button after every change of every question that follows the
// drive: the answer is what the box's buttons at that moment mean (a key that
// went to a button the change deleted did nothing, or worse), and its Stop
// stays at its foot.
TEST_F(FollowingBox, EveryKeyAndButtonAfterEveryChangeAnswersWhatTheBoxShows) {
    for (const Scenario& scenario : Scenarios()) {
        for (std::size_t changes = 0; changes < scenario.questions.size(); ++changes) {
            const Question& shown = scenario.questions[changes];
            for (const Action& action : ActionsFor(shown)) {
                const std::string what =
                    std::string(scenario.name) + " after " + std::to_string(changes) + " changes, " + Name(action);
                const Outcome outcome = Run(scenario, changes, action);
                ASSERT_TRUE(outcome.acted) << what;
                EXPECT_EQ(outcome.asked, shown) << what;
                EXPECT_EQ(outcome.answer, Meant(shown, action)) << what;
                EXPECT_TRUE(outcome.stopInLayout) << what << ": the Stop at the box's foot";
            }
        }
    }
}

// A message that follows the drive (a Stop not confirmed, then the drive seen
// stopped, then a later Stop's report that closes it), as a box within a modal
// step and as a note beside the windows: each key and its OK after each change
// close it, and the follow's end closes it too.
TEST_F(FollowingBox, AMessageThatFollowsTheDriveClosesByEveryKeyAfterEveryChange) {
    const std::vector<Question> messages{{L"Stop was sent; not confirmed.", MB_OK | MB_ICONWARNING, 0},
                                         {L"The drive has stopped.", MB_OK | MB_ICONINFORMATION, 0}};
    for (const bool note : {false, true}) {
        running = note;
        for (std::size_t changes = 0; changes <= messages.size(); ++changes) {
            for (const Action& action :
                 {Action{Act::Escape}, Action{Act::Return}, Action{Act::Close}, Action{Act::Button, QMessageBox::Ok}}) {
                const std::string what = std::string(note ? "note" : "box") + " after " + std::to_string(changes) +
                                         " changes, " + Name(action);
                std::size_t now = 0;
                bool acted = false;
                QPointer<QMessageBox> shown;
                // The hands, as above: a look now and then, the box's loop between.
                QTimer hands;
                hands.setInterval(20);
                QObject::connect(&hands, &QTimer::timeout, [&] {
                    for (QWidget* window : QApplication::topLevelWidgets())
                        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) shown = box;
                    if (!shown || acted || now >= messages.size()) return;
                    if (shown->text() != QString::fromStdWString(messages[now].text.str())) return;
                    if (now < changes) {
                        ++now;
                        return;
                    }
                    QApplication::setActiveWindow(shown);
                    acted = true;
                    Do(*shown, action);
                });
                hands.start();
                QtUserPrompt prompt;
                prompt.TellFollowing(messages.front(), [&]() -> std::optional<Question> {
                    if (now >= messages.size()) return std::nullopt;
                    return messages[now];
                });
                const bool closed = guitest::PollUntil(
                    [&] { return (acted || now >= messages.size()) && (!shown || !shown->isVisible()); },
                    std::chrono::milliseconds(kDeadlineMs));
                EXPECT_TRUE(closed) << what << ": the message closes";
                if (!closed && shown) shown->close();
            }
        }
    }
}

// A box opens over the window the user works in, not the main window, and
// leaves that window in front and active: a tool window of its own, a modal
// dialog on it; a box while a wait box is the active window opens over the
// window active before it.
TEST_F(FollowingBox, ABoxOpensOverTheWindowTheUserWorksInAndLeavesItInFront) {
    running = false;
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    QWidget tool(&main, Qt::Window);
    tool.setWindowTitle(QStringLiteral("tool"));
    main.show();
    tool.show();
    QApplication::setActiveWindow(&tool);
    ASSERT_TRUE(guitest::PollUntil([&] { return tool.isActiveWindow(); }));
    QtUserPrompt prompt([&main] { return &main; });

    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    prompt.Tell(L"Register 167 could not be read.");
    EXPECT_EQ(parent, &tool) << "the box's parent is the window the user works in";
    EXPECT_TRUE(guitest::PollUntil([&] { return tool.isActiveWindow(); })) << "the tool is active again after it";

    QDialog dialog(&tool);
    QTimer::singleShot(0, [&] {
        if (!guitest::PollUntil([&] { return dialog.isVisible(); })) return;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            parent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        prompt.Tell(L"The value is refused.");
        EXPECT_TRUE(guitest::PollUntil([&] { return dialog.isActiveWindow(); })) << "the dialog is active again";
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(parent, &dialog) << "a box within a modal dialog opens over it";

    // A box that does not hold the user (a note, a wait box) stands for the
    // window active before it: a box over it would go with it.
    QDialog wait(&main);
    wait.show();
    wait.activateWindow();
    ASSERT_TRUE(guitest::PollUntil([&] { return wait.isActiveWindow(); }));
    EXPECT_EQ(prompt.Parent(), &tool);
    wait.hide();

    // No window of the program active (the user is in another program): the
    // one active last.
    tool.activateWindow();
    ASSERT_TRUE(guitest::PollUntil([&] { return tool.isActiveWindow(); }));
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(prompt.Parent(), &tool);
    tool.hide();
    EXPECT_EQ(prompt.Parent(), &main) << "a hidden window is none; the main window then";
}

// A box whose window goes while it is open goes with it, answered as closed.
TEST_F(FollowingBox, ABoxWhoseWindowGoesWhileItIsOpenEndsAsClosed) {
    running = false;
    auto* tool = new QWidget(nullptr, Qt::Window);
    tool->show();
    QApplication::setActiveWindow(tool);
    ASSERT_TRUE(guitest::PollUntil([&] { return tool->isActiveWindow(); }));
    QtUserPrompt prompt;
    QTimer::singleShot(0, [&] {
        if (guitest::PollUntil([] { return QApplication::activeModalWidget() != nullptr; })) delete tool;
    });
    EXPECT_EQ(prompt.Ask(L"Leave?", MB_YESNOCANCEL), IDCANCEL);
}

// A library's message (the object model's boxes name the library, "pvnbo32")
// comes under the program's title.
TEST_F(FollowingBox, ALibrarysBoxComesUnderTheProgramsTitle) {
    running = false;
    QtUserPrompt prompt;
    CMessageSinkHandler handler(prompt);
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    pvn::MessageSink::Show(L"Register 167 could not be read.", L"pvnbo32");
    const QString programTitle = AppTexts::LoadQ(kProgramTitle);
    EXPECT_EQ(title, programTitle.isEmpty() ? QStringLiteral("Parvane 2") : programTitle);
}

}   // namespace
