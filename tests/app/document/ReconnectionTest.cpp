// A drive lost while online: the reconnect window comes up once, attempts follow
// each other until the drive answers again, and the document goes back online
// with its own tree; or the user cancels and the document stays offline with
// nothing lost. And the user-interface thread never waits for the bus while the
// status panel follows a slow drive.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppTexts.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CDriveCommands.h"
#include "CDriveReconnection.h"
#include "CFaultInjector.h"
#include "CIconStatusBar.h"
#include "CMainFrameBars.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CProgressDlg.h"
#include "CRegisterDriveControl.h"
#include "CRegisterFunctions.h"
#include "CTarget.h"
#include "ChangedValueDownload.h"
#include "CommStatus.h"
#include "CommandIds.h"
#include "OnlineFixture.h"

using namespace online;

namespace {
using Clock = std::chrono::steady_clock;

class Reconnection : public OnlineFixture {
protected:
    // The register AC drive online. The bus waits for an answer as long as a
    // busy machine may keep the simulator's thread from running: the scan
    // that finds the drive asks once, and a loss the tests did not make would
    // open a second reconnect window. One attempt a request, so that a drive
    // gone counts lost after three of them.
    CDriveDoc* Online() {
        StartBus({kRegisterAC});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kRegisterAC, kRegisterAC, static_cast<int>(simbus::kAnswerTimeOutMs), 1})) return nullptr;
        // A scan whose one ask the loaded machine held past its time-out finds
        // nothing, and the user asks again.
        return NewOnlineDriveUntilFound();
    }
    // Counts the reconnect windows shown and the boxes asked while it runs.
    void WatchWindows() {
        m_watch.setInterval(10);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (QWidget* window = ShownWindow("ReconnectProgress")) m_windows.insert(window);
        });
        m_watch.start();
    }
    void DropDrive() { m_simulator.Faults().Gone(kRegisterAC); }
    // The boxes asked besides the one a status tick may show when the drive goes
    // between its operating-point reads and its command-word read (that read
    // reports its failure in a box). None may come per attempt.
    std::vector<std::string> BoxesBesidesTheLoss() const {
        std::vector<std::string> boxes;
        bool lossBoxSeen = false;
        for (const auto& entry : m_prompt->Entries()) {
            std::string text = entry.text.ToUtf8();
            const bool lossBox = text.starts_with("Following error occurred while uploading command word:");
            if (lossBox && !lossBoxSeen) lossBoxSeen = true;
            else boxes.push_back(std::move(text));
        }
        return boxes;
    }
    void BringDriveBack() { m_simulator.Faults().Clear(kRegisterAC); }

    QTimer m_watch;
    std::set<QWidget*> m_windows;
};

} // namespace

TEST_F(Reconnection, ALostDriveIsFoundAgainAndTheDocumentGoesOnlineWithTheSameTree) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CTarget* drive = document->GetTarget();
    CParameterSet* tree = document->GetParameterSet();
    WatchWindows();
    DropDrive();
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }));
    EXPECT_FALSE(document->IsOnline());
    EXPECT_EQ(frame.GetConnectionState(), 0) << "Fault while the drive is away";
    // Several attempts fail before the drive is back.
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().Attempts() >= 3; }));
    EXPECT_EQ(BoxesBesidesTheLoss(), std::vector<std::string>{}) << "no box per attempt";
    BringDriveBack();
    ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(document->GetTarget(), drive) << "the same drive keeps its object";
    EXPECT_EQ(document->GetParameterSet(), tree);
    EXPECT_EQ(m_windows.size(), 1u) << "one reconnect window for all attempts";
    EXPECT_EQ(ShownWindow("ReconnectProgress"), nullptr);
    EXPECT_TRUE(guitest::PollUntil([&] { return frame.GetStatusBar()->GetPaneState(CIconStatusBar::kConnectionPane) == 2; }));
    // The status updates run again.
    const CString before = CString::FromUtf8(Panel().Text(kFrequency).toStdString());
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; })) << before.ToUtf8();
    EXPECT_EQ(BoxesBesidesTheLoss(), std::vector<std::string>{});
}

// A drive the program held in local control is away for longer than its own
// bus watchdog waits (gone from the bus, or its answers garbled while it still
// hears every request): it comes back under its remote control. Stopped, the
// user is told that local control was lost; running, that it runs under its
// remote control, and offered to take control and stop it. Declined, the
// toolbar's Stop stays live in remote control and offers the same step again
// (taken here), which stops it. The toolbar shows what the drive shows.
TEST_F(Reconnection, ADriveBackUnderItsRemoteControlIsToldToHaveLostLocalControl) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    const struct {
        const char* name;
        bool garbled;
        bool running;
    } rows[] = {{"gone, stopped", false, false},
                {"garbled, stopped", true, false},
                {"gone, running", false, true},
                {"garbled, running", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); }));
        drive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
        Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsUnderBusControl(); }));
        ASSERT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
        if (row.running) {
            Frame().RouteCommand(Cmd::Start);
            ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
        }
        drive->SetWatchdogTimeout(std::chrono::milliseconds(200));
        if (row.garbled)
            m_simulator.Faults().Add(kRegisterAC, CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc,
                                                                        .count = CFaultInjector::kForever});
        else DropDrive();
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
        // A drive that hears the line leaves the PC's control while it is away
        // (one gone from the bus does at its first request back).
        if (row.garbled) {
            ASSERT_TRUE(guitest::PollUntil([&] { return !drive->IsUnderBusControl(); }));
        }
        EXPECT_EQ(drive->IsRunning(), row.running) << "under its remote control, the drive runs on";
        m_prompt->Clear();
        m_prompt->QueueAnswer(pvn::IDNO);   // leave it running, where the step that stops it is offered
        BringDriveBack();
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
        // The drive has left the PC's control by now; control taken again below
        // must not lapse because a busy machine held a watchdog write back.
        drive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
        guitest::ProcessEvents();
        EXPECT_TRUE(document->IsOnline());
        EXPECT_EQ(m_prompt->WasShown(AppTexts::Load(CDriveReconnection::kBackUnderRemoteControl)), row.running);
        EXPECT_EQ(m_prompt->WasShown(AppTexts::Load(CDriveReconnection::kLocalLost)), !row.running);
        EXPECT_FALSE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
        if (row.running) {
            EXPECT_TRUE(drive->IsRunning());
            std::optional<bool> stopEnabled;
            Frame().UpdateCommandUI();
            for (QAction* action : Frame().Bars().DriveToolbar()->actions())
                if (CMDIFrameWnd::CommandId(action) == Cmd::Stop) stopEnabled = action->isEnabled();
            EXPECT_EQ(stopEnabled, std::optional(true)) << "the toolbar's Stop is live in remote control";
            m_prompt->Clear();
            m_prompt->QueueAnswer(pvn::IDYES);
            Frame().RouteCommand(Cmd::Stop);
            guitest::ProcessEvents();
            EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion)));
        }
        EXPECT_FALSE(drive->IsRunning());
        if (row.running) {
            EXPECT_TRUE(drive->IsUnderBusControl()) << "control taken to stop it";
            EXPECT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
            Frame().RouteCommand(Cmd::LocalMode);   // given back
            ASSERT_TRUE(guitest::PollUntil([&] { return !drive->IsUnderBusControl(); }));
        } else {
            EXPECT_FALSE(drive->IsUnderBusControl());
            EXPECT_FALSE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
        }
    }
}

TEST_F(Reconnection, CancelLeavesTheDocumentOfflineWithNothingLost) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CTarget* drive = document->GetTarget();
    CParameterSet* tree = document->GetParameterSet();
    {
        const CParameterTreeLock::Guard lock;   // the browser's refresh thread reads the tree
        tree->SetModified(1);
    }
    WatchWindows();
    DropDrive();
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().Attempts() >= 2; }));
    QWidget* window = ShownWindow("ReconnectProgress");
    ASSERT_NE(window, nullptr);
    const int attempts = frame.Reconnection().Attempts();
    static_cast<QDialog*>(window)->reject();
    // The Cancel ends the attempt under way: none follows it.
    ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
    EXPECT_EQ(frame.Reconnection().Attempts(), attempts);
    // The drive comes back after the cancel: nothing takes the document online.
    BringDriveBack();
    guitest::PollUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_FALSE(document->IsOnline());
    EXPECT_EQ(document->GetTarget(), drive);
    EXPECT_EQ(document->GetParameterSet(), tree);
    EXPECT_TRUE(tree->IsModified()) << "the change made offline is still there";
    EXPECT_EQ(document->IsConnectionBlocked(), 0) << "the document still holds the connection";
    EXPECT_EQ(frame.GetConnectionState(), 0);
    EXPECT_EQ(m_windows.size(), 1u);
    EXPECT_EQ(ShownWindow("ReconnectProgress"), nullptr);
    EXPECT_EQ(BoxesBesidesTheLoss(), std::vector<std::string>{});
}

TEST_F(Reconnection, AChangeMadeWhileTheDriveWasAwayIsOfferedForDownloadOnce) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    DropDrive();
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }));
    {
        const CParameterTreeLock::Guard lock;   // the browser's refresh thread reads the tree
        document->GetParameterSet()->SetModified(1);
    }
    m_prompt->QueueAnswer(pvn::IDNO);
    BringDriveBack();
    ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_EQ(m_prompt->Messages()[0], AppTexts::Load(169));
    EXPECT_TRUE(document->GetParameterSet()->IsModified()) << "No keeps the change pending";
    EXPECT_TRUE(document->IsOnline());
}

// Yes writes the changes made while the drive was away. One the drive refuses
// keeps the user's value and its mark, and the one box after the question names
// it; the one written loses its mark.
TEST_F(Reconnection, AChangeTheDriveRefusesOnTheWayBackStaysMarkedAndIsNamed) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    const auto find = [&](const wchar_t* reg) {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(document->GetParameterSet()), reg));
    };
    CParameter* written = find(L"1202");
    CParameter* refused = find(L"1203");
    ASSERT_TRUE(written && refused);
    m_simulator.Drive(kRegisterAC)->Define(1203, {100, 0, 5000, false});
    DropDrive();
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }));
    {
        // The values typed while the drive was away, under the lock the browser's
        // refresh thread reads the tree under, as the editor's commit does.
        const CParameterTreeLock::Guard lock;
        for (auto [parameter, raw] : {std::pair{written, 400u}, std::pair{refused, 410u}}) {
            parameter->SetDWValue(raw, false);
            parameter->SetDriveDependent(false);
            parameter->SetModified(1);
        }
    }
    m_prompt->QueueAnswer(pvn::IDYES);
    BringDriveBack();
    ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(m_simulator.Drive(kRegisterAC)->Value(1202), 400);
    EXPECT_EQ(m_simulator.Drive(kRegisterAC)->Value(1203), 100);
    EXPECT_FALSE(written->IsModified());
    EXPECT_TRUE(refused->IsModified());
    EXPECT_EQ(refused->GetDWValue(), 410u);
    const std::vector<std::string> boxes = BoxesBesidesTheLoss();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], AppTexts::Load(169).ToUtf8());
    EXPECT_NE(boxes[1].find(changedvalues::NameOf(*refused).ToUtf8()), std::string::npos) << boxes[1];
    EXPECT_EQ(boxes[1].find(changedvalues::NameOf(*written).ToUtf8()), std::string::npos) << boxes[1];
}

// A change whose write meets the drive not answering on the way back keeps the
// user's value and its mark, and the box that names it is shown although the
// reconnection is still open: it holds the write's status text, not confirmed
// (the write went out, and the drive may have taken it; the read back found
// it had not).
TEST_F(Reconnection, AChangeWhoseWriteGetsNoAnswerOnTheWayBackIsNamedInABoxThatIsShown) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    auto* changed = dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
        dynamic_cast<CParameterGroup*>(document->GetParameterSet()), L"1202"));
    ASSERT_NE(changed, nullptr);
    const std::uint16_t held = m_simulator.Drive(kRegisterAC)->Value(1202).value_or(0);
    DropDrive();
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }));
    {
        const CParameterTreeLock::Guard lock;   // as the editor's commit does
        changed->SetDWValue(400, false);
        changed->SetDriveDependent(false);
        changed->SetModified(1);
    }
    // The drive answers again, but from the question on no write of a single register.
    m_prompt->WhileOpen([this](const ScriptedPrompt::Entry& entry) {
        if (entry.text == AppTexts::Load(169))
            m_simulator.Faults().Add(kRegisterAC, {.kind = CFaultInjector::Kind::NoAnswer,
                                                   .count = CFaultInjector::kForever,
                                                   .function = CRegisterFunctions::kWriteSingle});
    });
    m_prompt->QueueAnswer(pvn::IDYES);
    BringDriveBack();
    ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
    m_prompt->WhileOpen({});
    BringDriveBack();
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(m_simulator.Drive(kRegisterAC)->Value(1202), held);
    {
        const CParameterTreeLock::Guard lock;
        EXPECT_TRUE(changed->IsModified());
        EXPECT_EQ(changed->GetDWValue(), 400u);
    }
    const std::vector<std::string> boxes = BoxesBesidesTheLoss();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], AppTexts::Load(169).ToUtf8());
    EXPECT_NE(boxes[1].find(CCommunicationFacade::GetErrorMessage(pvn::comm::kNotConfirmed, false).ToUtf8()),
              std::string::npos)
        << boxes[1];
    EXPECT_NE(boxes[1].find(changedvalues::NameOf(*changed).ToUtf8()), std::string::npos) << boxes[1];
}

// A value whose read failed as the drive went is not read, never the user's
// change, and nothing writes it over the drive's own. The register drive online,
// 12.05 read, then changed at the drive's keypad; the drive goes and Upload of
// 12.05 fails with its box; the drive comes back. Without a change of the
// user's the reconnection offers nothing to download; with one made meanwhile
// (12.02), Yes writes that one alone. While the drive will not give 12.05 the
// row stays not read, and neither Download, Download All nor the download of
// changed values writes it; once the drive gives it, the row shows the drive's value.
TEST_F(Reconnection, AValueWhoseReadFailedIsNeverWrittenOverTheDrivesOwn) {
    constexpr WORD kReadFails = 1205, kUserChange = 1202;
    m_extraSettings = "[ParameterBrowser]\nBrowserRefreshRate=50\n";
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CBrowserListView* view = nullptr;
    for (CView* candidate : document->GetViews())
        if (auto* browser = dynamic_cast<CBrowserListView*>(candidate)) view = browser;
    ASSERT_NE(view, nullptr);
    auto* root = dynamic_cast<CParameterGroup*>(document->GetParameterSet());
    const auto find = [&](WORD reg) {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(root, CString::FormatC(L"%u", reg)));
    };
    CParameter* readFails = find(kReadFails);
    CParameter* userChange = find(kUserChange);
    ASSERT_TRUE(readFails && userChange);
    const auto select = [&](CParameter* parameter) {
        int row = view->Model().FindRow(parameter);
        if (row < 0) {
            view->ExpandGroup(view->Model().FindRow(parameter->GetParent()));
            row = view->Model().FindRow(parameter);
        }
        ASSERT_GE(row, 0);
        view->setFocus();
        view->DeselectAll();
        view->SelectAndFocusRow(row);
    };
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterAC);
    std::mutex writesLock;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
    drive.SetWriteObserver([&](std::uint16_t reg, std::uint16_t value, std::uint8_t) {
        if (reg < 100 || reg == 6308) return;   // the control panel's watchdog and service registers
        const std::lock_guard lock(writesLock);
        writes.emplace_back(reg, value);
    });
    const auto takeWrites = [&] {
        const std::lock_guard lock(writesLock);
        return std::exchange(writes, {});
    };
    const auto shown = [&](const CString& part) {
        for (const ScriptedPrompt::Entry& entry : m_prompt->Entries())
            if (entry.text.Find(part) >= 0) return true;
        return false;
    };
    CMainFrame& frame = Frame();

    for (const bool withUserChange : {false, true}) {
        SCOPED_TRACE(withUserChange ? "with a change of the user's elsewhere" : "no change of the user's");
        ASSERT_NO_FATAL_FAILURE(select(readFails));
        frame.RouteCommand(Cmd::Upload);
        const std::uint16_t atKeypad = static_cast<std::uint16_t>(drive.Value(kReadFails).value_or(0) + 7);
        ASSERT_EQ(readFails->GetDWValue(), atKeypad - 7u);
        ASSERT_FALSE(readFails->IsModified());
        ASSERT_TRUE(drive.SetValue(kReadFails, atKeypad));   // the keypad, behind the program
        takeWrites();
        m_prompt->Clear();

        DropDrive();
        frame.RouteCommand(Cmd::Upload);
        EXPECT_TRUE(shown(CString::FormatC(L" Register %u could not be read.", kReadFails)))
            << "the failed read is reported";
        {
            const CParameterTreeLock::Guard lock;
            EXPECT_TRUE(readFails->IsDriveDependent()) << "not read";
            EXPECT_FALSE(readFails->IsModified()) << "never the user's change";
        }
        ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }));
        if (withUserChange) {
            const CParameterTreeLock::Guard lock;   // as the editor's commit does
            userChange->SetDWValue(userChange->GetDWValue() + 10, false);
            userChange->SetDriveDependent(false);
            userChange->SetModified(1);
        }
        // Meanwhile the drive will not give 12.05: its row stays not read.
        drive.RefuseReads(kReadFails, 4);
        BringDriveBack();
        ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }));
        ASSERT_TRUE(document->IsOnline());
        const bool asked = m_prompt->WasShown(AppTexts::Load(169));
        EXPECT_EQ(asked, withUserChange) << "the download of changed values is offered for the user's change only";
        std::vector<std::pair<std::uint16_t, std::uint16_t>> expected;
        if (withUserChange) expected.emplace_back(kUserChange, static_cast<std::uint16_t>(userChange->GetDWValue()));
        EXPECT_EQ(takeWrites(), expected);
        EXPECT_EQ(drive.Value(kReadFails), atKeypad);

        // The next downloads, of the row, of the set and of changed values.
        ASSERT_NO_FATAL_FAILURE(select(readFails));
        m_prompt->Clear();
        frame.RouteCommand(Cmd::Download);
        EXPECT_TRUE(shown(AppTexts::LoadReplaced(911, L"REPLACE", CString::FormatC(L"%u", kReadFails))))
            << "Download says the value was not read, and writes nothing";
        frame.RouteCommand(Cmd::DownloadAll);
        {
            const CParameterTreeLock::Guard lock;
            userChange->SetModified(1);
        }
        EXPECT_TRUE(changedvalues::Download(*root).ran);
        for (const auto& [reg, value] : takeWrites()) EXPECT_NE(reg, kReadFails) << value;
        EXPECT_EQ(drive.Value(kReadFails), atKeypad);

        // Once the drive gives it, the row shows the drive's value.
        drive.RefuseReads(kReadFails, 0);
        EXPECT_TRUE(guitest::PollUntil([&] {
            const CParameterTreeLock::Guard lock;
            return !readFails->IsDriveDependent() && readFails->GetDWValue() == atKeypad;
        }));
        EXPECT_EQ(drive.Value(kReadFails), atKeypad);
    }
    drive.SetWriteObserver({});
}

TEST_F(Reconnection, TheUserInterfaceNeverWaitsForTheBusWhileTheStatusPanelFollowsASlowDrive) {
    // Far above what a busy machine may keep the UI thread from running (1.7 s
    // was seen with four sanitized test programs per core), and below the bus
    // time-out of 4 s: a UI thread that waited for the bus waits this long.
    constexpr auto kSlowAnswer = std::chrono::milliseconds(3000);
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, 4000, 1}, 50));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
    // From now on every answer of the drive is slow.
    m_simulator.Faults().Add(
        kRegisterAC, {.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = kSlowAnswer});
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QTimer watchdog;
    watchdog.setInterval(5);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    // Each status change shows: the drive raises an alarm and clears it meanwhile.
    QString shown = Panel().Text(kStateText);
    int changes = 0;
    QTimer observer;
    observer.setInterval(20);
    QObject::connect(&observer, &QTimer::timeout, [&] {
        if (Panel().Text(kStateText) != shown) {
            shown = Panel().Text(kStateText);
            ++changes;
        }
        Frame().UpdateCommandUI();   // the frame's own look at the drive, as every half second
    });
    last = Clock::now();
    watchdog.start();
    observer.start();
    CRegisterDriveControl& control = *m_controls->Register(kRegisterAC);
    control.RaiseAlarm(*m_simulator.Drive(kRegisterAC), true);
    ASSERT_TRUE(guitest::PollUntil([&] { return changes >= 1; }, std::chrono::seconds(60)));
    control.RaiseAlarm(*m_simulator.Drive(kRegisterAC), false);
    ASSERT_TRUE(guitest::PollUntil([&] { return changes >= 2; }, std::chrono::seconds(60)));
    watchdog.stop();
    observer.stop();
    EXPECT_LT(longest, kSlowAnswer) << "the UI thread waited "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    m_simulator.Faults().Clear(kRegisterAC);
}
