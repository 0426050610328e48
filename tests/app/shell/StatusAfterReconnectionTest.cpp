// The status panel after a reconnection, in the real program against a drive
// of the sample library on the simulated bus: the drive, run from the PC,
// leaves the bus and comes back. It leaves again while the way back still asks
// the user something: that loss is searched for as any other, and once the
// drive answers again the panel and the Drive pane show its state, never N/A.
// A re-identification asked for while the drive is gone, or while its
// reconnection already runs, waits for the reconnection and builds a new drive
// object, whose state the panel shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMetaObject>
#include <chrono>
#include <functional>
#include <string>

#include "CDriveReconnection.h"
#include "CTarget.h"
#include "DriveStatusTexts.h"
#include "OnlineFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

// A short time-out: a drive gone is found soon.
constexpr int kTimeOutMs = 250;
constexpr WORD kMVR296 = 5;   // a SAP drive that runs on when the PC goes

struct Row {
    const char* name;
    WORD node;
    const char* language;
};
// The SAP drive: on its way back the user is asked about the drive that runs
// under its remote control, and the way back waits for the answer.
const Row kRows[] = {
    {"SAP", kMVR296, "pvneng.dll"},
    {"SAPGerman", kMVR296, "pvnger.dll"},
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class StatusAfterReconnection : public OnlineFixture, public ::testing::WithParamInterface<Row> {
protected:
    WORD Node() const { return GetParam().node; }
    bool DriveRuns() { return (m_services.Sap(Node())->StatusWord() & 0x0004) != 0; }
    bool BackOnline() {
        return guitest::PollUntil(
            [&] { return !Frame().Reconnection().IsRunning() && m_document && m_document->IsOnline(); }, 60s);
    }
    // The panel and the Drive pane show what the drive's status says.
    bool StateShown() {
        return guitest::PollUntil(
            [&] {
                return !Panel().IsStateUnknown() && Panel().GetTarget() == m_document->GetTarget() &&
                       Panel().Text(kStateText) != Q(DriveStatusTexts::StateTextId(DriveStatusTexts::kNotAvailable)) &&
                       Panel().Text(kRun) != Q(11109) && Frame().GetDriveState() != DriveStatusTexts::kNotAvailable &&
                       Panel().findChild<QLabel*>(QStringLiteral("control%1").arg(kRun))->isEnabled();
            },
            60s);
    }
    // A new drive object is online in place of the first, its reconnection done.
    ::testing::AssertionResult Reidentified(const std::function<bool()>& firstOpen) {
        if (guitest::PollUntil(
                [&] {
                    m_document = Frame().GetActiveDriveDoc();
                    return !firstOpen() && m_document && m_document->IsOnline() && !Frame().Reconnection().IsRunning();
                },
                60s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not re-identified: the first drive object still open " << firstOpen()
                                             << ", the reconnection running " << Frame().Reconnection().IsRunning();
    }
    std::string Language() const { return QString::fromLatin1(GetParam().language).left(6).toStdString(); }

    CDriveDoc* m_document = nullptr;
};

TEST_P(StatusAfterReconnection, ThePanelShowsTheDrivesStateOnceItsStatusReadsWorkAgain) {
    m_extraSettings = std::string("[Language]\nResource=") + GetParam().language + "\n";
    ASSERT_NO_FATAL_FAILURE(StartBus({Node()}));
    ASSERT_TRUE(StartApp({.firstNode = Node(), .lastNode = Node(), .timeOutMs = kTimeOutMs}));
    m_app->GetSettings()->SetConfirmStart(0);
    m_document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(m_document && m_document->IsOnline());
    ASSERT_TRUE(StateShown());

    // Local control and Start: the program runs the drive.
    CTarget* drive = m_document->GetTarget();
    drive->UpdateDriveStatus();
    if (!drive->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return DriveRuns(); }));
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; }));

    // The drive leaves the bus: the panel shows its state as not known.
    m_simulator.Faults().Gone(Node());
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().IsStateUnknown(); }));
    // Away from the PC, the drive's own control takes over; it runs on.
    m_services.Sap(Node())->LeaveBusControl();
    // It comes back, and leaves again while the user reads that it runs under
    // its remote control; the drive's status has told the loss before the
    // message is answered.
    bool leftAgain = false;
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry&) {
        // Whatever the way back tells or asks: the document is online again, the reconnection not done.
        if (leftAgain || !Frame().Reconnection().IsRunning() || !m_document->IsOnline()) return;
        leftAgain = true;
        EXPECT_TRUE(StateShown()) << "the drive's state is read again";
        guitest::SaveScreenSnapshot(&Frame(), "drive_back_" + Language());
        m_simulator.Faults().Gone(Node());
        EXPECT_TRUE(guitest::PollUntil([&] { return Panel().IsStateUnknown(); }));
        EXPECT_TRUE(guitest::PollUntil([&] { return CCommunicationFacade::IsDriveLostDeclared(Node()); }, 30s));
        // What the status posted on telling the loss comes due before this.
        bool due = false;
        QMetaObject::invokeMethod(
            &Frame(), [&] { due = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(guitest::PollUntil([&] { return due; }));
    });
    m_simulator.Faults().Clear(Node());
    ASSERT_TRUE(guitest::PollUntil([&] { return leftAgain; }, 60s)) << "the drive came back running";
    m_prompt->WhileOpen({});
    m_simulator.Faults().Clear(Node());
    ASSERT_TRUE(BackOnline());
    EXPECT_TRUE(StateShown()) << "the state, not N/A, once the drive answers again";
    guitest::SaveScreenSnapshot(&Frame(), "drive_back_again_" + Language());

    // A re-identification while the drive is gone: the reconnection first, then
    // a new drive object.
    Frame().RouteCommand(Cmd::Stop);
    ASSERT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }));
    const std::function<bool()> firstOpen = m_document->WatchOpen();
    m_simulator.Faults().Gone(Node());
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_REIDENTIFY);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().IsStateUnknown(); }));
    m_simulator.Faults().Clear(Node());
    ASSERT_TRUE(Reidentified(firstOpen));
    EXPECT_TRUE(StateShown());
}

// The drive is found gone, and its reconnection is under way, before the
// re-identification asked for is taken up: it follows the reconnection all
// the same.
TEST_P(StatusAfterReconnection, AReidentificationAskedWhileTheReconnectionRunsFollowsIt) {
    m_extraSettings = std::string("[Language]\nResource=") + GetParam().language + "\n";
    ASSERT_NO_FATAL_FAILURE(StartBus({Node()}));
    ASSERT_TRUE(StartApp({.firstNode = Node(), .lastNode = Node(), .timeOutMs = kTimeOutMs}));
    m_document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(m_document && m_document->IsOnline());
    const std::function<bool()> firstOpen = m_document->WatchOpen();
    m_simulator.Faults().Gone(Node());
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_REIDENTIFY);
    bool due = false;
    QMetaObject::invokeMethod(
        &Frame(), [&] { due = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(guitest::PollUntil([&] { return due; }));
    m_simulator.Faults().Clear(Node());
    EXPECT_TRUE(Reidentified(firstOpen));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusAfterReconnection, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}   // namespace
