// The questions about a running drive follow the drive while they are open, in
// the real program with its own prompt service (Qt's boxes) against a drive of
// the sample library on the simulated bus: F12 in the box stops the drive, and
// the box then asks what is asked of a stopped drive, keeping the Cancel it
// opened with. A full restore asks also when the drive's state cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CHeldDriveStop.h"
#include "CParameterFileLoad.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "IRunningProgram.h"
#include "LeftRunningQuestions.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr UINT kExitInLocal = 262;   // a stopped drive in local control at exit
constexpr UINT kRestoreRunning = 14145, kRestoreUnknown = 14150, kRestoreStopped = 14151;

class QuestionsFollowTheDrive : public OnlineFixture {
protected:
    ~QuestionsFollowTheDrive() override {
        m_hands.Next(nullptr);
        m_hands.Others([](QDialog& box) {
            box.reject();
            return true;
        });
        CloseProgram();
    }

    // The program as the user runs it, on the register AC drive, the document online.
    void StartProgram() {
        StartBus({kRegisterAC});
        m_settings.Write("cpvn2.ini", SettingsFile({kRegisterAC, kRegisterAC, 250, 2}, 100, m_workingDirectory));
        m_hands.Next([](QWidget& box) {
            if (!box.inherits("CNewParameterDocDlg")) return false;
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDrive();
        ASSERT_TRUE(m_document && m_document->IsOnline());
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

    BoxHands m_hands;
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
    StartProgram();
    RunInLocal();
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
    StartProgram();
    IUserPrompt& prompt = *IRunningProgram::Get().GetPrompt();
    RunInLocal();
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
