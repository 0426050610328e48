// Stop reaches the drive the program runs, as the user gives it, in the real
// program with its own prompt service against drives of the sample library on
// the simulated bus: each kind of drive (register AC and DC, panel-link, SAP)
// through a line that answers fine, garbles every answer for good, answers
// every request late for good, or after the bus declared the drive lost; each
// way the user presses Stop (the control panel's, F12 in the main window, F12
// in a message box, the reconnection window's) with a lasting fault; and the
// drive that leaves the bus while it runs. The simulated drive stands within
// 2 s of Stop (a bounded poll on the simulator, on a thread of its own, since
// the Stop runs on the user-interface thread), the stop command is on the
// wire, and the user is told what is known: stopped, or "Stop was sent; the
// drive has not confirmed it." F12 pressed behind a wait box, while the
// program is busy with the drive, stops each kind of drive while the box is
// up. An error box open while the drive's answers come garbled leaves the bus
// to the status, the watchdog and the reconnection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CDeferredRelease.h"
#include "CDriveReconnection.h"
#include "CHeldDriveStop.h"
#include "CIconStatusBar.h"
#include "CMDIChildWnd.h"
#include "CPanelLinkDriveControl.h"
#include "CPcRun.h"
#include "CProgressDlg.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "CView.h"
#include "CWarningsReportedDlg.h"
#include "CommandWordFrames.h"
#include "DriveStatusTexts.h"
#include "OnlineFixture.h"
#include "QtUserPrompt.h"
#include "ShellTexts.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kUnknownValueText = 11109;   // "-", a value not known
constexpr int kRunText = 1009;              // the status panel's run state
constexpr UINT kStoppedMessage = 14140, kStopTaken = 14141, kNotConfirmed = 14142, kBackUnderRemoteControl = 14149,
               kReidentifyRunningDriveQuestion = 10162;
// A short time-out, so that a lasting fault is found soon; a late answer comes
// after two of them. The simulated drive works its requests in turn, each
// answer held back as long: a Stop waits for those on the wire before it.
constexpr int kTimeOutMs = 250;
constexpr auto kLate = 2 * std::chrono::milliseconds(kTimeOutMs);
constexpr WORD kMVR296 = 5;   // a SAP drive whose control falls back to the drive's own when the PC goes

struct DriveKind {
    const char* name;
    WORD node;
    std::optional<WORD> commandRegister;   // a register drive's command word
    DWORD stopBit;
};
const DriveKind kKinds[] = {
    {"RegisterAC", kRegisterAC, 301, 0x0010},
    {"RegisterDC", kRegisterDC, 81, 0x0400},
    {"PanelLink", kPanelLink, std::nullopt, 0x0010},
    {"SAP", kSAP, std::nullopt, 0x0010},
};
void PrintTo(const DriveKind& kind, std::ostream* out) { *out << kind.name; }

// Runs a call on the user-interface thread for each event posted to it.
class EventProbe : public QObject {
public:
    explicit EventProbe(std::function<void()> call) : m_call(std::move(call)) {}

protected:
    void customEvent(QEvent*) override { m_call(); }

private:
    std::function<void()> m_call;
};

class StopReachesTheDrive : public OnlineFixture {
protected:
    ~StopReachesTheDrive() override {
        m_watching = false;
        if (m_watcher.joinable()) m_watcher.join();
        m_simulator.SetRequestObserver({});
        m_onFrame = nullptr;
        CloseMessages();
        // A report of the last row's garbled reads may come up as the program closes.
        m_hands.DismissAll();
        CloseProgram();
    }

    // The program as the user runs it, with its own prompt service, on the drive
    // of the kind; the document online.
    void StartProgram(const DriveKind& kind, const std::string& language = "pvneng.dll", int timeOutMs = kTimeOutMs) {
        m_kind = kind;
        StartBus({kind.node});
        m_settings.Write("cpvn2.ini", SettingsFile({kind.node, kind.node, timeOutMs, 2}, 100, m_workingDirectory) +
                                          "[Language]\nResource=" + language + "\n");
        // The start offers the New Parameter Document dialog: Cancel.
        m_hands.Next([](QWidget& box) {
            if (!box.inherits("CNewParameterDocDlg")) return false;
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
        // The questions on the way back after a reconnection: Yes; a message: OK.
        // A report of the garbled reads: OK.
        m_hands.Others([this](QDialog& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            auto* report = qobject_cast<CWarningsReportedDlg*>(&box);
            m_others.push_back(message ? message->text() : report->Text());
            QAbstractButton* yes = message ? message->button(QMessageBox::Yes) : nullptr;
            if (yes) yes->click();
            else box.accept();
            return true;
        });
        m_simulator.SetRequestObserver([this](const std::vector<std::uint8_t>& frame) {
            std::lock_guard lock(m_framesLock);
            m_frames.push_back(frame);
            if (m_onFrame) m_onFrame(frame);
        });
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online";
    }
    // Whether the simulated drive runs, from any thread.
    bool DriveRuns() {
        if (CRegisterDriveControl* drive = m_controls->Register(m_kind.node)) return drive->IsRunning();
        if (CPanelLinkDriveControl* drive = m_controls->PanelLink(m_kind.node)) return drive->IsRunning();
        return (m_services.Sap(m_kind.node)->StatusWord() & 0x0004) != 0;
    }
    // Local control and Start, as the toolbar gives them, on a document online.
    // The line of a row before may still settle (a late answer's drive counted
    // lost only now, its control gone with it): then the steps are taken again
    // once the drive is back.
    void RunInLocal() {
        bool running = false;
        for (int attempt = 0; attempt < 3 && !running; ++attempt) running = TryToRunInLocal();
        ASSERT_TRUE(running) << "local " << m_document->GetTarget()->IsLocal() << ", under bus control "
                             << (m_controls->Register(m_kind.node)
                                     ? m_controls->Register(m_kind.node)->IsUnderBusControl()
                                     : true)
                             << ", seen running " << m_document->GetTarget()->IsRunning();
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; }))
            << "the program knows it runs the drive";
    }
    bool TryToRunInLocal() {
        EXPECT_TRUE(
            guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 30s));
        // The user works in the document's window again (a note may have taken the focus).
        QApplication::setActiveWindow(&Frame());
        for (CView* view : m_document->GetViews())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
                Frame().MdiArea()->setActiveSubWindow(child);
                break;
            }
        EXPECT_EQ(Frame().GetActiveDriveDoc(), m_document);
        CTarget* drive = m_document->GetTarget();
        drive->UpdateDriveStatus();
        if (!drive->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
        if (!guitest::PollUntil([&] { return drive->IsLocal(); })) return false;
        Frame().RouteCommand(Cmd::Start);
        return guitest::PollUntil([&] { return DriveRuns(); });
    }
    // From now on a thread of its own watches the simulated drive and notes when it stands.
    void WatchForTheStop() {
        m_watching = false;
        if (m_watcher.joinable()) m_watcher.join();
        {
            std::lock_guard lock(m_framesLock);
            m_frames.clear();
        }
        m_stoodAt.reset();
        m_pressedAt = Clock::now();
        m_watching = true;
        m_watcher = std::thread([this] {
            while (m_watching) {
                if (!DriveRuns()) {
                    std::lock_guard lock(m_framesLock);
                    if (!m_stoodAt) m_stoodAt = Clock::now();
                    return;
                }
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    // The drive stood within the limit (2 s) of the press; how long it took.
    bool StoodInTime(std::chrono::milliseconds limit = 2s) {
        const bool stood = guitest::PollUntil(
            [&] {
                std::lock_guard lock(m_framesLock);
                return m_stoodAt.has_value();
            },
            10s);
        std::lock_guard lock(m_framesLock);
        if (!stood || !m_stoodAt) return false;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(*m_stoodAt - m_pressedAt);
        std::printf("%s: the drive stood %lld ms after Stop\n", m_kind.name, static_cast<long long>(took.count()));
        return took <= limit;
    }
    // The stop commands the drive was sent since the press.
    std::size_t StopCommandsOnTheWire() {
        std::lock_guard lock(m_framesLock);
        std::size_t stops = 0;
        for (const auto& frame : m_frames)
            if (frame[0] == m_kind.node)
                if (const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
                    word && (*word & m_kind.stopBit))
                    ++stops;
        return stops;
    }
    // The message box with the text, shown (a note beside the window, or a box).
    static QMessageBox* ShownMessage(UINT text) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && box->text() == AppTexts::LoadQ(text))
                return box;
        return nullptr;
    }
    // A reconnection on a busy machine under a thread checker may take its time:
    // the drive's identification comes before the word about it.
    bool Told(UINT text, std::chrono::milliseconds limit = 30s) {
        return guitest::PollUntil(
            [&] {
                return ShownMessage(text) != nullptr ||
                       std::find(m_others.begin(), m_others.end(), AppTexts::LoadQ(text)) != m_others.end();
            },
            limit);
    }
    QString StatusBarMessage() { return Frame().statusBar()->currentMessage(); }
    static void CloseMessages() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QtUserPrompt::kNoteName) widget->close();
        guitest::ProcessEvents();
    }
    // The line is healthy again and the document back online.
    void LineHealthy() {
        m_simulator.Faults().Clear(m_kind.node);
        CloseMessages();
        EXPECT_TRUE(
            guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
        CloseMessages();
        m_others.clear();
    }
    QPushButton* ReconnectionStop() {
        QWidget* window = ShownWindow("ReconnectProgress");
        return window ? window->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)) : nullptr;
    }

    DriveKind m_kind{};
    BoxHands m_hands;
    CDriveDoc* m_document = nullptr;
    std::vector<QString> m_others;
    std::mutex m_framesLock;
    std::vector<std::vector<std::uint8_t>> m_frames;
    // Also told of each frame, on the simulator's thread, under the frames' lock.
    std::function<void(const std::vector<std::uint8_t>&)> m_onFrame;
    std::optional<Clock::time_point> m_stoodAt;
    Clock::time_point m_pressedAt{};
    std::atomic<bool> m_watching{false};
    std::thread m_watcher;
};

// --- each kind of drive, each line ---

class StopOfEachKind : public StopReachesTheDrive, public ::testing::WithParamInterface<DriveKind> {};

// The drive runs in local control; then its line answers fine, answers every
// request two time-outs late, answers late and the bus declares the drive
// lost, garbles every answer, or garbles and the bus declares the drive lost;
// the control panel's Stop. The drive stands within 2 s (behind late answers,
// once those on the wire are done), the stop command went to it, and the user reads "The drive has
// stopped." in the status bar on a fine line, the box "Stop was sent; the
// drive has not confirmed it." otherwise. (Garbled answers come last: the
// requests whose answers came garbled stay unsettled on the bus for a while.)
TEST_P(StopOfEachKind, TheControlPanelsStopReachesItWhateverTheLine) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam()));
    using Fault = CFaultInjector::Fault;
    const Fault garbled{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever};
    const Fault late{.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = kLate};
    const struct {
        const char* name;
        std::optional<Fault> fault;
        bool declaredLost;
    } lines[] = {
        {"answers fine", std::nullopt, false},
        {"answers late for good", late, false},
        {"late, declared lost by the bus", late, true},
        {"answers garbled for good", garbled, false},
        {"garbled, declared lost by the bus", garbled, true},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        ASSERT_NO_FATAL_FAILURE(RunInLocal());
        if (line.fault) m_simulator.Faults().Add(m_kind.node, *line.fault);
        if (line.declaredLost) CCommunicationFacade::DeclareDriveLost(m_kind.node);
        WatchForTheStop();
        Frame().RouteCommand(Cmd::Stop);
        // A drive answering late works in turn the requests already on the wire,
        // each held kLate: an operation's two attempts hold it a second, and a
        // loaded machine may have two such before the Stop.
        const bool late = line.fault && line.fault->kind == CFaultInjector::Kind::Slow;
        EXPECT_TRUE(StoodInTime(late ? 4s : 2s));
        EXPECT_GE(StopCommandsOnTheWire(), 1u);
        if (!line.fault) {
            // A loaded machine may hold the answer of the Stop's own look at the
            // drive past its time-out: the word then follows the drive's status,
            // which shows it standing.
            EXPECT_TRUE(guitest::PollUntil([&] {
                return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage) && !ShownMessage(kNotConfirmed);
            })) << StatusBarMessage().toStdString();
        } else if (line.fault->kind == CFaultInjector::Kind::BadCrc) {
            EXPECT_TRUE(Told(kNotConfirmed)) << "nothing whole came back";
        } else {
            // A late answer may still come within a later attempt's wait: what it
            // shows is told (stopped, the command taken, or nothing confirmed).
            const QString said = StatusBarMessage();
            EXPECT_TRUE(said == AppTexts::LoadQ(kStoppedMessage) || said == AppTexts::LoadQ(kStopTaken) ||
                        Told(kNotConfirmed))
                << said.toStdString();
        }
        LineHealthy();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopOfEachKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<DriveKind>& info) { return std::string(info.param.name); });

// The register AC drive runs in local control and its answers come late for
// good: the stop command goes at once, and the look at the drive after it,
// which waits for every retry of each request, keeps no window waiting. A
// call queued to the user-interface thread as the stop command reaches the
// wire runs while the Stop still looks; meanwhile the status bar shows the
// line's trouble and the status panel no run state that no answer shows
// (the state not known, as the drive's pane); once the look is done, the user
// is told what the drive's status showed.
TEST_F(StopReachesTheDrive, TheLookAtTheDriveAfterAStopKeepsNoWindowWaiting) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Add(m_kind.node,
                             {.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = kLate});
    WatchForTheStop();
    std::atomic<bool> stopDone{false};
    std::atomic<bool> posted{false};
    std::atomic<int> ranWhileStopping{-1};   // 1: ran while the Stop looked at the drive; 0: after
    // What the windows showed while the Stop looked, seen at each turn of the
    // user-interface thread's loop (the look posts itself to the next turn).
    bool lineShownInTrouble = false, driveShownUnknown = false, shot = false;
    CIconStatusBar* bar = Frame().GetStatusBar();
    EventProbe* lookAgain = nullptr;
    EventProbe windows([&] {
        if (stopDone) return;
        lineShownInTrouble |= bar->GetPaneState(CIconStatusBar::kConnectionPane) != DriveStatusTexts::kOK;
        driveShownUnknown |= Frame().GetStatusPanel()->IsStateUnknown() &&
                             bar->GetPaneState(CIconStatusBar::kDrivePane) == DriveStatusTexts::kNotAvailable &&
                             Frame().GetStatusPanel()->Text(kRunText) == AppTexts::LoadQ(kUnknownValueText);
        if (lineShownInTrouble && driveShownUnknown && !shot) {
            shot = true;
            guitest::SaveScreenSnapshot(&Frame(), "windows_while_the_stop_looks_at_late_answers");
        }
        QCoreApplication::postEvent(lookAgain, new QEvent(QEvent::User));
    });
    lookAgain = &windows;
    // An event of the user-interface thread's loop, posted from the simulator's
    // thread: the probe touches nothing the poster wrote.
    EventProbe probe([&] {
        ranWhileStopping = stopDone ? 0 : 1;
        QCoreApplication::postEvent(&windows, new QEvent(QEvent::User));
    });
    // Made here, as what the probe's thread reads of it must be: the simulator's
    // thread only hands it on (an event it never posted is freed at the end).
    std::atomic<QEvent*> probeEvent{new QEvent(QEvent::User)};
    const auto freeUnposted = qScopeGuard([&] { delete probeEvent.exchange(nullptr); });
    {
        // The simulator's thread calls it under the lock.
        std::lock_guard lock(m_framesLock);
        m_onFrame = [&](const std::vector<std::uint8_t>& frame) {
            if (frame[0] != m_kind.node || posted) return;
            const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
            if (!word || !(*word & m_kind.stopBit)) return;
            posted = true;
            if (QEvent* event = probeEvent.exchange(nullptr)) QCoreApplication::postEvent(&probe, event);
        };
    }
    QTimer::singleShot(0, &Frame(), [&] {
        Frame().RouteCommand(Cmd::Stop);
        stopDone = true;
    });
    EXPECT_TRUE(guitest::PollUntil([&] { return ranWhileStopping != -1; }, 30s)) << "the stop command went out";
    EXPECT_EQ(ranWhileStopping, 1) << "the user-interface thread waited for the look at the drive";
    EXPECT_TRUE(guitest::PollUntil([&] { return stopDone.load(); }, 30s));
    EXPECT_TRUE(lineShownInTrouble) << "the connection pane said OK all along";
    EXPECT_TRUE(driveShownUnknown) << "the status panel showed the drive as it was before the answers came late";
    EXPECT_TRUE(StoodInTime(4s));
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = nullptr;
    }
    const QString said = StatusBarMessage();
    EXPECT_TRUE(said == AppTexts::LoadQ(kStoppedMessage) || said == AppTexts::LoadQ(kStopTaken) || Told(kNotConfirmed))
        << said.toStdString();
    LineHealthy();
}

// --- F12 while the program is busy with the drive behind a wait box ---

struct WaitBoxCase {
    DriveKind kind;
    const char* language;
    // The work outlasts the drive's standing long enough to see the panel
    // follow it: not so on the DC drive, whose Compare has a dozen short reads
    // left after the stop, fewer than one status tick of its six reads takes.
    bool outlastsTheStop = true;
};
const WaitBoxCase kWaitBoxCases[] = {
    {kKinds[0], "pvneng.dll"}, {kKinds[1], "pvneng.dll", false}, {kKinds[2], "pvneng.dll"},
    {kKinds[3], "pvneng.dll"}, {kKinds[0], "pvnger.dll"},        {kKinds[3], "pvnger.dll"},
};

class StopInAWaitBox : public StopReachesTheDrive, public ::testing::WithParamInterface<WaitBoxCase> {
protected:
    // What a posted press runs on the user-interface thread. A press is posted
    // from the simulator's thread too, past the program's queued calls (which
    // wait while the work looks up): the call it posts carries nothing, what
    // it runs is set and read on the user-interface thread alone, and the
    // hand-over holds a lock that a thread checker sees, as the program's does.
    static const std::function<void()>*& PressTarget() {
        static const std::function<void()>* target = nullptr;
        return target;
    }
    static std::mutex& HandOverLock() {
        static std::mutex lock;
        return lock;
    }
    static void Pressing(const std::function<void()>* press) { PressTarget() = press; }
    static void PostPress() {
        const std::lock_guard posting(HandOverLock());
        QMetaObject::invokeMethod(
            qApp,
            [] {
                { const std::lock_guard handedOver(HandOverLock()); }
                if (const std::function<void()>* press = PressTarget()) (*press)();
            },
            Qt::QueuedConnection);
    }
    // The "Please wait..." box on show.
    static QDialog* ShownWaitBox() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("CPleaseWaitDlg") && widget->isVisible()) return qobject_cast<QDialog*>(widget);
        return nullptr;
    }
    // The main window with the box over it, as it is on screen now; nothing
    // is processed for it (the program is in the middle of its work).
    void PictureNow(QWidget& box, const std::string& name) {
        const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
        if (!folder || !*folder) return;
        QPixmap picture = Frame().grab();
        QPainter painter(&picture);
        painter.drawPixmap(box.mapToGlobal(QPoint(0, 0)) - Frame().mapToGlobal(QPoint(0, 0)), box.grab());
        painter.end();
        picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
};

// The drive runs in local control; Compare reads every value of the drive
// first, behind "Please wait... Uploading parameters...". F12, pressed once the
// reading is under way (the box on show, the program in the middle of its
// work, the bus busy with it): the stop command reaches the drive while the
// box is still up, with reads of the work after it, and the drive stands; the
// box carries the Stop button; once the work is done the Stop is told as the
// main window's Stop tells it. Meanwhile, the work slowed to a line of 9600
// baud, the status panel follows the drive: it shows it standing and the box's
// Stop goes while the box is still up.
TEST_P(StopInAWaitBox, F12StopsTheDriveWhileTheBoxIsUp) {
    const WaitBoxCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram(row.kind, row.language));
    const std::string language = QString::fromLatin1(row.language).left(6).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    ASSERT_TRUE(
        guitest::PollUntil([&] { return Panel().Text(kRun) == AppTexts::LoadQ(DriveStatusTexts::RunTextId(true)); }));
    m_hands.Next([](QWidget& box) {
        if (!box.inherits("CCompareParametersDlg")) return false;
        qobject_cast<QDialog*>(&box)->reject();
        return true;
    });
    WatchForTheStop();
    // Once some frames of the reading went out, the key is pressed from the
    // user-interface thread as the work lets it look up; the frames that come
    // after the stop command are counted while the work is still under way.
    std::atomic<bool> working{false};
    bool pressed = false;
    QString stopText;
    bool stopShown = false;
    std::size_t frames = 0;
    bool stopSeen = false;
    bool stopWhileWorking = false;
    std::size_t framesAfterStop = 0;
    std::optional<Clock::time_point> panelStoodAt;
    bool boxStopGone = false;
    int looksAfterPanelStood = 0;   // looks of the work after the one where the panel showed the drive standing
    // After the press, at each look of the work: the panel and the box's Stop
    // follow the drive, the box still up.
    const auto follow = [&] {
        QDialog* box = ShownWaitBox();
        // A look between two of the work's boxes: the following goes on.
        if (!box) {
            PostPress();
            return;
        }
        // The drive ran when the key was pressed: the panel's "Stopped" comes
        // from a status read after the stop. The look that shows it may be the
        // last that runs this (once the drive stands, a look takes events only
        // for a new sample), and the watcher may note the drive standing only
        // after it: the two moments are compared once the work is done.
        if (panelStoodAt) ++looksAfterPanelStood;
        if (!panelStoodAt && Panel().Text(kRun) == AppTexts::LoadQ(DriveStatusTexts::RunTextId(false)))
            panelStoodAt = Clock::now();
        auto* stop = box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
        if (panelStoodAt && stop && !stop->isVisible()) boxStopGone = true;
        if (!panelStoodAt || !boxStopGone) {
            PostPress();
            return;
        }
        PictureNow(*box, "wait_box_after_f12_" + std::string(m_kind.name) + "_" + language);
        m_simulator.SetPacing(0);
    };
    // The press, on the user-interface thread: it waits for the busy work to
    // look up for the Stop (the work is in the middle of its reads then).
    const std::function<void()> press = [&] {
        if (!working) return;
        if (pressed) return follow();
        if (!CHeldDriveStop::IsLookingUp()) {
            PostPress();
            return;
        }
        QDialog* box = ShownWaitBox();
        if (!box) return;
        if (auto* stop = box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName))) {
            stopShown = stop->isVisible();
            stopText = stop->text();
        }
        PictureNow(*box, "wait_box_with_stop_" + std::string(m_kind.name) + "_" + language);
        {
            std::lock_guard lock(m_framesLock);
            m_pressedAt = Clock::now();
        }
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
        QTest::keyClick(focus, Qt::Key_F12);
        pressed = true;
        m_simulator.SetPacing(9600);
        PostPress();
    };
    Pressing(&press);
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = [&](const std::vector<std::uint8_t>& frame) {
            const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
            if (word && (*word & m_kind.stopBit) && !stopSeen) {
                stopSeen = true;
                stopWhileWorking = working;
            } else if (stopSeen && working && frame[0] == m_kind.node) {
                ++framesAfterStop;
            }
            if (!working || ++frames != 5) return;
            PostPress();
        };
    }
    working = true;
    Frame().RouteCommand(Cmd::Compare);
    working = false;
    m_simulator.SetPacing(0);
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = nullptr;
    }
    guitest::ProcessEvents();
    Pressing(nullptr);
    ASSERT_TRUE(pressed) << "the key was pressed while the box was on show";
    EXPECT_TRUE(stopShown) << "the wait box carries the Stop";
    EXPECT_EQ(stopText, AppTexts::LoadQ(10004));
    EXPECT_TRUE(stopWhileWorking) << "the stop command went while the box was up";
    EXPECT_GT(framesAfterStop, 0u) << "in the middle of the work, not after it";
    EXPECT_TRUE(StoodInTime());
    if (row.outlastsTheStop) {
        EXPECT_TRUE(panelStoodAt.has_value()) << "the panel showed the drive standing while the box was up";
        // The box's Stop goes at a look that follows the drive seen standing
        // by the program's run state, which the look after the panel's may
        // be on a loaded machine; the work may end before that.
        if (looksAfterPanelStood > 1)
            EXPECT_TRUE(boxStopGone) << "the box's Stop went once the drive stood, the box still up ("
                                     << looksAfterPanelStood << " looks after the panel showed it)";
    }
    if (panelStoodAt) {
        std::lock_guard lock(m_framesLock);
        if (m_stoodAt)
            std::printf("%s: the panel showed the drive standing %lld ms after it stood, behind the wait box\n",
                        m_kind.name,
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(*panelStoodAt - *m_stoodAt).count()));
    }
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }))
        << "the Stop is told once the work is done";
    EXPECT_FALSE(m_hands.Busy()) << "Compare went on to its dialog";
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopInAWaitBox, ::testing::ValuesIn(kWaitBoxCases),
                         [](const ::testing::TestParamInfo<WaitBoxCase>& info) {
                             return std::string(info.param.kind.name) +
                                    (std::string(info.param.language) == "pvneng.dll" ? "" : "German");
                         });

// --- each way to press Stop ---

// The register AC drive runs in local control and its answers come garbled for
// good. Each way the user presses Stop reaches it: the control panel's Stop,
// F12 in the main window, F12 in the question a running drive's Offline asks,
// and the Stop of the reconnection window once the program counts the drive
// as lost. Each time the drive stands within 2 s and the user is told that the
// drive has not confirmed it.
TEST_F(StopReachesTheDrive, EachWayToPressStopReachesADriveWhoseAnswersAreGarbled) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    const CFaultInjector::Fault garbled{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever};
    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"the control panel", [&] { Frame().RouteCommand(Cmd::Stop); }},
        {"F12 in the main window",
         [&] {
             QApplication::setActiveWindow(&Frame());
             QWidget* focus = Frame().focusWidget() ? Frame().focusWidget() : &Frame();
             QTest::keyClick(focus, Qt::Key_F12);
         }},
        {"F12 in a message box",
         [&] {
             bool asked = false;
             m_hands.Next([&](QWidget& box) {
                 auto* question = qobject_cast<QMessageBox*>(&box);
                 if (!question || !question->button(QMessageBox::Cancel)) return false;
                 asked = true;
                 EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)),
                           nullptr);
                 // The key once the hands are free again: the Stop may show a box of its own.
                 QTimer::singleShot(0, [this, question = QPointer<QMessageBox>(question)] {
                     if (!question) return;
                     QApplication::setActiveWindow(question);
                     WatchForTheStop();
                     QTest::keyClick(question, Qt::Key_F12);
                     if (question) question->button(QMessageBox::Cancel)->click();
                 });
                 return true;
             });
             Frame().RouteCommand(Cmd::OfflineButton);
             EXPECT_TRUE(asked);
             // The garbled line may count the drive lost while the box is up (its
             // lost time is short here): then the reconnection has taken the
             // document offline, and searches until the line is healthy again.
             // Cancel itself never does.
             EXPECT_TRUE(m_document->IsOnline() || Frame().Reconnection().IsRunning())
                 << "Cancel keeps the document online";
         }},
        {"the reconnection window",
         [&] {
             ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
             guitest::SaveScreenSnapshot(&Frame(), "reconnection_window_with_stop");
             WatchForTheStop();
             ReconnectionStop()->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(RunInLocal());
        m_simulator.Faults().Add(m_kind.node, garbled);
        WatchForTheStop();
        way.press();
        EXPECT_TRUE(StoodInTime());
        EXPECT_GE(StopCommandsOnTheWire(), 1u);
        EXPECT_TRUE(Told(kNotConfirmed));
        LineHealthy();
    }
}

// The drive's answers come garbled right after the Start it showed taken:
// every status read after fails, and the picture holds nothing current before
// the main window ever looked at it. The Start's own look showed the drive
// running under the PC's control, so the program runs it: F12 and the boxes'
// Stop are offered.
TEST_F(StopReachesTheDrive, ARunTheStartShowedIsThePCsThoughEveryReadAfterFails) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    CTarget* drive = m_document->GetTarget();
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
    Frame().RouteCommand(Cmd::Start);
    m_simulator.Faults().Add(
        m_kind.node, CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    ASSERT_TRUE(DriveRuns());
    // No event runs meanwhile: the window has not looked at the picture since.
    const auto until = Clock::now() + 10s;
    while (drive->GetDrivePicture()->Now().running.known && Clock::now() < until) std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(drive->GetDrivePicture()->Now().running.known) << "a failed status read leaves nothing current";
    EXPECT_EQ(Frame().DriveRunFromPc(), m_document);
    LineHealthy();
}

// --- a box while the drive's answers are garbled ---

class ABoxLeavesTheBus : public StopReachesTheDrive, public ::testing::WithParamInterface<const char*> {};

// MVR612 runs in local control; its answers come garbled for good (the drive
// still carries out every request) a moment before its watchdog is due. The
// watchdog's write goes on the wire and fails, the status reads go on and
// fail: the panel shows the state as not known at once, greyed and "-", never
// the last values. The bus counts the drive lost; the error box with the
// watchdog's failure opens, and while it stays open the reconnection searches
// for the drive (its frames on the wire), the panel stays greyed and the
// status bar says nothing of a drive that is OK.
TEST_P(ABoxLeavesTheBus, TheWatchdogTheStatusAndTheReconnectionGoOnWhileAnErrorBoxIsOpen) {
    // A longer time-out: the drive counts lost well after the watchdog's write.
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0], GetParam(), 500));
    const std::string language = QString::fromLatin1(GetParam()).left(6).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    constexpr WORD kWatchdogRegister = 6308;
    constexpr auto kWatchdogInterval = std::chrono::milliseconds(10320);
    const auto watchdogWrites = [&] {
        std::lock_guard lock(m_framesLock);
        return std::count_if(m_frames.begin(), m_frames.end(), [](const std::vector<std::uint8_t>& frame) {
            return frame.size() == 6 && frame[1] == 6 && (frame[2] << 8 | frame[3]) == kWatchdogRegister;
        });
    };
    const auto framesToTheDrive = [&] {
        std::lock_guard lock(m_framesLock);
        return std::count_if(m_frames.begin(), m_frames.end(),
                             [&](const std::vector<std::uint8_t>& frame) { return frame[0] == m_kind.node; });
    };
    {
        std::lock_guard lock(m_framesLock);
        m_frames.clear();
    }
    ASSERT_TRUE(guitest::PollUntil([&] { return watchdogWrites() > 0; }, 20s)) << "the watchdog keeps local control";
    // The answers go garbled a moment before the watchdog's next write is due.
    const Clock::time_point written = Clock::now();
    const Clock::time_point dueSoon = written + kWatchdogInterval - 1500ms;
    guitest::PollUntil([&] { return Clock::now() >= dueSoon; }, kWatchdogInterval);
    m_simulator.Faults().Add(m_kind.node, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    const auto garbled = watchdogWrites();
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().IsStateUnknown(); }))
        << "the failed status reads leave the state not known";
    EXPECT_EQ(Panel().Text(kRun), AppTexts::LoadQ(kUnknownValueText));
    EXPECT_EQ(Panel().Text(kFrequency), AppTexts::LoadQ(kUnknownValueText));
    EXPECT_EQ(Panel().Text(kStateText),
              AppTexts::LoadQ(DriveStatusTexts::StateTextId(DriveStatusTexts::kNotAvailable)));
    bool boxSeen = false;
    m_hands.Others([&](QDialog& box) {
        auto* report = qobject_cast<CWarningsReportedDlg*>(&box);
        if (!report || boxSeen) {
            box.accept();
            return true;
        }
        boxSeen = true;
        m_others.push_back(report->Text());
        EXPECT_GT(watchdogWrites(), garbled) << "the watchdog's write went while the answers were garbled";
        EXPECT_TRUE(report->Text().contains(AppTexts::LoadQ(46).trimmed())) << report->Text().toStdString();
        // While the box is open, for a while: the search goes on on the wire.
        const auto before = framesToTheDrive();
        EXPECT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }))
            << "the reconnection runs while the box is open";
        EXPECT_TRUE(guitest::PollUntil([&] { return framesToTheDrive() > before + 2; }))
            << "frames go on the wire while the box is open";
        EXPECT_TRUE(Panel().IsStateUnknown());
        EXPECT_EQ(Panel().Text(kRun), AppTexts::LoadQ(kUnknownValueText));
        EXPECT_FALSE(Panel().findChild<QLabel*>(QStringLiteral("control%1").arg(kRun))->isEnabled()) << "greyed";
        guitest::SaveScreenSnapshot(&Frame(), "greyed_panel_under_error_box_" + language);
        box.accept();
        return true;
    });
    EXPECT_TRUE(guitest::PollUntil([&] { return boxSeen; }, 30s)) << "the watchdog's failure is reported";
    EXPECT_LT(Clock::now() - written, 60s);
    // Back on the bus, the drive whose control the program let go of is asked
    // about: No, it runs on.
    m_hands.Others([](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        QAbstractButton* no = message ? message->button(QMessageBox::No) : nullptr;
        if (no) no->click();
        else box.accept();
        return true;
    });
    guitest::SaveScreenSnapshot(&Frame(), "greyed_panel_" + language);
    LineHealthy();
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, ABoxLeavesTheBus, ::testing::Values("pvneng.dll", "pvnger.dll"));

// --- the drive that leaves the bus while it runs ---

class DriveLeavesTheBus : public StopReachesTheDrive, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return QString::fromLatin1(GetParam()).left(6).toLower().toStdString(); }
};

// MVR296, Local, Start; the drive leaves the bus. The reconnection window
// carries the Stop. The drive comes back: the user is told that the drive was
// running under PC control and now runs under its remote control, in a box
// that carries the Stop and offers to take control and stop it, which stops
// it. And running again: the drive leaves
// the bus, the window's Stop cannot reach it and says so in a box that carries
// the Stop; every attempt sends the Stop again, and once the drive answers
// again it gets the Stop before the user is asked anything, and is told
// stopped. (The window's Stop reaching a drive that still hears the line, its
// answers garbled, is the last way of
// EachWayToPressStopReachesADriveWhoseAnswersAreGarbled: a register drive; a
// SAP drive whose answers come garbled once the bus counted it lost is a row
// of TheControlPanelsStopReachesItWhateverTheLine.)
TEST_P(DriveLeavesTheBus, StopStaysWithinReachAndReachesTheDriveWhenItReturns) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({"MVR296", kMVR296, std::nullopt, 0x0010}, GetParam()));
    const std::string language = Language();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s))
        << "the reconnection window with its Stop";
    EXPECT_TRUE(ReconnectionStop()->isVisible());
    // Neither an attempt's length nor their number is known: the bar shows a
    // search going on, with no percentage that fills and stands.
    if (CProgressDlg* window = Frame().Reconnection().Window()) {
        auto* bar = window->findChild<QProgressBar*>("ProgressBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), bar->maximum()) << "a busy bar";
        EXPECT_FALSE(window->findChild<QLabel*>("Percent")->isVisible()) << "and no percentage";
    }
    guitest::SaveScreenSnapshot(&Frame(), "reconnection_window_with_stop_" + language);
    bool named = false;
    m_hands.Next([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (!question || question->text() != AppTexts::LoadQ(kBackUnderRemoteControl)) return false;
        named = true;
        EXPECT_TRUE(DriveRuns());
        EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr)
            << "with Stop at hand";
        EXPECT_NE(question->button(QMessageBox::Yes), nullptr) << "and the step that stops it: take control and stop";
        guitest::SaveScreenSnapshot(&Frame(), "drive_back_under_remote_control_" + language);
        WatchForTheStop();
        question->button(QMessageBox::Yes)->click();
        return true;
    });
    m_simulator.Faults().Clear(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return named; }, 120s)) << "the drive back under remote control is named";
    EXPECT_TRUE(StoodInTime());
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }));
    LineHealthy();

    // The drive gone: the Stop pressed meanwhile reaches it as soon as it returns.
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
    ReconnectionStop()->click();
    ASSERT_TRUE(Told(kNotConfirmed));
    if (QMessageBox* box = ShownMessage(kNotConfirmed)) {
        EXPECT_NE(box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr)
            << "the error box carries the Stop";
        guitest::SaveSnapshot(box, "stop_not_confirmed_" + language);
    }
    EXPECT_TRUE(DriveRuns()) << "a drive that is gone hears nothing";
    const int resentBefore = Frame().Reconnection().StopsResent();
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().StopsResent() > resentBefore; }, 30s))
        << "each attempt sends the Stop again";
    WatchForTheStop();
    m_simulator.Faults().Clear(kMVR296);
    EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }, 30s)) << "the drive stops as it returns";
    EXPECT_TRUE(guitest::PollUntil([&] { return m_document->IsOnline(); }, 30s));
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }))
        << "and the user is told";
    EXPECT_EQ(ShownMessage(kBackUnderRemoteControl), nullptr) << "a drive that stopped is no drive running";
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr) << "the program no longer runs the drive";
    LineHealthy();

    // A re-identification (as a loaded file, a wizard or a structure notice asks
    // for) of the drive running in local control asks first, with the Stop at
    // hand; Cancel keeps everything, and says so.
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    bool asked = false;
    m_hands.Next([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (!question || question->text() != AppTexts::LoadQ(kReidentifyRunningDriveQuestion)) return false;
        asked = true;
        EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr);
        guitest::SaveScreenSnapshot(&Frame(), "reidentify_question_" + language);
        question->button(QMessageBox::Cancel)->click();
        return true;
    });
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_REIDENTIFY);
    EXPECT_TRUE(guitest::PollUntil([&] { return asked; }));
    guitest::ProcessEvents();
    EXPECT_FALSE(m_document->IsClosed());
    // Online, once a reconnection a busy machine may bring (a status read past
    // the short time-out) is over.
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
    EXPECT_TRUE(DriveRuns()) << "Cancel keeps the drive running in local control";
    EXPECT_TRUE(Told(ShellText::kNotReidentified)) << "and the user learns that the drive was not re-identified";
    Frame().RouteCommand(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }));
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, DriveLeavesTheBus, ::testing::Values("pvneng.dll", "pvnger.dll"));

// MVR612 runs in local control and leaves the bus; the reconnection window's
// Stop cannot reach it, and each attempt sends it again while it stands. Then
// the Stop stands on, the user withdraws it (the No of a question, a later
// command), or it ends (told stopped), and the drive answers again at once, in
// the attempt under way or the next. Only a standing Stop reaches the drive:
// the attempts' workers send neither a withdrawn nor an ended one, and that
// drive runs on.
TEST_F(StopReachesTheDrive, TheReconnectionSendsTheHeldStopOnlyWhileItStands) {
    StartProgram({"RegisterAC", kRegisterAC, 301, 0x0010});
    // The drive back running is asked about: No, it runs on.
    m_hands.Others([](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        QAbstractButton* no = message ? message->button(QMessageBox::No) : nullptr;
        if (no) no->click();
        else box.accept();
        return true;
    });
    const struct {
        const char* name;
        std::function<void(CPcRun&)> meanwhile;
        bool sent;
    } rows[] = {
        {"standing", [](CPcRun&) {}, true},
        {"withdrawn", [](CPcRun& run) { run.StopWithdrawn(); }, false},
        {"ended", [](CPcRun& run) { run.Stopped(CControlPanel::StopOutcome::kStopped); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunInLocal();
        m_simulator.Faults().Gone(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
        ReconnectionStop()->click();
        ASSERT_TRUE(Told(kNotConfirmed));
        const int resent = Frame().Reconnection().StopsResent();
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().StopsResent() > resent; }, 30s))
            << "a standing Stop goes with each attempt";

        row.meanwhile(m_document->PcRun());
        WatchForTheStop();
        const int resentSince = Frame().Reconnection().StopsResent();
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(
            guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
        guitest::ProcessEvents();
        if (row.sent) {
            EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); })) << "the standing Stop reaches the drive";
            EXPECT_GE(StopCommandsOnTheWire(), 1u);
        } else {
            EXPECT_EQ(Frame().Reconnection().StopsResent(), resentSince) << "a worker sent the Stop again";
            EXPECT_EQ(StopCommandsOnTheWire(), 0u) << "a stop command on the wire";
            EXPECT_TRUE(DriveRuns());
        }
        LineHealthy();
        // The next row runs the drive from the PC afresh.
        if (DriveRuns()) Frame().RouteCommand(Cmd::Stop);
        ASSERT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }));
    }
}

}   // namespace

// MVR296 runs in local control and leaves the bus; while its drive is searched
// for, the user closes the document. What the program asks of a drive run from
// the PC before the reconnection's next look (F12's reach, the toolbar's Stop)
// reads nothing of the closed document, and the reconnection ends.
TEST_F(StopReachesTheDrive, ADocumentClosedWhileItsDriveIsSearchedForIsLetGo) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({"MVR296", kMVR296, std::nullopt, 0x0010}));
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    m_document->OnCloseDocument();
    m_document = nullptr;
    // The closed document is freed from the event loop, often before the reconnection looks.
    guitest::PollUntil([] { return CDeferredRelease::RetiredCount() == 0; });
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr);
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, 30s));
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr);
}
