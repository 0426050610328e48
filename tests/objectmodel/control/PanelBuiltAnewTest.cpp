// The panel of a drive built anew (its connection was lost, and the drive
// found again was built as a new drive object) takes from the panel before
// what the user gave the drive: the reference the user gave, never a step's.
#include "ControlOnTheBusFixture.h"

namespace {

struct RegisterCase {
    const char* what;
    WORD node;
    WORD type;
    const char* file;
    WORD referenceRegister;
    // The new panel takes local control again (the AC drive's local mode is the
    // panel's own flag); a DC drive's status shows the control it still holds.
    bool takesControl;
};

} // namespace

// A register drive runs a step (50.0 Hz stepped up) when it is built anew:
// the step ends with the panel before, and the drive still holds the stepped
// reference. The new panel owes the drive the reference the user gave: a take
// of control writes it, and the next step goes from it, never from the
// stepped one.
TEST_F(ControlOnTheBus, ARegisterDriveBuiltAnewMidStepStepsFromTheReferenceTheUserGave) {
    const RegisterCase cases[] = {
        {"AC", kAcNode, 1, "MVR612.ini", 310, true},
        {"DC", kDcNode, 2, "GVR612.ini", 82, false},
    };
    constexpr WORD kGiven = 500;
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto before = Build(c.node, Identification(c.type, 612), c.file);
        ASSERT_TRUE(before->panel->SetLocalMode());
        ASSERT_TRUE(before->status->UploadStatusWord());
        ASSERT_TRUE(before->panel->GiveReference(kGiven));
        before->panel->SetStepReference(10.0);
        before->panel->SetStepDuration(60000);
        ASSERT_TRUE(before->panel->RunStepFunction());
        const WORD stepped = RegisterValue(c.node, c.referenceRegister);
        ASSERT_NE(stepped, kGiven);

        auto after = Build(c.node, Identification(c.type, 612), c.file);
        after->panel->TakeUserReference(*before->panel);
        EXPECT_FALSE(before->panel->IsStepUnderWay()) << "the step ends with the panel before";
        before.reset();
        EXPECT_EQ(RegisterValue(c.node, c.referenceRegister), stepped) << "nothing written before the user acts";

        if (c.takesControl) {
            ASSERT_TRUE(after->panel->SetLocalMode());
            EXPECT_EQ(RegisterValue(c.node, c.referenceRegister), kGiven) << "the take gives the user's reference";
        }
        ASSERT_TRUE(after->status->UploadStatusWord());
        ASSERT_TRUE(after->panel->IsLocalMode());
        after->panel->SetStepReference(10.0);
        after->panel->SetStepDuration(60000);
        ASSERT_TRUE(after->panel->RunStepFunction());
        EXPECT_EQ(RegisterValue(c.node, c.referenceRegister), stepped) << "the step goes from the user's reference";
        EXPECT_TRUE(after->panel->SetRemoteMode());
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
        ClearStore();
    }
}

// A SAP drive's every message carries both references: the panel of the
// drive built anew gives the drive the user's reference (5.3) from its first
// message on, a step's base in place of the stepped reference (12.3) where a
// step was under way, never the 0 a new panel starts with.
TEST_F(ControlOnTheBus, ASapDriveBuiltAnewIsGivenTheReferenceTheUserGaveFromItsFirstMessage) {
    constexpr std::int32_t kGiven = 5300;
    for (const bool stepUnderWay : {false, true}) {
        SCOPED_TRACE(stepUnderWay ? "a step under way" : "no step");
        auto before = Build(kSapNode, Identification(1, 876), "MVR876.ini");
        ASSERT_TRUE(before->panel->SetLocalMode());
        ASSERT_TRUE(before->status->UploadStatusWord());
        ASSERT_TRUE(before->panel->GiveReferenceText(L"5.3"));
        if (stepUnderWay) {
            before->panel->SetStepReference(7.0);
            before->panel->SetStepDuration(60000);
            ASSERT_TRUE(before->panel->RunStepFunction());
            ASSERT_EQ(sap->GivenReference(), 12300);
        }
        ASSERT_EQ(sap->GivenReference(), stepUnderWay ? 12300 : kGiven);

        auto after = Build(kSapNode, Identification(1, 876), "MVR876.ini");
        after->panel->TakeUserReference(*before->panel);
        before.reset();
        ASSERT_TRUE(after->status->UploadStatusWord());
        EXPECT_EQ(sap->GivenReference(), kGiven);
        EXPECT_EQ(after->panel->GetGivenReferenceText(), CString(L"5.3"));
        EXPECT_FALSE(after->panel->IsStepUnderWay());
        ASSERT_TRUE(after->panel->SetRemoteMode());
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
        ClearStore();
    }
}
