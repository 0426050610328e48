// The tool's logic against the library's drives served by the simulator on a
// pseudo-terminal: the shape and the connection table of each drive's programme,
// and the programme started, paused, forced, resumed, reset and stopped from the
// run commands while the active state (01.68) and the status bar (01.67) follow,
// the status in the drive's language.
#include <gmock/gmock.h>

#include <atomic>

#include "CDriveBuilder.h"
#include "CDriveLibrary.h"
#include "CLibraryFrame.h"
#include "CSPOpeningRead.h"
#include "CSPRunCommands.h"
#include "CSPStatusBar.h"
#include "CServiceDriveSet.h"
#include "SPSimulatorFixture.h"
#include "CTargetDirector.h"
#include "CSPStateData.h"
#include "SPConnectionTable.h"
#include "SPParameterBinding.h"
#include "SPParameterTransfer.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::IsEmpty;

namespace {
constexpr WORD kEightStates = 5;     // MVR296
constexpr WORD kExtended = 6;        // MVR297
constexpr WORD kSixteenBasic = 19;   // MVR873
constexpr WORD kDi1 = 0x100;
constexpr WORD kDi2 = 0x010;
} // namespace

class SPToolOnSimulator : public SPOnlineOnSimulator {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        StartOnline({kEightStates, kExtended, kSixteenBasic});
    }

    // The drive at the node, found on the bus and built as the program builds it.
    CTarget* Connect(WORD node) {
        std::unique_ptr<CTarget> drive = ScanDrive(node);
        if (!drive) return nullptr;
        m_drive = std::move(drive);
        return m_drive.get();
    }
    // 01.68 as the diagram view reads it.
    WORD ActiveState() {
        CParameter* state = nullptr;
        EXPECT_TRUE(SPFindParameter(SPGetRootGroup(m_drive.get()), state, L"168"));
        CString error;
        EXPECT_TRUE(state && SPUploadParameter(state, error, m_tool.IsOnline())) << error.ToUtf8();
        return state ? state->GetValue() : 0xFFFF;
    }
};

TEST_F(SPToolOnSimulator, EachDrivesProgrammeHasItsShapeAndTheSamplesConnections) {
    struct Case {
        WORD node;
        int lastState;
        int layout;
        int kind;
    };
    for (const Case& c : {Case{kEightStates, 7, SP_LAYOUT_BASIC, SP_STATE_KIND_1},
                          Case{kSixteenBasic, 15, SP_LAYOUT_BASIC, SP_STATE_KIND_1},
                          Case{kExtended, 15, SP_LAYOUT_EXTENDED, SP_STATE_KIND_2}}) {
        SCOPED_TRACE(c.node);
        CTarget* drive = Connect(c.node);
        ASSERT_NE(nullptr, drive);
        SPProgrammeShape& shape = m_tool.Shape();
        ASSERT_TRUE(shape.Detect(drive));
        EXPECT_EQ(c.lastState, shape.LastState());
        EXPECT_EQ(c.layout, shape.Layout());

        CSPStateList states;
        for (int i = 0; i <= c.lastState; ++i) {
            states[i].SetParametersFromLayout(drive, i, shape.LastState(), shape.Layout());
            EXPECT_TRUE(states[i].FindParameters()) << i;
        }
        CSPConnectionTable table;
        ASSERT_TRUE(SPBuildConnectionTable(states, table, shape, m_tool.IsOnline()));
        // State 1 moves on to 2, state 2 to 3, state 3 branches back to state 1.
        CSPConnectionTable expected{{0, 1, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, c.kind},
                                    {1, 2, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, c.kind},
                                    {2, SP_NO_STATE, 0, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, c.kind}};
        expected.resize(SP_MAX_STATES);
        EXPECT_EQ(expected, table);
        EXPECT_THAT(CErrorStorage::GetErrorsCopy(), IsEmpty());
    }
}

TEST_F(SPToolOnSimulator, TheRunCommandsDriveTheSimulatedProgrammeAndTheActiveStateFollows) {
    for (WORD node : {kEightStates, kExtended}) {
        SCOPED_TRACE(node);
        CTarget* drive = Connect(node);
        ASSERT_NE(nullptr, drive);
        CSAPDriveModel& simulated = *m_services.Sap(node);
        RecordingPrompt prompt;
        CSPRunControl control(m_tool);
        control.SetTarget(drive);
        control.SetParameterNumbers(L"8404", L"8402", L"8403", L"8405");
        ASSERT_TRUE(control.BindParameters());
        CSPRunCommands commands(control, prompt);

        FakeControl label, status;
        FakeTimer timer;
        CSPStatusBar bar(&label, &status, timer, m_tool, prompt);
        CParameter* statusParameter = nullptr;
        ASSERT_TRUE(SPFindParameter(SPGetRootGroup(drive), statusParameter, L"0167"));
        bar.SetStatusParameter(statusParameter);
        bar.StartUpdates(std::nullopt);

        EXPECT_EQ(0, ActiveState());
        bar.OnTimer();
        EXPECT_EQ(CString(L"STOPPED"), status.text);

        commands.OnStart();
        EXPECT_EQ(1, ActiveState());
        bar.OnTimer();
        EXPECT_EQ(CString(L"RUNNING"), status.text);

        simulated.SetParameterValue(1, 18, kDi1);   // state 1 moves on with DI1
        EXPECT_EQ(2, ActiveState());
        simulated.SetParameterValue(1, 18, 0);

        commands.OnPause();
        bar.OnTimer();
        EXPECT_EQ(CString(L"PAUSED"), status.text);
        ASSERT_TRUE(commands.IsForceStateAllowed());
        commands.OnForceState(true, 2);   // "STATE 3"
        EXPECT_EQ(3, ActiveState());
        bar.OnTimer();
        EXPECT_EQ(CString(L"FORCED"), status.text);
        simulated.SetParameterValue(1, 18, kDi2);   // paused: state 3 stays
        EXPECT_EQ(3, ActiveState());

        commands.OnPause();                           // resume: DI2 returns to state 1
        EXPECT_EQ(1, ActiveState());
        simulated.SetParameterValue(1, 18, kDi1);
        EXPECT_EQ(2, ActiveState());
        simulated.SetParameterValue(1, 18, 0);
        commands.OnReset();
        EXPECT_EQ(1, ActiveState());
        WORD reset = 0xFFFF;
        ASSERT_TRUE(simulated.ReadParameter(84, 4, reset));
        EXPECT_EQ(0, reset);

        m_now += 2000;
        simulated.SetParameterValue(1, 18, kDi1);
        EXPECT_EQ(2, ActiveState());
        m_now += 5000;                              // state 2 leaves with the timer after its delay
        EXPECT_EQ(3, ActiveState());
        simulated.SetParameterValue(1, 18, 0);

        commands.OnStop();
        EXPECT_EQ(0, ActiveState());
        bar.OnTimer();
        EXPECT_EQ(CString(L"STOPPED"), status.text);
        EXPECT_TRUE(bar.IsTimerRunning());
        EXPECT_THAT(prompt.warnings, IsEmpty());
        EXPECT_THAT(prompt.boxes, IsEmpty());
    }
}

// The status bar shows the drive's own text for 01.67, in the drive's language:
// a drive whose language (99.01) is DEUTSCH names its programme's status in German.
TEST_F(SPToolOnSimulator, TheStatusIsTheDrivesTextInTheDrivesLanguage) {
    constexpr WORD kGerman = 2;
    for (WORD node : {kEightStates, kExtended, kSixteenBasic}) {
        SCOPED_TRACE(node);
        m_services.Sap(node)->SetParameterValue(99, 1, kGerman);
        CTarget* drive = Connect(node);
        ASSERT_NE(nullptr, drive);
        RecordingPrompt prompt;
        FakeControl label, status;
        FakeTimer timer;
        CSPStatusBar bar(&label, &status, timer, m_tool, prompt);
        CParameter* statusParameter = nullptr;
        ASSERT_TRUE(SPFindParameter(SPGetRootGroup(drive), statusParameter, L"0167"));
        bar.SetStatusParameter(statusParameter);
        bar.OnTimer();
        EXPECT_EQ(CString(L"GESTOPPT"), status.text);
        EXPECT_THAT(prompt.warnings, IsEmpty());
    }
}

TEST_F(SPToolOnSimulator, UploadAndDownloadAllMoveTheProgrammeGroups) {
    CTarget* drive = Connect(kSixteenBasic);
    ASSERT_NE(nullptr, drive);
    m_online = false;   // forced transfers run all the same
    CParameter* trigger = nullptr;
    ASSERT_TRUE(SPFindParameter(SPGetRootGroup(drive), trigger, L"8498"));
    trigger->SetValue(L"DI3");
    ASSERT_TRUE(SPDownloadAll(drive, true)) << CErrorStorage::GetErrorsCopy().size();
    WORD value = 0;
    ASSERT_TRUE(m_services.Sap(kSixteenBasic)->ReadParameter(84, 98, value));
    EXPECT_EQ(3, value);
    ASSERT_TRUE(m_services.Sap(kSixteenBasic)->WriteRegister(8498, 0) == 0);
    ASSERT_TRUE(SPUploadAll(drive, true));
    EXPECT_EQ(0, trigger->GetValue());
}

TEST_F(SPToolOnSimulator, OpeningReadsTheGroupsNotReadYetAndOnlineTheProgrammesValuesOnce) {
    using Kind = CSPOpeningRead::StepKind;
    CTarget* drive = Connect(kExtended);
    ASSERT_NE(nullptr, drive);
    // A fresh drive: 01.67 and 01.68 alone, and the structure of 84 and 85, which
    // brings their values along.
    CSPOpeningRead fresh(drive, true);
    ASSERT_EQ(3, fresh.StepCount());
    EXPECT_EQ(Kind::StatusAlone, fresh.Kind(0));
    EXPECT_EQ(Kind::Structure, fresh.Kind(1));
    EXPECT_EQ(Kind::Structure, fresh.Kind(2));
    const std::uint64_t beforeOpening = m_simulator.Stats().requests;
    EXPECT_TRUE(fresh.Run(std::stop_token()));
    EXPECT_EQ(3, fresh.StepsDone());
    CParameterGroup* status = SPFindGroup(drive, L"1");
    ASSERT_NE(nullptr, status);
    EXPECT_FALSE(status->IsChildrenInitialized()) << "group 01 is not walked for its two parameters";
    EXPECT_EQ(2u, status->ChildrenReadAlone().size());
    const std::uint64_t opened = m_simulator.Stats().requests;
    CParameter* activeState = nullptr;
    EXPECT_TRUE(SPFindParameterAlone(SPGetRootGroup(drive), activeState, L"168"));
    EXPECT_NE(nullptr, activeState);
    EXPECT_EQ(opened, m_simulator.Stats().requests) << "found without the bus";
    EXPECT_GT(opened, beforeOpening);
    // The states' value texts are at hand: the first diagram update reads nothing,
    // no permitted values either.
    CSPStateData state;
    state.SetParametersFromLayout(drive, 7, 15, SP_LAYOUT_EXTENDED);
    ASSERT_TRUE(state.FindParameters());
    const auto shown = m_simulator.Stats().requests;
    EXPECT_TRUE(state.LoadValueLists(m_tool.IsOnline(), m_tool.Shape().IsExtendedLayout()));
    for (int slot = 0; slot < SP_SLOT_COUNT; ++slot) {
        CParameter* parameter = state.GetParameter(static_cast<SPStateSlot>(slot));
        if (parameter && parameter->IsValueList()) {
            EXPECT_FALSE(parameter->GetStringValue().IsEmpty()) << slot;
        }
    }
    EXPECT_EQ(m_simulator.Stats().requests, shown);

    // Read before: online the values of 84 and 85 once more, offline nothing.
    CSPOpeningRead again(drive, true);
    ASSERT_EQ(2, again.StepCount());
    EXPECT_EQ(Kind::Values, again.Kind(0));
    EXPECT_EQ(Kind::Values, again.Kind(1));
    m_services.Sap(kExtended)->SetParameterValue(84, 25, 3);
    const std::uint64_t before = m_simulator.Stats().requests;
    EXPECT_TRUE(again.Run(std::stop_token()));
    EXPECT_LE(m_simulator.Stats().requests - before, 6u);   // a few block frames, not one per parameter
    CParameter* trigger = nullptr;
    ASSERT_TRUE(SPFindParameter(SPGetRootGroup(drive), trigger, L"8425"));
    EXPECT_EQ(3, trigger->GetValue());
    EXPECT_EQ(0, CSPOpeningRead(drive, false).StepCount());

    // Stopped before it began, nothing is read.
    std::stop_source stop;
    stop.request_stop();
    CSPOpeningRead stopped(drive, true);
    EXPECT_FALSE(stopped.Run(stop.get_token()));
    EXPECT_EQ(0, stopped.StepsDone());
}
