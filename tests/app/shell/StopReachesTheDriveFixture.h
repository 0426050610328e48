#pragma once
// The Stop tests' program: the real program with its own prompt service
// against drives of the sample library on the simulated bus, a drive of each
// kind run in local control, a watch on the simulator's side for the moment it
// stands, and the stop commands its wire carries.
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

namespace online {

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
inline void PrintTo(const DriveKind& kind, std::ostream* out) { *out << kind.name; }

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
        m_hands.CancelTheNewParameterDocument();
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
    // Every question nobody waits for answered No, a box without a No taken
    // as it is: the drive back on the bus runs on.
    void AnswerEveryQuestionNo() {
        m_hands.Others([](QDialog& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            QAbstractButton* no = message ? message->button(QMessageBox::No) : nullptr;
            if (no) no->click();
            else box.accept();
            return true;
        });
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
        EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); },
                                       std::chrono::seconds(30)));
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
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // The drive stood within the limit (2 s) of the press; how long it took.
    bool StoodInTime(std::chrono::milliseconds limit = std::chrono::seconds(2)) {
        const bool stood = guitest::PollUntil(
            [&] {
                std::lock_guard lock(m_framesLock);
                return m_stoodAt.has_value();
            },
            std::chrono::seconds(10));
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
    bool Told(UINT text, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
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
        EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); },
                                       std::chrono::seconds(60)));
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

}   // namespace online
