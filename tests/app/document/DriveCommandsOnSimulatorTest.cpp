// Running the drive from the program against the simulated bus: Local, Start, a
// new reference typed in the control bar, Reverse, Stop and Remote on each kind
// of drive; the simulated drive follows each command and the status panel
// shows it. The step function steps the reference and puts it back.
#include <gtest/gtest.h>

#include <cmath>

#include "DriveCommandsOnSimulatorFixture.h"

using namespace online;

namespace {

bool Near(double a, double b) { return std::fabs(a - b) < 0.01; }

} // namespace

TEST_F(DriveCommandsOnSimulator, EachKindOfDriveFollowsTheCommandsAndThePanelShowsIt) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kRegisterDC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({}));
    m_app->GetSettings()->SetConfirmStart(1);
    m_app->GetSettings()->SetConfirmReferenceChange(1);
    struct Kind {
        WORD node;
        const char* name;
        bool turns;   // AC drives take Forward and Reverse
    } kinds[] = {{kRegisterAC, "register AC", true},
                 {kRegisterDC, "register DC", false},
                 {kSAP, "SAP", true},
                 {kPanelLink, "panel-link", true}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ScanNodes(kind.node, kind.node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        ASSERT_TRUE(document && document->IsOnline());
        const SimulatedState drive = StateOf(kind.node);
        EXPECT_TRUE(PanelShows(kControlMode, kRemoteText));
        EXPECT_FALSE(Frame().GetDriveToolbarState()[DriveToolbar::Start].enabled) << "remote: no drive commands";

        Command(Cmd::LocalMode);
        EXPECT_TRUE(guitest::PollUntil(drive.underToolControl));
        EXPECT_TRUE(PanelShows(kControlMode, kLocalText));
        EXPECT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::Start].enabled);
        EXPECT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);

        m_prompt->Clear();
        Command(Cmd::Start);
        ASSERT_FALSE(m_prompt->Entries().empty());
        EXPECT_EQ(m_prompt->Entries()[0].text, AppTexts::Load(183)) << "the start is confirmed first";
        EXPECT_TRUE(guitest::PollUntil(drive.running));
        EXPECT_TRUE(PanelShows(kRun, kRunningText));

        TypeReference("25");
        EXPECT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 25); })) << drive.reference();
        m_prompt->QueueAnswer(pvn::IDNO);
        TypeReference("30");
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(186)));
        EXPECT_EQ(Frame().GetDriveControlBar()->ReferenceEdit()->text(), "30") << "refused: the edit keeps the text";
        EXPECT_TRUE(Near(drive.reference(), 25)) << "and nothing was sent";

        if (kind.turns) {
            Command(Cmd::Reverse);
            EXPECT_TRUE(guitest::PollUntil(drive.reverse));
            EXPECT_TRUE(PanelShows(kDirection, kReverseText));
            Command(Cmd::Forward);
            EXPECT_TRUE(guitest::PollUntil([&] { return !drive.reverse(); }));
            EXPECT_TRUE(PanelShows(kDirection, kForwardText));
        }
        guitest::SaveSnapshot(&Frame(), std::string("commands_") + kind.name);

        Command(Cmd::Stop);
        EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
        EXPECT_TRUE(PanelShows(kRun, kStoppedText));

        Command(Cmd::LocalMode);
        EXPECT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
        EXPECT_TRUE(PanelShows(kControlMode, kRemoteText));
        EXPECT_FALSE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);

        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

TEST_F(DriveCommandsOnSimulator, StartOfAnHvacDriveInAutoTakesHandControlFirst) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kHvac}));
    ASSERT_TRUE(StartApp({kHvac, kHvac}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    const SimulatedState drive = StateOf(kHvac);
    EXPECT_TRUE(PanelShows(kControlMode, kAutoText));
    Command(Cmd::Start);
    EXPECT_TRUE(guitest::PollUntil(drive.running));
    EXPECT_TRUE(drive.underToolControl());
    EXPECT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::Reverse].enabled) << "Hand control enables the commands";
    Command(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
}

TEST_F(DriveCommandsOnSimulator, TheStepFunctionStepsTheReferenceAndPutsItBack) {
    CDriveDoc* document = AloneOnlineInLocalControl(kRegisterAC);
    ASSERT_NE(nullptr, document);
    const SimulatedState drive = StateOf(kRegisterAC);
    TypeReference("20");
    ASSERT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 20); }));

    CTarget* target = document->GetTarget();
    target->SetStepReference(5.0);
    // Long enough for the stepped reference and the second press to meet the
    // step on a loaded machine.
    target->SetStepDuration(2000);
    Command(Cmd::RunStepFunction);
    EXPECT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 25); })) << drive.reference();
    m_prompt->Clear();
    Command(Cmd::RunStepFunction);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14000))) << "one step at a time";
    EXPECT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 20); })) << drive.reference();
    Command(Cmd::LocalMode);
}

// The step goes from the reference the user gave and back to it, on every kind
// of drive, standing or running: a SAP or panel-link drive that stands reads
// back an actual reference of 0, which is neither the step's base nor what it
// puts back. A reference the user gives during a step ends it and stands: the
// next step is taken at once and goes from it.
TEST_F(DriveCommandsOnSimulator, AStepGoesFromAndBackToTheReferenceTheUserGaveAndOneGivenDuringItStands) {
    constexpr DWORD kSeenStep = 2000;   // ms
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kRegisterDC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({}));
    const struct Kind {
        WORD node;
        const char* name;
    } kinds[] = {{kRegisterAC, "register AC"}, {kRegisterDC, "register DC"}, {kSAP, "SAP"}, {kPanelLink, "panel-link"}};
    for (const Kind& kind : kinds) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (running ? ", running" : ", standing"));
            ScanNodes(kind.node, kind.node);
            CDriveDoc* document = OnlineInLocalControl(kind.node);
            ASSERT_NE(nullptr, document);
            SimulatedState drive = StateOf(kind.node);
            if (CSAPDriveModel* sap = m_services.Sap(kind.node))
                drive.reference = [sap] { return sap->GivenReference() / 1000.0; };
            const auto told = [&] {
                std::string texts;
                for (const CString& text : m_prompt->Messages()) texts += text.ToUtf8() + "\n";
                return texts;
            };
            const auto referenceIs = [&](double value) {
                return guitest::PollUntil([&] { return Near(drive.reference(), value); });
            };
            if (running) {
                Command(Cmd::Start);
                ASSERT_TRUE(guitest::PollUntil(drive.running));
            }
            TypeReference("20");
            ASSERT_TRUE(referenceIs(20)) << drive.reference();

            CTarget* target = document->GetTarget();
            target->SetStepReference(5.0);
            // Long enough for the stepped reference to be seen on a loaded machine.
            target->SetStepDuration(kSeenStep);
            m_prompt->Clear();
            Command(Cmd::RunStepFunction);
            EXPECT_TRUE(referenceIs(25)) << drive.reference() << told();
            EXPECT_TRUE(referenceIs(20)) << drive.reference();

            // Given during a step: the step is over, the next one goes from 30 and back to it.
            // (The first step ends once its restore has written the reference twice.)
            target->SetStepDuration(60000);
            EXPECT_TRUE(guitest::PollUntil([&] {
                m_prompt->Clear();
                Command(Cmd::RunStepFunction);
                return m_prompt->Entries().empty();
            }));
            ASSERT_TRUE(referenceIs(25)) << drive.reference();
            TypeReference("30");
            EXPECT_TRUE(referenceIs(30)) << drive.reference();
            target->SetStepDuration(kSeenStep);
            m_prompt->Clear();
            Command(Cmd::RunStepFunction);
            EXPECT_TRUE(m_prompt->Entries().empty()) << told();
            EXPECT_TRUE(referenceIs(35)) << drive.reference();
            EXPECT_TRUE(referenceIs(30)) << drive.reference();
            EXPECT_EQ(Frame().GetDriveControlBar()->ReferenceEdit()->text(), "30");

            if (running) Command(Cmd::Stop);
            Command(Cmd::LocalMode);
            EXPECT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
            document->OnCloseDocument();
            guitest::ProcessEvents();
        }
    }
}

// Local on a SAP drive that runs under its own control (given back while it
// ran) takes it as it is: it runs on under the PC's control, nothing is said
// against the take, and it stops when the user stops it.
TEST_F(DriveCommandsOnSimulator, LocalOnASapDriveRunningUnderItsOwnControlLeavesItRunning) {
    CDriveDoc* document = AloneOnlineInLocalControl(kSAP);
    ASSERT_NE(nullptr, document);
    const SimulatedState drive = StateOf(kSAP);
    Command(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil(drive.running));
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
    ASSERT_TRUE(drive.running());

    m_prompt->Clear();
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    EXPECT_TRUE(drive.running()) << "no stop the user did not give";
    EXPECT_TRUE(PanelShows(kControlMode, kLocalText));
    EXPECT_TRUE(PanelShows(kRun, kRunningText));
    EXPECT_TRUE(m_prompt->Entries().empty()) << "nothing said against the take";
    Command(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
    Command(Cmd::LocalMode);
}

// A SAP or panel-link drive stands, its reference given by the user; it goes
// from the bus for a while and comes back: the reference field shows the
// reference the user gave, not the actual value of 0 the standing drive reads
// back, and the drive is still given it.
TEST_F(DriveCommandsOnSimulator, AfterAReconnectionTheReferenceFieldKeepsTheReferenceTheUserGave) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({}));
    const struct {
        WORD node;
        const char* name;
        const char* typed;
    } kinds[] = {{kSAP, "SAP", "25"}, {kPanelLink, "panel-link", "20"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ScanNodes(kind.node, kind.node);
        CDriveDoc* document = OnlineInLocalControl(kind.node);
        ASSERT_NE(nullptr, document);
        SimulatedState drive = StateOf(kind.node);
        if (CSAPDriveModel* sap = m_services.Sap(kind.node))
            drive.reference = [sap] { return sap->GivenReference() / 1000.0; };
        TypeReference(kind.typed);
        const double typed = std::atof(kind.typed);
        ASSERT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), typed); }));

        m_simulator.Faults().Gone(kind.node);
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }));
        m_simulator.Faults().Clear(kind.node);
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                       std::chrono::seconds(60)));
        guitest::ProcessEvents();
        EXPECT_EQ(Frame().GetDriveControlBar()->ReferenceEdit()->text().toStdString(), kind.typed);
        EXPECT_TRUE(Near(drive.reference(), typed)) << drive.reference();

        Command(Cmd::LocalMode);
        document->OnCloseDocument();
        guitest::ProcessEvents();
        m_prompt->Clear();
    }
}
