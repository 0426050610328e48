// Running the drive from the program against the simulated bus: Local, Start, a
// new reference typed in the control bar, Reverse, Stop and Remote on each kind
// of drive; the simulated drive follows each command and the status panel
// shows it. The step function steps the reference and puts it back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>

#include "AppTexts.h"
#include "CDriveControlBar.h"
#include "CPanelLinkDriveModel.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr WORD kHvac = 4;   // MVK876
constexpr UINT kRemoteText = 11102, kLocalText = 11103, kAutoText = 11104, kRunningText = 11105,
               kStoppedText = 11106, kForwardText = 11107, kReverseText = 11108;

// What the simulated drive of one kind is doing, read on the simulator's side.
struct SimulatedState {
    std::function<bool()> underToolControl;
    std::function<bool()> running;
    std::function<bool()> reverse;
    std::function<double()> reference;   // in the drive's displayed unit
};

class DriveCommandsOnSimulator : public OnlineFixture {
protected:
    SimulatedState StateOf(WORD node) {
        if (CRegisterDriveControl* reg = m_controls->Register(node)) {
            const bool dc = node == kRegisterDC;
            const WORD referenceRegister = dc ? CRegisterDriveControl::kDcReference : CRegisterDriveControl::kAcReference;
            return {[reg] { return reg->IsUnderBusControl(); }, [reg] { return reg->IsRunning(); },
                    [reg] { return reg->IsReverse(); },
                    [this, node, referenceRegister, dc] {
                        const double raw = static_cast<std::int16_t>(
                            m_simulator.Drive(node)->Value(referenceRegister).value_or(0));
                        return dc ? raw : raw / 10.0;
                    }};
        }
        if (CPanelLinkDriveControl* panel = m_controls->PanelLink(node)) {
            CPanelLinkDriveModel* model = m_services.PanelLink(node);
            return {[model] { return model->ControlMode() == 1; }, [panel] { return panel->IsRunning(); },
                    [panel] { return panel->IsReverse(); },
                    [model] {
                        DWORD bits = 0;
                        model->GetValue(200, 3, bits);
                        float value = 0;
                        std::memcpy(&value, &bits, sizeof value);
                        return static_cast<double>(value);
                    }};
        }
        CSAPDriveModel* sap = m_services.Sap(node);
        return {[sap] { return (sap->StatusWord() & 0x200) != 0; }, [sap] { return (sap->StatusWord() & 0x4) != 0; },
                [sap] { return (sap->StatusWord() & 0x400) != 0; },
                [sap] { return sap->ActualReference() / 1000.0; }};
    }

    bool PanelShows(int control, UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(control) == Q(text); });
    }
    void Command(UINT id) {
        Frame().RouteCommand(id);
        guitest::ProcessEvents();
    }
    // The reference typed into the control bar and sent with Enter.
    void TypeReference(const QString& text) {
        QLineEdit* edit = Frame().GetDriveControlBar()->ReferenceEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        guitest::ProcessEvents();
    }
};

bool Near(double a, double b) { return std::fabs(a - b) < 0.01; }

} // namespace

TEST_F(DriveCommandsOnSimulator, EachKindOfDriveFollowsTheCommandsAndThePanelShowsIt) {
    StartBus({kRegisterAC, kRegisterDC, kSAP, kPanelLink});
    StartApp({});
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
        CDriveDoc* document = NewOnlineDrive();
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
    StartBus({kHvac});
    StartApp({kHvac, kHvac});
    CDriveDoc* document = NewOnlineDrive();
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
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    const SimulatedState drive = StateOf(kRegisterAC);
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    TypeReference("20");
    ASSERT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 20); }));

    CTarget* target = document->GetTarget();
    target->SetStepReference(5.0);
    target->SetStepDuration(300);
    Command(Cmd::RunStepFunction);
    EXPECT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 25); })) << drive.reference();
    m_prompt->Clear();
    Command(Cmd::RunStepFunction);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14000))) << "one step at a time";
    EXPECT_TRUE(guitest::PollUntil([&] { return Near(drive.reference(), 20); })) << drive.reference();
    Command(Cmd::LocalMode);
}
