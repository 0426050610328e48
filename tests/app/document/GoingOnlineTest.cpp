// New Online Drive against the simulated bus: each kind of drive is scanned,
// built and opened online, the status panel shows the simulated drive's state,
// the connection passes between documents, and a scan is cancelled.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <utility>

#include "AppTexts.h"
#include "CDriveInfo.h"
#include "CIconStatusBar.h"
#include "CMDIChildWnd.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "ChangedValueDownload.h"
#include "OnlineFixture.h"

using namespace online;

namespace {
using Clock = std::chrono::steady_clock;
using GoingOnline = OnlineFixture;

} // namespace

// The program is started once and serves all four passes. Each pass points the scan at a single
// node, goes online there, checks what is shown and closes the document again, so the next pass
// finds the connection free.
TEST_F(GoingOnline, EachKindOfDriveIsFoundBuiltAndShownOnline) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kRegisterDC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({}));
    CMainFrame& frame = Frame();
    const struct {
        WORD node;
        int type;
        const char* name;
    } kinds[] = {{kRegisterAC, 1, "register AC"}, {kRegisterDC, 2, "register DC"}, {kSAP, 1, "SAP"},
                 {kPanelLink, 1, "panel-link"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // StartApp({}) left the range at the default, node 1 alone. First and last are both set to
        // this pass's node, so the scan cannot pick up another of the four drives on the bus.
        ScanNodes(kind.node, kind.node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetTarget(), nullptr);
        EXPECT_TRUE(document->IsOnline());
        EXPECT_EQ(document->IsConnectionBlocked(), 0);
        EXPECT_EQ(document->GetDriveType(), kind.type);
        EXPECT_EQ(document->GetTarget()->GetDriveNode(), kind.node);
        // Find gives -1 when the text is absent and 0 when the title starts with it. Asking for
        // more than 0 therefore also demands something ahead of the port, which is COM7 from
        // kPort.
        EXPECT_TRUE(document->GetTitle().Find(L"Using COM7") > 0) << document->GetTitle().ToUtf8();
        // The status thread's samples reach the panel.
        EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }))
            << Panel().Text(kFrequency).toStdString();
        // These three texts are read once, without polling, because the wait on the frequency has
        // already shown that a status sample reached the panel.
        EXPECT_EQ(Panel().Text(kStateText), Q(146)) << "the simulated drive has no fault";
        EXPECT_EQ(Panel().Text(kRun), Q(11106));
        EXPECT_EQ(Panel().Text(kControlMode), Q(11102));
        EXPECT_TRUE(guitest::PollUntil(
            [&] { return frame.GetStatusBar()->GetPaneState(CIconStatusBar::kConnectionPane) == 2; }));
        // The drive pane follows the status sample through a posted nudge.
        EXPECT_TRUE(guitest::PollUntil(
            [&] { return frame.GetStatusBar()->GetPaneState(CIconStatusBar::kDrivePane) == 2; }));
        guitest::SaveSnapshot(&frame, std::string("online_") + kind.name);
        // The streamed message is evaluated only when the expectation fails. The list is then not
        // empty, so index 0 exists.
        EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages()[0].ToUtf8();
        // Offline the title no longer names the port.
        if (kind.node == kSAP) {
            // Just the SAP pass goes offline before it closes. The others close while online, so
            // the port check below covers closing from both states.
            document->SetOnline(false);
            EXPECT_EQ(document->GetTitle().Find(L"Using COM"), -1) << document->GetTitle().ToUtf8();
        }
        // The document has to go before the next pass, because New Online Drive is disabled while
        // another document holds the connection.
        document->OnCloseDocument();
        guitest::ProcessEvents();
        EXPECT_FALSE(CCommunicationFacade::IsPortOpened()) << "the holder's clearing closes the port";
    }
}

// An offline document is opened first and an online one second, so the first has to wait for a
// connection it never held. Closing the holder must release it without any action on the waiting
// document.
TEST_F(GoingOnline, TheHolderBlocksEveryOtherDocumentUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CMainFrame& frame = Frame();
    CDocument* offline = m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr);
    auto* waiting = dynamic_cast<CDriveDoc*>(offline);
    ASSERT_NE(waiting, nullptr);
    CDriveDoc* holder = NewOnlineDriveUntilFound();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder, waiting);
    EXPECT_EQ(waiting->IsConnectionBlocked(), 1);
    EXPECT_EQ(holder->IsConnectionBlocked(), 0);
    // Enabled() may hold no answer. The fallback is the value that fails the check, true here and
    // false after the holder has closed, so a command nobody answers for cannot pass as disabled
    // or enabled.
    EXPECT_FALSE(frame.QueryCommand(Cmd::FileNew).Enabled().value_or(true)) << "New Online Drive waits for the holder";

    // What was told while going online is dropped, so the two messages counted below can come only
    // from the two refused tools.
    m_prompt->Clear();
    waiting->OnMonitorWindow();
    waiting->OnSPTool();
    ASSERT_EQ(m_prompt->Messages().size(), 2u);
    EXPECT_EQ(m_prompt->Messages()[0], AppTexts::Load(11012));
    EXPECT_EQ(m_prompt->Messages()[1], AppTexts::Load(11013));

    holder->OnCloseDocument();
    guitest::ProcessEvents();
    EXPECT_EQ(waiting->IsConnectionBlocked(), 0);
    EXPECT_TRUE(frame.QueryCommand(Cmd::FileNew).Enabled().value_or(false));
    EXPECT_TRUE(frame.GetStatusPanel()->isVisibleTo(&frame)) << "one document is still open";
    waiting->OnCloseDocument();
    guitest::ProcessEvents();
    // Here the panel's parent widget is checked, not the panel itself. isVisibleTo asks whether
    // the widget would show if the frame did, so the result does not depend on the frame being on
    // screen.
    EXPECT_FALSE(frame.GetStatusPanel()->parentWidget()->isVisibleTo(&frame)) << "the last document hides the panel";
}

// The drive sits at node 1 while the scan covers 100 to 200, so no node answers. Waiting one
// time-out of 1000 ms for each of the 101 nodes would take over 101 s, against the 5 s allowed
// below.
TEST_F(GoingOnline, CancelDuringAScanOfAnEmptyBusEndsWithinOneTimeOut) {
    constexpr int kTimeOutMs = 1000;
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({100, 200, kTimeOutMs, 1}));
    // The zero time point means that Cancel has not been pressed yet.
    Clock::time_point cancelled{};
    bool sawBox = false;
    // OpenOnlineDocument returns only when the scan is over, so the press has to come from a timer
    // that fires while the call is still running.
    QTimer press;
    press.setInterval(50);
    QObject::connect(&press, &QTimer::timeout, [&] {
        QWidget* box = ShownWindow("ScanProgress");
        // Once pressed, later ticks do nothing. The box is rejected a single time and the moment
        // of the press is not overwritten.
        if (!box || cancelled != Clock::time_point{}) return;
        sawBox = true;
        cancelled = Clock::now();
        static_cast<QDialog*>(box)->reject();
    });
    press.start();
    QTimer::singleShot(kTimeOutMs + 200, [&] {});   // Cancel arrives while a node is being waited for
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(m_app->OpenOnlineDocument());
    const Clock::time_point end = Clock::now();
    press.stop();
    // Without a press the time point would still be zero and the duration below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(sawBox);
    EXPECT_LT(end - cancelled, std::chrono::milliseconds(kTimeOutMs + 300)) << "one time-out and a little";
    EXPECT_LT(end - start, std::chrono::milliseconds(5 * kTimeOutMs)) << "the hundred empty nodes were not all waited for";
    EXPECT_TRUE(m_prompt->Messages().empty()) << "a cancelled scan tells nothing";
    EXPECT_TRUE(Documents().empty());
}

// Going offline keeps both the connection and the drive object. Going online again asks about the
// download first, and answering No must still bring the document online.
TEST_F(GoingOnline, OfflineAndOnlineAgainAskWhetherToDownloadFirst) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CMainFrame& frame = Frame();
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CTarget* drive = document->GetTarget();

    frame.RouteCommand(Cmd::OfflineButton);
    EXPECT_FALSE(document->IsOnline());
    EXPECT_EQ(document->IsConnectionBlocked(), 0) << "offline, the document still holds the connection";
    EXPECT_TRUE(frame.QueryCommand(Cmd::OnlineMenu).Enabled().value_or(false));
    EXPECT_FALSE(frame.QueryCommand(Cmd::OfflineMenu).Enabled().value_or(true));

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);   // only upload
    frame.RouteCommand(Cmd::OnlineMenu);
    EXPECT_TRUE(document->IsOnline());
    // The pointer was taken before going offline, so this compares the object itself and not just
    // an equal drive.
    EXPECT_EQ(document->GetTarget(), drive) << "the same drive on the bus: the document keeps its drive";
    ASSERT_FALSE(m_prompt->Messages().empty());
    EXPECT_EQ(m_prompt->Messages()[0], AppTexts::Load(11031));

    m_prompt->Clear();
    frame.RouteCommand(Cmd::Refresh);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(11007)});
}

// Values changed offline and downloaded on the way online: one the drive refuses
// is named in the report of the stored errors, the one taken is not; the drive
// holds what it took.
TEST_F(GoingOnline, AChangedValueTheDriveRefusesOnTheWayOnlineIsNamed) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CMainFrame& frame = Frame();
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    frame.RouteCommand(Cmd::OfflineButton);
    ASSERT_FALSE(document->IsOnline());
    // The result is null when the register is not found or is not a CParameter, so both results
    // are checked before they are used.
    const auto find = [&](const wchar_t* reg) {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(document->GetParameterSet()), reg));
    };
    CParameter* taken = find(L"1202");
    CParameter* refused = find(L"1203");
    ASSERT_TRUE(taken && refused);
    {
        // The lock lasts to the end of this block, so it is released before the command that goes
        // online.
        const CParameterTreeLock::Guard lock;   // the browser's refresh thread reads the tree
        for (auto [parameter, raw] : {std::pair{taken, 400u}, std::pair{refused, 410u}}) {
            parameter->SetDWValue(raw, false);
            parameter->SetDriveDependent(false);
            parameter->SetModified(1);
        }
    }
    // The drive is given 100 for register 1203, which differs from the 410 set in the document.
    // The value read back below thus tells a refused write from one that was taken.
    m_simulator.Drive(kRegisterAC)->Define(1203, {100, 0, 5000, false});
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);   // download the changed values first
    frame.RouteCommand(Cmd::OnlineMenu);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(m_simulator.Drive(kRegisterAC)->Value(1202), 400);
    EXPECT_EQ(m_simulator.Drive(kRegisterAC)->Value(1203), 100);
    // The report arrives as entries of kind Warnings, so their texts are gathered and the answers
    // to ordinary questions are left out.
    CString reported;
    for (const auto& entry : m_prompt->Entries())
        if (entry.kind == ScriptedPrompt::Kind::Warnings) reported += entry.text;
    EXPECT_NE(reported.Find(changedvalues::NameOf(*refused)), -1) << reported.ToUtf8();
    EXPECT_EQ(reported.Find(changedvalues::NameOf(*taken)), -1) << reported.ToUtf8();
}

// The same offline document is created twice, first with its own model on the bus and then with
// another. Both calls must return true, so that result says nothing about being online; IsOnline
// has to be asked.
TEST_F(GoingOnline, AForcedOnlineDocumentGoesOnlineOnlyWithItsModelOrWithTheUsersConsent) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kRegisterDC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    const CString file = L"MVR612-231_EUR_400V_Scalar_Industrial_En.par";
    // The drive of the document's model: the document has no version to compare.
    m_prompt->QueueAnswer(pvn::IDYES);
    ASSERT_TRUE(m_app->CreateOfflineDocument(1, 612, file, true, L"MVR612"));
    CDriveDoc* same = Frame().GetActiveDriveDoc();
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->IsOnline());
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(11026)));
    // Closing gives the connection back, so the second document can try for it.
    same->OnCloseDocument();
    guitest::ProcessEvents();

    // Another model on the bus: the user is asked, and Cancel keeps the document offline.
    m_simulator.Faults().Gone(kRegisterAC);
    // Node 2 holds the register DC drive, so the scan now meets a model other than the MVR612 of
    // the document.
    ScanNodes(kRegisterDC, kRegisterDC);
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    ASSERT_TRUE(m_app->CreateOfflineDocument(1, 612, file, true, L"MVR612"));
    CDriveDoc* other = Frame().GetActiveDriveDoc();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsOnline());
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(11028))) << m_prompt->Messages().size();
    ASSERT_NE(other->GetTarget(), nullptr);
    // The drive on the bus would give type 2, as the first test shows, so type 1 proves that it
    // did not replace the document's own.
    EXPECT_EQ(other->GetDriveType(), 1) << "the document keeps its own drive";
}

// Two different questions are covered: the one about local mode, when an online window is closed,
// and the one about saving, when an offline document with changed values is closed.
TEST_F(GoingOnline, ClosingAskWhatTheDriveAndTheChangedValuesNeed) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CTarget* drive = document->GetTarget();
    drive->SetLocalMode();
    // Closing asks its question because of local mode, so the test waits until the drive's status
    // shows it.
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
    CMDIChildWnd* window = Frame().MDIGetActive();
    ASSERT_NE(window, nullptr);

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    // This closes through the window, where No must stop the closing. Further down the document is
    // closed directly, and there No declines the save but still lets it close.
    window->close();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(11004)});
    EXPECT_EQ(Documents().size(), 1u) << "No keeps the window open";

    // Offline with changed values and a file name: the save question; an online
    // document never asks it.
    m_prompt->Clear();
    document->GoOffline();   // Yes to the local-mode question
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(11033)});
    EXPECT_FALSE(document->IsOnline());
    // The path lies in the test's scratch folder, so even a save would stay out of the user's
    // files.
    document->SetPathName(CString::FromUtf8(m_settings.File("drive.pvp")));
    document->SetValuesModified(true);
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    document->OnCloseDocument();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(11002)});
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
}
