// A seeded simulation of the user and the drive around the program's own
// threads and windows, in real time over the in-process drive simulator: the
// real reconnection worker holding the Stop's token, the held Stop with a box
// open, the DC drive's wizard running its test run modally, and the backup
// dialog's transfer thread. Each seed draws one short world: the drive's kind,
// the user's actions and their moments (a Stop, F12 or Abort at once as a
// thread starts, while a box is open, while a wizard's test run turns the
// motor, while the drive is gone; No to the questions on the way back) and
// the drive's events (gone and back, answers late or garbled). Invariants:
// - a Stop the user gives while the program runs the drive reaches the wire
//   while the box or the wizard it was given in is still open, and the drive
//   stands (or the user is told that it has not confirmed it);
// - nothing the user withdrew reaches the drive: a Stop withdrawn or ended
//   while the drive is searched for is not sent once a request's time has
//   passed, and an Abort given as a transfer starts ends the transfer with
//   nothing of it in the file or the drive;
// - the drive's reference stays the one the user gave;
// - the status panel and every box say what the drive shows: the panel shows
//   it standing, and a box's Stop goes once it stands.
// A failing seed prints its events; PVN_SESSION_FIRST_SEED and
// PVN_SESSION_SEEDS=1 replay it alone, and PVN_SESSION_EVENTS=1 prints the
// events of the seeds that pass too.
//
// Each rule below, broken on purpose in the program, is caught by the first
// seed named (the seeds the test command runs, from 1):
//   rule broken                                                      first seed
//   the reconnection's worker sends its held Stop whether it stands      11
//   the transfer's thread clears the Abort as it starts                   5
//   F12 and the wizard window's Stop not sent while its test run turns    3
//   the held Stop kept from the wire while a box is open                  1
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CBackupDlg.h"
#include "CDriveReconnection.h"
#include "CHeldDriveStop.h"
#include "CPanelLinkDriveControl.h"
#include "CPcRun.h"
#include "CProgressDlg.h"
#include "CRegisterDriveControl.h"
#include "CSAPBackupRestoreFileManager.h"
#include "CSAPDriveModel.h"
#include "CSessionScript.h"
#include "CSheetDriver.h"
#include "CSimulatedDrive.h"
#include "CTarget.h"
#include "CWireRecord.h"
#include "CommandWordFrames.h"
#include "DriveStatusTexts.h"
#include "OnlineFixture.h"
#include "QtUserPrompt.h"
#include "SapBackupImage.h"
#include "SapMessages.h"
#include "sap/CGarbleOnce.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using WireFrame = CWireRecord::Frame;

constexpr int kDefaultSeeds = 60;
constexpr UINT kNotConfirmed = 14142, kBackupCanceled = 14075, kRestoreAborted = 14084;
// "... Proceed to the online mode?", asked of a drive found again that has no serial number.
constexpr UINT kSameDriveQuestion = 11027;
// The drive under its remote control did not take the Stop: take control and stop it?
constexpr UINT kTakeControlAndStop = 14147;
// A short time-out, so that a drive that went is found lost soon; the worlds
// with the wizard and the backup keep the generous one of the simulator's tests.
constexpr int kShortTimeOutMs = 250;
constexpr int kRetries = 2;
// The longest a request takes when nobody answers: its attempts' time-outs.
constexpr auto kOneRequest = std::chrono::milliseconds(kShortTimeOutMs * (kRetries + 1));
// What a bounded poll waits at most for a state the world expects.
constexpr auto kBound = 30s;

constexpr WORD kMVR296 = 5;

struct DriveKind {
    const char* name;
    WORD node;
    std::optional<WORD> commandRegister;   // a register drive's command word
    DWORD stopBit;
    std::optional<WORD> referenceRegister;
};
const DriveKind kRegisterACKind{"RegisterAC", kRegisterAC, 301, 0x0010, 310};
const DriveKind kRegisterDCKind{"RegisterDC", kRegisterDC, 81, 0x0400, 82};
const DriveKind kPanelLinkKind{"PanelLink", kPanelLink, std::nullopt, 0x0010, std::nullopt};
const DriveKind kSAPKind{"SAP", kSAP, std::nullopt, 0x0010, std::nullopt};
const DriveKind kMVR296Kind{"MVR296", kMVR296, std::nullopt, 0x0010, std::nullopt};
const DriveKind kEveryKind[] = {kRegisterACKind, kRegisterDCKind, kPanelLinkKind, kSAPKind, kMVR296Kind};

int EnvOr(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

std::string Ms(Clock::duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + " ms";
}

// One seed's world: the program as the user runs it, with its own prompt
// service, on the simulated bus. The fixture's members make the world; it is
// built and torn down once per seed.
class SessionWorld : public OnlineFixture {
public:
    explicit SessionWorld(std::uint64_t seed) : m_script(seed) {}
    ~SessionWorld() override {
        m_wire.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QtUserPrompt::kNoteName) widget->close();
        // A report of the last garbled reads may come up as the program closes.
        m_hands.DismissAll();
        CloseProgram();
    }
    void TestBody() override {}

    // Draws the world and runs it; the first invariant it broke, or nothing.
    std::string Run() {
        switch (m_script.Draw(4)) {
        case 0: Reconnection(); break;
        case 1: StopWithABoxOpen(); break;
        case 2: WizardTestRun(); break;
        default: BackupAbort(); break;
        }
        return m_failure;
    }
    std::string Events() const { return m_script.Events(); }

private:
    // --- the program and the drive ---

    // The program on the drive of the kind, its document online; false when
    // that did not come about (the failure says why).
    bool StartProgram(const DriveKind& kind, int timeOutMs, int statusRateMs = 100,
                      const std::function<void()>& beforeStart = {}) {
        m_kind = kind;
        StartBus({kind.node}, beforeStart);
        if (HasFatalFailure()) return Fail("the simulated bus did not start");
        m_settings.Write("cpvn2.ini",
                         SettingsFile({kind.node, kind.node, timeOutMs, kRetries}, statusRateMs, m_workingDirectory));
        m_hands.CancelTheNewParameterDocument();
        // The boxes nobody waits for: a message, OK; a question, the user's
        // No (Cancel where it has no No), but for the one whether the drive
        // found is the same, which it is; a report, OK.
        m_hands.Others([this](QDialog& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            const QString text = message ? message->text() : qobject_cast<CWarningsReportedDlg*>(&box)->Text();
            m_told.push_back(text);
            QAbstractButton* answer = nullptr;
            if (message && (text == AppTexts::LoadQ(kSameDriveQuestion) ||
                            (text == AppTexts::LoadQ(kTakeControlAndStop) && m_yesToTakeControl)))
                answer = message->button(QMessageBox::Yes);
            if (!answer && message) answer = message->button(QMessageBox::No);
            if (!answer && message) answer = message->button(QMessageBox::Cancel);
            m_script.Note((answer ? "answers " + answer->text().remove('&').toStdString() + " to \"" : "closes \"") +
                          text.simplified().left(70).toStdString() + "\"");
            if (answer) answer->click();
            else box.accept();
            return true;
        });
        m_wire = std::make_unique<CWireRecord>(m_simulator);
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        if (!m_app->InitInstance()) return Fail("the program did not start");
        guitest::ProcessEvents();
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        if (!m_document || !m_document->IsOnline()) return Fail("the drive did not come online");
        m_script.Note(std::string("the program is online with the ") + kind.name + " drive");
        return true;
    }
    bool DriveRuns() {
        if (CRegisterDriveControl* drive = m_controls->Register(m_kind.node)) return drive->IsRunning();
        if (CPanelLinkDriveControl* drive = m_controls->PanelLink(m_kind.node)) return drive->IsRunning();
        return (m_services.Sap(m_kind.node)->StatusWord() & 0x0004) != 0;
    }
    // The reference the drive holds, where the simulator tells it.
    std::optional<long> DriveReference() {
        if (m_kind.referenceRegister)
            if (CSimulatedDrive* drive = m_simulator.Drive(m_kind.node))
                if (const std::optional<std::uint16_t> value = drive->Value(*m_kind.referenceRegister)) return *value;
        if (CSAPDriveModel* sap = m_services.Sap(m_kind.node)) return sap->GivenReference();
        return std::nullopt;
    }
    bool IsStopCommand(const WireFrame& frame) const {
        if (frame.empty() || frame[0] != m_kind.node) return false;
        const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
        return word && (*word & m_kind.stopBit);
    }
    CWireRecord::Match StopCommand() const {
        return [this](const WireFrame& frame) { return IsStopCommand(frame); };
    }
    // Local control and Start from the toolbar, as the user gives them.
    bool RunInLocal() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); },
                                    kBound))
                break;
            QApplication::setActiveWindow(&Frame());
            CTarget* drive = m_document->GetTarget();
            drive->UpdateDriveStatus();
            if (!drive->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
            if (!guitest::PollUntil([&] { return drive->IsLocal(); })) continue;
            Frame().RouteCommand(Cmd::Start);
            if (guitest::PollUntil([&] { return DriveRuns(); }) &&
                guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; })) {
                m_script.Note("the user runs the drive in local control");
                return true;
            }
        }
        return Fail("the drive could not be run in local control");
    }
    // The user's hands rest for the drawn time (the moment of the next action).
    void LetPass(int ms) {
        if (ms <= 0) return;
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        guitest::PollUntil([&] { return Clock::now() >= until; }, std::chrono::milliseconds(ms) + 1s);
    }
    // A line fault drawn for the worlds whose drive stays on the bus: none,
    // answers a little late for good, or a few answers garbled.
    void DrawLineTrouble() {
        switch (m_script.Draw(3)) {
        case 1: {
            const int delay = m_script.Between(20, 120);
            m_simulator.Faults().Add(m_kind.node, {.kind = CFaultInjector::Kind::Slow,
                                                   .count = CFaultInjector::kForever,
                                                   .delay = std::chrono::milliseconds(delay)});
            m_script.Note("the drive answers " + std::to_string(delay) + " ms late from now on");
            break;
        }
        case 2: {
            const int count = m_script.Between(1, 2);
            m_simulator.Faults().Add(m_kind.node, {.kind = CFaultInjector::Kind::BadCrc, .count = count});
            m_script.Note("the drive's next " + std::to_string(count) + " answers come garbled");
            break;
        }
        default: break;
        }
    }
    bool Fail(const std::string& what) {
        if (m_failure.empty()) m_failure = what;
        m_script.Note("INVARIANT BROKEN: " + what);
        return false;
    }
    void Check(bool holds, const std::string& what) {
        if (!holds) Fail(what);
    }
    void CheckReference(const std::optional<long>& given) {
        const std::optional<long> now = DriveReference();
        if (given && now)
            Check(*now == *given,
                  "the drive's reference is " + std::to_string(*now) + ", the user gave " + std::to_string(*given));
    }
    bool Told(UINT text) const {
        return std::find(m_told.begin(), m_told.end(), AppTexts::LoadQ(text)) != m_told.end();
    }
    static bool NoteShown(UINT text) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && box->text() == AppTexts::LoadQ(text))
                return true;
        return false;
    }
    // With PVN2_GUI_SNAPSHOT_DIR set, the main window with the boxes over it, named after the seed.
    void Picture(const std::string& what) {
        guitest::SaveScreenSnapshot(&Frame(), "session_seed" + std::to_string(m_script.Seed()) + "_" + what);
    }
    // The hands keep their fingers off this box (it is the world's own) and
    // answer the others as before, until the next Next.
    void HoldBox(QWidget* held) {
        m_hands.Next([this, held = QPointer<QWidget>(held)](QWidget& box) {
            if (&box != held) return false;
            HoldBox(held);
            return true;
        });
    }
    QPushButton* ReconnectionStop() {
        QWidget* window = ShownWindow("ReconnectProgress");
        return window ? window->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)) : nullptr;
    }
    static QPushButton* StopButtonOf(QWidget* box) {
        return box ? box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)) : nullptr;
    }
    bool PanelShowsStanding() { return Panel().Text(kRun) == AppTexts::LoadQ(DriveStatusTexts::RunTextId(false)); }

    // --- the worlds ---

    // The drive the user runs goes from the bus; the reconnection searches for
    // it, its window carrying the Stop. The user gives the Stop (the window's
    // button or F12, at once or a moment after the window came), then lets it
    // stand, withdraws it, or it ends; the drive comes back. A standing Stop
    // reaches the drive as it returns; a withdrawn or ended one is never sent
    // once the request on its way is done.
    void Reconnection() {
        m_script.Note("world: the reconnection with the Stop held");
        const DriveKind& kind = kEveryKind[m_script.Draw(std::size(kEveryKind))];
        m_yesToTakeControl = m_script.Chance(50);
        if (!StartProgram(kind, kShortTimeOutMs) || !RunInLocal()) return;
        const std::optional<long> reference = DriveReference();
        m_simulator.Faults().Gone(kind.node);
        m_script.Note("the drive goes from the bus");
        if (!guitest::PollUntil([&] { return ReconnectionStop() != nullptr && ReconnectionStop()->isVisible(); },
                                kBound))
            return (void)Fail("no reconnection window with the Stop came");
        Picture("reconnection_window");
        LetPass(m_script.Chance(40) ? 0 : m_script.Between(1, 800));
        const Clock::time_point pressed = Clock::now();
        if (m_script.Chance(50)) {
            m_script.Note("the user clicks the reconnection window's Stop");
            if (QPushButton* stop = ReconnectionStop()) stop->click();
        } else {
            m_script.Note("the user presses F12");
            QWidget* window = ShownWindow("ReconnectProgress");
            QTest::keyClick(window ? window : &Frame(), Qt::Key_F12);
        }
        Check(guitest::PollUntil([&] { return m_wire->First(StopCommand(), pressed).has_value(); }, kBound),
              "the Stop did not reach the wire");
        Check(guitest::PollUntil([&] { return Told(kNotConfirmed) || NoteShown(kNotConfirmed); }, kBound),
              "the user was not told that the drive has not confirmed the Stop");
        m_script.Note("the stop command went " + Ms(*m_wire->First(StopCommand(), pressed) - pressed) +
                      " after the press");

        // What becomes of the Stop, and when.
        const int fate = m_script.Draw(3);
        const int resent = Frame().Reconnection().StopsResent();
        switch (m_script.Draw(3)) {
        case 1:
            guitest::PollUntil([&] { return Frame().Reconnection().StopsResent() > resent; }, kBound);
            m_script.Note("an attempt sent the Stop again");
            break;
        case 2: LetPass(m_script.Between(1, 1500)); break;
        default: break;
        }
        CPcRun& run = m_document->PcRun();
        std::optional<Clock::time_point> withdrawn;
        if (fate == 1) {
            m_script.Note("the user withdraws the Stop (a later command replaces it)");
            run.StopWithdrawn();
            withdrawn = Clock::now();
        } else if (fate == 2) {
            m_script.Note("the Stop ends (the drive was told stopped)");
            run.Stopped(CControlPanel::StopOutcome::kStopped);
            withdrawn = Clock::now();
        } else {
            m_script.Note("the Stop stands");
        }
        // A Stop that ended is back on the bus only once the request on its
        // way then is done: a stop command the drive hears after it is a new one.
        const int away = m_script.Chance(30) ? 0 : m_script.Between(1, 1200);
        LetPass(away + (withdrawn ? static_cast<int>(kOneRequest.count()) : 0));
        // The AC drive's own bus watchdog may lapse while it is gone: it comes
        // back running under its remote control.
        if (m_script.Chance(50) && kind.node == kRegisterAC) {
            m_controls->Register(kind.node)->LapseWatchdog();
            m_script.Note("the drive's own bus watchdog lapses");
        }
        m_simulator.Faults().Clear(kind.node);
        m_script.Note("the drive is back on the bus");
        Check(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s),
              "the drive did not come back online");
        m_script.Note("the document is online again");
        guitest::ProcessEvents();
        if (withdrawn) {
            // A request on its way when the Stop ended may still be tried again
            // while the drive is gone.
            const Clock::time_point from = *withdrawn + kOneRequest;
            guitest::PollUntil([&] { return m_wire->First(StopCommand(), from).has_value(); }, 2 * kOneRequest);
            if (const std::optional<Clock::time_point> late = m_wire->First(StopCommand(), from))
                Fail("a Stop the user withdrew reached the wire " + Ms(*late - *withdrawn) + " after");
        } else {
            // A drive back under its remote control may not take it: the user
            // is told so and asked whether to take control and stop it.
            const bool stood = guitest::PollUntil(
                [&] { return !DriveRuns() || (Told(kTakeControlAndStop) && !m_yesToTakeControl); }, kBound);
            Check(stood && (!DriveRuns() || Told(kTakeControlAndStop)),
                  "the standing Stop did not reach the drive as it returned, nor was the user told");
            m_script.Note(DriveRuns() ? "the drive runs on under its remote control" : "the drive stands");
        }
        CheckReference(reference);
    }

    // The drive runs from the PC; the user asks for Offline, whose question
    // comes up. While it is open the user gives the Stop (F12 or the box's
    // Stop, at once or a moment later). The stop command reaches the wire
    // while the box is open; once the drive stands, the box's Stop goes and
    // the panel shows the drive standing. Then the user answers Cancel.
    void StopWithABoxOpen() {
        m_script.Note("world: the Stop with a box open");
        const DriveKind& kind = kEveryKind[m_script.Draw(std::size(kEveryKind))];
        if (!StartProgram(kind, kShortTimeOutMs) || !RunInLocal()) return;
        const std::optional<long> reference = DriveReference();
        DrawLineTrouble();
        const int delay = m_script.Chance(40) ? 0 : m_script.Between(1, 500);
        const bool byButton = m_script.Chance(50);
        QPointer<QMessageBox> box;
        // The user's eyes on the open box, from the press on: once the drive
        // stands and the box's Stop has gone (or the bound passed), Cancel.
        QTimer eyes;
        std::optional<Clock::time_point> pressed, stopSent;
        bool sentWhileOpen = false, stopWent = false, stood = false, panelFollowed = false, answered = false;
        m_hands.Next([&](QWidget& shown) {
            auto* question = qobject_cast<QMessageBox*>(&shown);
            if (!question || !question->button(QMessageBox::Cancel)) return false;
            box = question;
            HoldBox(question);
            Picture("box_open");
            m_script.Note("the question is open: \"" + question->text().left(60).toStdString() + "\"");
            // The press once the hands are free again: the Stop may open a box of its own.
            QTimer::singleShot(delay, &eyes, [&, byButton] {
                if (!box) return;
                pressed = Clock::now();
                if (QPushButton* stop = StopButtonOf(box); byButton && stop && stop->isVisible()) {
                    m_script.Note("the user clicks the box's Stop");
                    stop->click();
                } else {
                    m_script.Note("the user presses F12 in the box");
                    QApplication::setActiveWindow(box);
                    QTest::keyClick(box, Qt::Key_F12);
                }
            });
            return true;
        });
        eyes.setInterval(20);
        QObject::connect(&eyes, &QTimer::timeout, [&] {
            if (!box || !pressed || answered) return;
            if (!stopSent)
                if ((stopSent = m_wire->First(StopCommand(), *pressed))) {
                    sentWhileOpen = box->isVisible();
                    m_script.Note("the stop command is on the wire, " + Ms(*stopSent - *pressed) + " after the press");
                }
            stood = stood || !DriveRuns();
            const QPushButton* stop = StopButtonOf(box);
            stopWent = stood && (!stop || !stop->isVisible());
            panelFollowed = stood && PanelShowsStanding();
            if ((stopWent && panelFollowed) || Clock::now() - *pressed > kBound) {
                Picture("box_after_the_stop");
                answered = true;
                m_script.Note("the user answers Cancel");
                box->button(QMessageBox::Cancel)->click();
            }
        });
        eyes.start();
        m_script.Note("the user asks for Offline");
        Frame().RouteCommand(Cmd::OfflineButton);
        eyes.stop();
        m_hands.Next({});
        if (!pressed) return (void)Fail("no question came up, or the Stop was never given");
        Check(stopSent && sentWhileOpen, "the Stop did not reach the wire while the box was open");
        Check(stood, "the drive did not stand");
        Check(stopWent, "the box's Stop stayed once the drive stood");
        Check(panelFollowed, "the status panel did not show the drive standing");
        m_simulator.Faults().Clear(kind.node);
        CheckReference(reference);
    }

    // The DC drive's wizard, modal, runs its test run (Drive ON on the speed
    // measurement's page, or the autotuning); the user gives the Stop at once
    // or a moment later, by F12 or the wizard window's Stop. The stop command
    // reaches the wire while the wizard is open, the drive stands, and the
    // window's Stop goes.
    void WizardTestRun() {
        m_script.Note("world: the DC wizard's test run");
        MakeDefinitionFolder();
        const int statusRateMs = m_script.Chance(30) ? 60000 : 100;
        const bool autotuning = m_script.Chance(40);
        if (!StartProgram(kRegisterDCKind, static_cast<int>(simbus::kAnswerTimeOutMs), statusRateMs)) return;
        m_script.Note("status read every " + std::to_string(statusRateMs) + " ms");
        CRegisterDriveControl* drive = m_controls->Register(kRegisterDC);
        if (autotuning) m_controls->DcCommissioning(kRegisterDC)->SetFunctionDuration(std::chrono::minutes(5));
        const int delay = m_script.Chance(40) ? 0 : m_script.Between(1, 700);
        const bool byButton = m_script.Chance(50);
        bool shown = false, ran = false, sentWhileOpen = false, stood = false, stopWent = false, panelFollowed = false;
        m_hands.Next([&](QWidget& box) {
            auto* sheet = qobject_cast<QDialog*>(&box);
            if (!sheet || qobject_cast<QMessageBox*>(&box)) return false;
            shown = true;
            CSheetDriver driver(sheet);
            m_script.Note("the wizard is open");
            // The wizard's own boxes meanwhile: Yes or OK.
            QTimer answers;
            answers.setInterval(20);
            QObject::connect(&answers, &QTimer::timeout, [&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* message = qobject_cast<QMessageBox*>(widget); message && message->isVisible()) {
                        m_script.Note("answers \"" + message->text().left(60).toStdString() + "\"");
                        message
                            ->button(message->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)
                            ->click();
                        return;
                    }
            });
            answers.start();
            for (int page = 0; page < (autotuning ? 1 : 3); ++page) driver.Press("nextButton");
            m_script.Note(autotuning ? "the user starts the autotuning" : "the user gives Drive ON");
            driver.Press(autotuning ? "c1002" : "c1004");
            ran = drive->IsRunning();
            if (!ran) {
                driver.Press("cancelButton");
                return true;
            }
            LetPass(delay);
            Picture("wizard_test_run");
            const Clock::time_point pressed = Clock::now();
            QPushButton* stop = StopButtonOf(sheet);
            if (byButton && stop && stop->isVisible()) {
                m_script.Note("the user clicks the wizard window's Stop");
                QTest::mouseClick(stop, Qt::LeftButton);
            } else {
                m_script.Note("the user presses F12 in the wizard");
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : sheet, Qt::Key_F12);
            }
            sentWhileOpen =
                guitest::PollUntil([&] { return m_wire->First(StopCommand(), pressed).has_value(); }, kBound) &&
                driver.IsOpen();
            if (sentWhileOpen)
                m_script.Note("the stop command is on the wire, " +
                              Ms(*m_wire->First(StopCommand(), pressed) - pressed) + " after the press");
            stood = guitest::PollUntil([&] { return !drive->IsRunning(); }, kBound);
            stopWent = guitest::PollUntil(
                [&] {
                    QPushButton* now = StopButtonOf(sheet);
                    return !now || !now->isVisible();
                },
                kBound);
            panelFollowed = statusRateMs > 1000 || guitest::PollUntil([&] { return PanelShowsStanding(); }, kBound);
            Picture("wizard_after_the_stop");
            m_script.Note("the user cancels the wizard");
            driver.Press("cancelButton");
            return true;
        });
        m_script.Note("the user launches the wizard");
        m_document->OnLaunchWizard();
        m_hands.Next({});
        if (!shown) return (void)Fail("the wizard did not open");
        if (!ran) return (void)Fail("the wizard's test run did not turn the motor");
        Check(sentWhileOpen, "the Stop did not reach the wire while the wizard's test run turned the motor");
        Check(stood, "the drive did not stand");
        Check(stopWent, "the wizard window's Stop stayed once the drive stood");
        Check(panelFollowed, "the status panel did not show the drive standing");
    }

    // The SAP drive in local control; the backup dialog backs its image up or
    // restores a part of a file into it; the user clicks Abort as the
    // directory is read, as the transfer's first request goes, or a few blocks
    // in. The transfer stops: at most the block on its way after the click,
    // the dialog says it was stopped, no file is written and nothing restored.
    void BackupAbort() {
        m_script.Note("world: Abort in the backup dialog");
        const std::vector<BYTE> image = NewLayoutImage();
        if (!StartProgram(kSAPKind, static_cast<int>(simbus::kAnswerTimeOutMs), 100,
                          [&] { m_services.Sap(kSAP)->Storage().PutFile(kImageKey, image); }))
            return;
        CTarget* target = m_document->GetTarget();
        if (!TakeLocalControl(*target)) return (void)Fail("the drive did not take local control");
        const bool restore = m_script.Chance(50);
        const int moment = m_script.Draw(3);
        const int blocks = m_script.Between(2, 6);
        const int slowMs = m_script.Between(0, 40);
        guitest::TempFolder files;
        const std::string restoreFrom = files.File("image.var"), backupTo = files.File("backup.var");
        if (restore && !CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(restoreFrom), image))
            return (void)Fail("the file to restore could not be written");
        if (slowMs)
            m_simulator.Faults().Add(kSAP, {.kind = CFaultInjector::Kind::Slow,
                                            .count = CFaultInjector::kForever,
                                            .delay = std::chrono::milliseconds(slowMs)});
        m_script.Note(std::string(restore ? "restore" : "backup") + ", answers " + std::to_string(slowMs) +
                      " ms late, Abort " +
                      (moment == 0   ? "as the directory is read"
                       : moment == 1 ? "as the transfer's first request goes"
                                     : "after " + std::to_string(blocks) + " blocks"));
        CBackupDlg dialog(restore ? CBackupDlg::kRestore : CBackupDlg::kBackup, target, m_document, m_app->GetPrompt());
        dialog.FileNameEdit()->setText(QString::fromStdString(restore ? restoreFrom : backupTo));
        dialog.SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
        auto* abort = dialog.findChild<QPushButton*>("control2");
        if (!abort) return (void)Fail("the dialog has no Abort");
        std::optional<Clock::time_point> clicked;
        QObject::connect(abort, &QAbstractButton::pressed, [&] {
            clicked = Clock::now();
            m_script.Note("the user's Abort is taken");
        });
        using namespace pvn::sap;
        const auto isBlock = [](const WireFrame& frame) {
            return IsSapRequest(frame, kMassStorageDeviceObject, ReadFileBlock::kOperation) ||
                   IsSapRequest(frame, kMassStorageDeviceObject, WriteFileBlock::kOperation);
        };
        // The click as the frame goes, queued to the window from the simulator's thread.
        auto seen = std::make_shared<std::atomic<int>>(0);
        m_wire->OnFrame([=](const WireFrame& frame) {
            bool now = false;
            if (moment == 0)
                now = IsSapRequest(frame, kParameterObject, ReadParameterDownUploadFileIndexes::kOperation);
            else if (moment == 1)
                now = frame.size() >= 6 && frame[1] == pvn::wire::kSapFunction && frame[3] == kMassStorageDeviceObject;
            else now = isBlock(frame) && *seen + 1 == blocks;
            if (isBlock(frame)) ++*seen;
            if (now && seen->load() >= 0) {
                *seen = -1000;
                QMetaObject::invokeMethod(abort, "click", Qt::QueuedConnection);
            }
        });
        m_script.Note("the user clicks Start");
        dialog.OnStart();
        m_wire->OnFrame({});
        m_simulator.Faults().Clear(kSAP);
        m_script.Note("the transfer is over: \"" + dialog.StatusText().toStdString() + "\"");
        if (!clicked) return (void)Fail("the Abort was never clicked during the transfer");
        const int blocksAfter = m_wire->Count(isBlock, *clicked);
        Check(blocksAfter <= 1, std::to_string(blocksAfter) + " blocks went after the Abort");
        Check(dialog.StatusText() == AppTexts::LoadQ(restore ? kRestoreAborted : kBackupCanceled),
              "the dialog says \"" + dialog.StatusText().toStdString() + "\" after an Abort");
        Check(!std::filesystem::exists(backupTo), "the aborted backup wrote its file");
        Check(m_services.Sap(kSAP)->StoredFile(kUserSet1Key).empty(), "the aborted restore left a file in the drive");
    }

    // A definition folder of the sample library with the DC drive's wizard.
    void MakeDefinitionFolder() {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(m_library.Path());
        for (const fs::directory_entry& entry : fs::directory_iterator(PVN_DRIVES_DIR))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        fs::create_symlink(fs::path(PVN_BIN_DIR) / "WZ_4417K.so", folder / "WZ_4417K.so");
        m_workingDirectory = m_library.Path();
    }

    CSessionScript m_script;
    DriveKind m_kind{};
    BoxHands m_hands;
    std::unique_ptr<CWireRecord> m_wire;
    CDriveDoc* m_document = nullptr;
    std::vector<QString> m_told;
    guitest::TempFolder m_library;
    std::string m_failure;
    // The user's answer to taking control of a drive back under its remote control and stopping it.
    bool m_yesToTakeControl = false;
};

}   // namespace

// Every seed's world keeps the invariants; a failing seed prints its events.
TEST(SessionSimulation, EverySeedKeepsTheInvariants) {
    const int seeds = EnvOr("PVN_SESSION_SEEDS", kDefaultSeeds);
    const int first = EnvOr("PVN_SESSION_FIRST_SEED", 1);
    const bool everyEvent = EnvOr("PVN_SESSION_EVENTS", 0) != 0;
    for (int seed = first; seed < first + seeds; ++seed) {
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        std::string failure, events;
        {
            SessionWorld world(static_cast<std::uint64_t>(seed));
            failure = world.Run();
            events = world.Events();
        }
        guitest::ProcessEvents();
        const bool failedMeanwhile =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failuresBefore;
        if (!failure.empty() || failedMeanwhile)
            ADD_FAILURE() << "seed " << seed << ": " << (failure.empty() ? "see the failure above" : failure) << "\n"
                          << events << "replay: PVN_SESSION_FIRST_SEED=" << seed << " PVN_SESSION_SEEDS=1";
        else if (everyEvent) std::printf("seed %d:\n%s", seed, events.c_str());
        else std::printf("seed %d: %s", seed, events.substr(0, events.find('\n') + 1).c_str());
    }
}
