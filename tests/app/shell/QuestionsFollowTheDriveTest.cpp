// The questions about a running drive follow the drive while they are open, in
// the real program with its own prompt service (Qt's boxes) against a drive of
// the sample library on the simulated bus: F12 in the box stops the drive, and
// the box then asks what is asked of a stopped drive, keeping the Cancel it
// opened with. A full restore asks also when the drive's state cannot be read.
// Every question that follows the drive takes F12 and then each key and button
// as the box now shows them (run under AddressSanitizer: a key that went to a
// button the change had deleted ended the program).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CFrameCommandHost.h"
#include "CHeldDriveStop.h"
#include "CParameterFileLoad.h"
#include "CProgramExit.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "IRunningProgram.h"
#include "LeaveLocalQuestion.h"
#include "LeftRunningQuestions.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr UINT kExitInLocal = 262;   // a stopped drive in local control at exit
constexpr UINT kRestoreRunning = 14145, kRestoreUnknown = 14150, kRestoreStopped = 14151;
constexpr UINT kTakeControlAndStop = 14147;

// What the user presses in a box once it has followed the drive.
enum class Press { Escape, Return, Yes, No, Cancel, Ok };

class QuestionsFollowTheDrive : public OnlineFixture {
protected:
    ~QuestionsFollowTheDrive() override {
        m_hands.DismissAll();
        CloseProgram();
    }

    // The program as the user runs it, on the register AC drive, the document online.
    void StartProgram() {
        StartBus({kRegisterAC});
        m_settings.Write("cpvn2.ini", SettingsFile({kRegisterAC, kRegisterAC, 250, 2}, 100, m_workingDirectory));
        m_hands.CancelTheNewParameterDocument();
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online";
        m_drive = m_controls->Register(kRegisterAC);
    }
    void RunInLocal() {
        CTarget* drive = m_document->GetTarget();
        if (!drive->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsRunning(); }));
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; }));
    }
    // The hands for the question with the text: F12 in it, the drive seen
    // standing, then the box's text seen to follow; what the box showed after
    // is kept, and the answer given with the button.
    void F12InQuestion(UINT text, QMessageBox::StandardButton answer) {
        m_hands.Next([this, text, answer](QWidget& box) {
            auto* question = qobject_cast<QMessageBox*>(&box);
            if (!question || question->text() != AppTexts::LoadQ(text)) return false;
            m_asked = true;
            EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr);
            QApplication::setActiveWindow(question);
            QTest::keyClick(question, Qt::Key_F12);
            EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsRunning(); }));
            EXPECT_TRUE(guitest::PollUntil([&] { return question->text() != AppTexts::LoadQ(text); }));
            m_followedText = question->text();
            m_hadCancel = question->button(QMessageBox::Cancel) != nullptr;
            guitest::SaveScreenSnapshot(&Frame(), "question_followed_the_stopped_drive");
            question->button(answer)->click();
            return true;
        });
    }

    // The user's hands for the question with the text: F12 in it; once the
    // drive is seen standing and the box has followed (a later look, the box's
    // own loop in between, as for a person), the press.
    void F12ThenPress(UINT text, Press press) {
        m_step = 0;
        m_followedText.clear();
        m_pressTimer.disconnect();
        m_pressTimer.setInterval(20);
        QObject::connect(&m_pressTimer, &QTimer::timeout, [this, text, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_step > 3) return;
            if (m_step == 3) {
                // A press that went to a button the box no longer has left it open.
                if (std::chrono::steady_clock::now() - m_pressed < kPressAnswers) return;
                ADD_FAILURE() << "the press left the box open";
                m_step = 4;
                box->reject();
                return;
            }
            if (m_step == 0) {
                if (box->text() != AppTexts::LoadQ(text)) return;
                QApplication::setActiveWindow(box);
                QTest::keyClick(box, Qt::Key_F12);
                m_step = 1;
                return;
            }
            if (m_step == 1) {
                if (m_drive->IsRunning() || box->text() == AppTexts::LoadQ(text)) return;
                m_followedText = box->text();
                m_step = 2;
                return;
            }
            m_step = 3;
            m_pressed = std::chrono::steady_clock::now();
            QWidget* focus = QApplication::focusWidget();
            QWidget* keys = focus && focus->window() == box ? focus : box;
            switch (press) {
            case Press::Escape: QTest::keyClick(keys, Qt::Key_Escape); return;
            case Press::Return: QTest::keyClick(keys, Qt::Key_Return); return;
            case Press::Yes: QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); return;
            case Press::No: QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); return;
            case Press::Cancel: QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton); return;
            case Press::Ok: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); return;
            }
        });
        m_pressTimer.start();
    }

    BoxHands m_hands;
    QTimer m_pressTimer;
    int m_step = 0;
    std::chrono::steady_clock::time_point m_pressed;
    static constexpr std::chrono::seconds kPressAnswers{10};
    CDriveDoc* m_document = nullptr;
    CRegisterDriveControl* m_drive = nullptr;
    bool m_asked = false;
    QString m_followedText;
    bool m_hadCancel = false;
};

}   // namespace

// The exit question of a drive running in local control (Yes stops it first,
// No leaves it running, Cancel keeps the program); F12 in it stops the drive
// and the box asks what is asked of a stopped drive in local control, keeping
// its Cancel, which keeps the program open and the drive in local control.
TEST_F(QuestionsFollowTheDrive, TheExitQuestionFollowsTheDriveStoppedByF12AndKeepsItsCancel) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    F12InQuestion(kExitRunning, QMessageBox::Cancel);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(m_asked);
    EXPECT_EQ(m_followedText.toStdString(), AppTexts::LoadQ(kExitInLocal).toStdString());
    EXPECT_TRUE(m_hadCancel) << "the box keeps its Cancel";
    guitest::ProcessEvents();
    EXPECT_FALSE(Frame().IsClosed());
    EXPECT_TRUE(m_drive->IsUnderBusControl()) << "Cancel keeps the drive in local control";
    Frame().RouteCommand(Cmd::LocalMode);
}

// A full restore into a running drive asks first; F12 in the question stops
// the drive and the box asks about a stopped drive. A drive whose status
// cannot be read (its answers garbled) may be running: it is asked about too.
TEST_F(QuestionsFollowTheDrive, TheRestoreQuestionFollowsTheDriveAndComesAlsoWhenItsStateIsUnknown) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    IUserPrompt& prompt = *IRunningProgram::Get().GetPrompt();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    F12InQuestion(kRestoreRunning, QMessageBox::Yes);
    EXPECT_TRUE(CParameterFileLoad::AgreedToRestoreInto(*m_document->GetTarget(), prompt));
    EXPECT_TRUE(m_asked);
    EXPECT_EQ(m_followedText.toStdString(), AppTexts::LoadQ(kRestoreStopped).toStdString());

    // The drive stands; its answers now come garbled for good.
    m_simulator.Faults().Add(kRegisterAC, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    // The status panel's reads report the garbled answers in boxes of their own: OK.
    m_hands.Others([](QDialog& box) {
        box.accept();
        return true;
    });
    bool asked = false;
    m_hands.Next([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (!question || question->text() != AppTexts::LoadQ(kRestoreUnknown)) return false;
        asked = true;
        question->button(QMessageBox::No)->click();
        return true;
    });
    EXPECT_FALSE(CParameterFileLoad::AgreedToRestoreInto(*m_document->GetTarget(), prompt));
    EXPECT_TRUE(asked) << "a drive whose state is unknown is asked about";
    m_simulator.Faults().Clear(kRegisterAC);
}

// Every question that offers Stop and follows the drive, asked of a drive
// running in local control: F12 in it stops the drive, the box follows, and
// then Escape, Return and each of its buttons answer what the box now shows
// (exit and closing the browser: Escape and Cancel keep everything, Return
// and Yes let the stopped drive go; a restore: Escape and No refuse, Return
// and Yes agree; taking control to stop: the drive stopped, so nothing is
// chosen). The box never presses a button it no longer has.
TEST_F(QuestionsFollowTheDrive, EveryQuestionThatFollowsTheDriveTakesF12ThenEveryKeyAndButton) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    IUserPrompt& prompt = *IRunningProgram::Get().GetPrompt();
    // The boxes are the press hands' while they are at work.
    m_hands.Others([this](QDialog&) { return m_pressTimer.isActive(); });
    // A question's answer, as the program takes it: true where it goes on.
    struct Question {
        const char* name;
        UINT text;
        UINT followed;   // 0: the drive-stopped message
        std::function<bool()> ask;
        std::vector<std::pair<Press, bool>> presses;
    };
    CFrameCommandHost host(prompt);
    CTarget& drive = *m_document->GetTarget();
    const auto leaves = [&](const LeaveLocalQuestion::Texts& texts) {
        return LeaveLocalQuestion::Ask(prompt, drive, texts) == LeaveLocalQuestion::Answer::Leave;
    };
    const Question questions[] = {
        {"exit",
         kExitRunning,
         kExitInLocal,
         [&] { return CProgramExit(prompt, {m_document}, [](CDriveDoc&) { return nullptr; }).Ask(); },
         {{Press::Escape, false},
          {Press::Return, true},
          {Press::Yes, true},
          {Press::No, false},
          {Press::Cancel, false}}},
        {"close the browser",
         kCloseRunning,
         0,
         [&] { return leaves(LeaveLocalQuestion::CloseBrowser()); },
         {{Press::Escape, false}, {Press::Return, true}}},
        {"restore",
         kRestoreRunning,
         kRestoreStopped,
         [&] { return CParameterFileLoad::AgreedToRestoreInto(drive, prompt); },
         {{Press::Escape, false}, {Press::Return, true}, {Press::Yes, true}, {Press::No, false}}},
        {"take control and stop",
         kTakeControlAndStop,
         CFrameCommandHost::kStopped,
         [&] { return host.OfferTakeControlAndStop(drive, kTakeControlAndStop); },
         {{Press::Escape, false}, {Press::Return, false}, {Press::Ok, false}}},
    };
    for (const Question& question : questions) {
        for (const auto& [press, goesOn] : question.presses) {
            SCOPED_TRACE(std::string(question.name) + ", press " + std::to_string(static_cast<int>(press)));
            ASSERT_NO_FATAL_FAILURE(RunInLocal());
            F12ThenPress(question.text, press);
            EXPECT_EQ(question.ask(), goesOn);
            m_pressTimer.stop();
            EXPECT_EQ(m_step, 3) << "F12, the box followed, then the press";
            if (question.followed)
                EXPECT_EQ(m_followedText.toStdString(), AppTexts::LoadQ(question.followed).toStdString());
            EXPECT_FALSE(m_drive->IsRunning());
            EXPECT_TRUE(m_document->IsOnline());
        }
    }
    Frame().RouteCommand(Cmd::LocalMode);
}
