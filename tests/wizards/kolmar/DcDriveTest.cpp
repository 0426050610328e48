// The drive run control against the simulated DC drive (GVR612) on the bus:
// the start and stop sequences of the control word, waits that end, a drive
// that never reports what it was told, references and the end of a run.
#include <gtest/gtest.h>

#include <memory>

#include "CCommunicationFacade.h"
#include "CFaultInjector.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "KolmarHostSuite.h"

namespace {
const CDcDrive::Timing kShortWaits{std::chrono::milliseconds(1), std::chrono::milliseconds(60)};
} // namespace

class DcDriveControl : public KolmarHostSuite {
protected:
    // Building the drive leaves the bus addressed to it.
    static void SetUpTestSuite() { StartHost(kDcDrive); }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        Commissioning().SetStuckBits(0, 0);
        SwitchOffAndStop();
        s_host->ClearWrites();
    }
    void TearDown() override { s_host->Simulator().Faults().Clear(kDcDrive); }

    static CDcCommissioningModel& Commissioning() { return *s_host->Controls().DcCommissioning(kDcDrive); }
    static CRegisterDriveControl& Control() { return *s_host->Controls().Register(kDcDrive); }

    CControlParameterAccess access;

};

TEST_F(DcDriveControl, StartsThroughOnEnableAndStartAndStopsAgain) {
    CDcDrive drive(access, kShortWaits);
    EXPECT_EQ(0, drive.IsRunning());
    EXPECT_EQ(1, drive.Start());
    EXPECT_TRUE(Control().IsRunning());
    EXPECT_EQ(CDcDrive::kStatusRunning, drive.IsRunning());
    EXPECT_EQ((std::vector<WORD>{CDcDrive::kCommandOn, CDcDrive::kCommandEnableRun, CDcDrive::kCommandStart}),
              WritesTo(CDcDrive::kControlRegister));

    s_host->ClearWrites();
    EXPECT_EQ(1, drive.Stop());
    EXPECT_FALSE(Control().IsRunning());
    EXPECT_EQ(std::vector<WORD>{CDcDrive::kCommandStop}, WritesTo(CDcDrive::kControlRegister));

    // Still ON: the next start begins with enabling.
    s_host->ClearWrites();
    EXPECT_EQ(1, drive.Start());
    EXPECT_EQ((std::vector<WORD>{CDcDrive::kCommandEnableRun, CDcDrive::kCommandStart}),
              WritesTo(CDcDrive::kControlRegister));
}

TEST_F(DcDriveControl, AStartEndsWhenTheDriveNeverReportsAStep) {
    struct Case {
        WORD neverSet;
        std::vector<WORD> written;
    };
    const Case cases[] = {
        {CDcDrive::kStatusOn, {CDcDrive::kCommandOn}},
        {CDcDrive::kStatusReady, {CDcDrive::kCommandOn, CDcDrive::kCommandEnableRun}},
        {CDcDrive::kStatusRunning, {CDcDrive::kCommandOn, CDcDrive::kCommandEnableRun, CDcDrive::kCommandStart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neverSet);
        SetUp();
        Commissioning().SetStuckBits(c.neverSet, 0);
        CDcDrive drive(access, kShortWaits);
        EXPECT_EQ(0, drive.Start());
        EXPECT_EQ(c.written, WritesTo(CDcDrive::kControlRegister));
        EXPECT_EQ(c.neverSet == CDcDrive::kStatusRunning, drive.StartSent());
        EXPECT_EQ(0, drive.IsRunning()) << "its status shows it standing";
        Commissioning().SetStuckBits(0, 0);
    }
}

// The answers come garbled from the start command on; the drive carries it out
// and runs. Without its status the drive is taken for running from the start
// command on, until a status read shows it standing.
TEST_F(DcDriveControl, AStartWhoseAnswersComeGarbledLeavesTheDriveTakenForRunningUntilItsStatusShowsIt) {
    s_host->Simulator().SetRequestObserver([](const std::vector<std::uint8_t>& frame) {
        if (frame.size() == 6 && frame[0] == kDcDrive && frame[1] == 6 && frame[3] == CDcDrive::kControlRegister &&
            (frame[4] << 8 | frame[5]) == CDcDrive::kCommandStart)
            s_host->Simulator().Faults().Add(kDcDrive,
                                             {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    });
    CDcDrive drive(access, kShortWaits);
    EXPECT_EQ(0, drive.Start());
    s_host->Simulator().SetRequestObserver({});
    EXPECT_TRUE(drive.StartSent());
    EXPECT_TRUE(Control().IsRunning());
    EXPECT_EQ(1, drive.IsRunning());
    // The fault heals: the next read shows the drive as it is.
    s_host->Simulator().Faults().Clear(kDcDrive);
    EXPECT_EQ(CDcDrive::kStatusRunning, drive.IsRunning());
    EXPECT_EQ(1, drive.Stop());
    s_host->Simulator().Faults().Gone(kDcDrive);
    EXPECT_EQ(0, drive.IsRunning()) << "seen standing last";
}

TEST_F(DcDriveControl, AStopTheDriveNeverReportsKeepsItRunningForTheRunControl) {
    CDcDrive drive(access, kShortWaits);
    ASSERT_EQ(1, drive.Start());
    Commissioning().SetStuckBits(0, CDcDrive::kStatusRunning);
    EXPECT_EQ(0, drive.Stop());
    // Without the status word the last start or stop result counts.
    s_host->Simulator().Faults().Gone(kDcDrive);
    EXPECT_EQ(1, drive.IsRunning());
    s_host->Simulator().Faults().Clear(kDcDrive);
    Commissioning().SetStuckBits(0, 0);
    EXPECT_EQ(1, drive.Stop());
}

// The test run's Stop reaches a drive whose answers come garbled for good, also
// once the bus has declared it lost: the drive stops; its status, which cannot
// be read, leaves the Stop unconfirmed.
TEST_F(DcDriveControl, AStopReachesADriveWhoseAnswersAreGarbledAlsoOnceDeclaredLost) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "declared lost" : "garbled");
        CDcDrive drive(access, kShortWaits);
        ASSERT_EQ(1, drive.Start());
        s_host->Simulator().Faults().Add(kDcDrive,
                                         {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        if (lost) CCommunicationFacade::DeclareDriveLost(kDcDrive);
        EXPECT_EQ(0, drive.Stop());
        EXPECT_FALSE(Control().IsRunning());
        s_host->Simulator().Faults().Clear(kDcDrive);
    }
}

TEST_F(DcDriveControl, ADriveThatDoesNotAnswerFailsAtOnce) {
    CDcDrive drive(access, kShortWaits);
    s_host->Simulator().Faults().Gone(kDcDrive);
    EXPECT_EQ(0, drive.Start());
    EXPECT_TRUE(WritesTo(CDcDrive::kControlRegister).empty());
    s_host->Simulator().Faults().Clear(kDcDrive);
}

TEST_F(DcDriveControl, TheReferenceIsTheWholeNumberTowardZero) {
    CDcDrive drive(access, kShortWaits);
    EXPECT_EQ(1, drive.SetReference(150.9f));
    EXPECT_EQ(1, drive.SetReference(-3.7f));
    EXPECT_EQ((std::vector<WORD>{150, 0xFFFD}), WritesTo(CDcDrive::kReferenceRegister));
}

TEST_F(DcDriveControl, TheEndOfARunStopsTheDriveAndGivesTheOnCommandOnceMore) {
    {
        CDcDrive drive(access, kShortWaits);
        ASSERT_EQ(1, drive.Start());
        s_host->ClearWrites();
    }
    EXPECT_FALSE(Control().IsRunning());
    EXPECT_EQ((std::vector<WORD>{CDcDrive::kCommandStop, CDcDrive::kCommandOn}), WritesTo(CDcDrive::kControlRegister));
}

// The test runs' references are the wizard's: at the end of the run the drive
// holds the reference the user gave it before, and one never given a reference
// gets nothing written.
TEST_F(DcDriveControl, TheEndOfARunGivesBackTheReferenceTheDriveHeldBefore) {
    ASSERT_EQ(0, access.Write(CDcDrive::kReferenceRegister, 1234));
    s_host->ClearWrites();
    {
        CDcDrive drive(access, kShortWaits);
        ASSERT_EQ(1, drive.SetReference(150.0f));
        ASSERT_EQ(1, drive.SetReference(75.0f));
        ASSERT_EQ(1, drive.Start());
    }
    EXPECT_FALSE(Control().IsRunning());
    EXPECT_EQ((std::vector<WORD>{150, 75, 1234}), WritesTo(CDcDrive::kReferenceRegister));
    WORD held = 0;
    EXPECT_EQ(0, access.Read(CDcDrive::kReferenceRegister, held));
    EXPECT_EQ(1234, held);

    s_host->ClearWrites();
    { CDcDrive drive(access, kShortWaits); }
    EXPECT_TRUE(WritesTo(CDcDrive::kReferenceRegister).empty());
}

TEST_F(DcDriveControl, ACommandRunsWhileTheDriveRunsAndStopsItWhenDone) {
    Commissioning().SetFunctionDuration(std::chrono::milliseconds(0));
    CDcDrive drive(access, kShortWaits);
    ASSERT_EQ(1, drive.Cache().SetRawByNumber(702, 2));
    ASSERT_EQ(1, drive.Start());
    // A few requests later the function is done: its results are in, the
    // command is back at 0 and the drive has stopped.
    int command = -1;
    for (int request = 0; request < 10 && command != 0; ++request) drive.Cache().ReadRegister(702, &command);
    EXPECT_EQ(0, command);
    EXPECT_EQ(0, drive.IsRunning());
    int information = 0;
    drive.Cache().ReadRegister(703, &information);
    EXPECT_EQ(102, information);
    int fieldControllerGain = 0;
    drive.Cache().ReadRegister(404, &fieldControllerGain);
    EXPECT_EQ(120, fieldControllerGain);
    Commissioning().SetFunctionDuration(std::chrono::milliseconds(4000));
}
