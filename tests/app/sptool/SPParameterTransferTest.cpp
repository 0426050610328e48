// The rules around moving values between the tree and the drive: groups found
// by their index text, and the frame's Upload All and Download All with their
// order, their please-wait box and the errors they collect, on a drive in
// memory whose parameters log their transfers. The transfers themselves run
// with the real parameter classes against the simulated drive
// (SPParameterTransferOnSimulatorTest.cpp).
#include <gmock/gmock.h>

#include <functional>

#include "CSPTransferAll.h"
#include "SPParameterBinding.h"
#include "SPParameterTransfer.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// GoogleTest builds a new fixture for each test, so the groups, failures and log entries a test
// puts on the drive do not reach the next one.
class SPTransfer : public SPToolTest {
protected:
    ScriptedDrive m_drive;
};

// 841 begins with 84 and must not be taken for it, and no group 85 has been added, so that search
// ends in null. A null drive also gives null, as does a drive without a parameter set, even though
// its group 84 was found just before.
TEST_F(SPTransfer, GroupsAreFoundByTheirExactIndexText) {
    m_drive.Add(8402);
    m_drive.Group(L"841");
    EXPECT_EQ(m_drive.Group(L"84"), SPFindGroup84(&m_drive));
    EXPECT_EQ(nullptr, SPFindGroup85(&m_drive));
    EXPECT_EQ(nullptr, SPFindGroup(nullptr, L"84"));
    m_drive.hasParameterSet = false;
    EXPECT_EQ(nullptr, SPFindGroup84(&m_drive));
}

namespace {
// The frame as the commands see it; each dialog holds one parameter.
class FakeFrame : public ISPTransferHost {
public:
    bool connected = true;
    // The drive the frame holds at present. Tests set it to null to act out a drive let go while a
    // command runs.
    CTarget* held = nullptr;
    std::function<void()> duringCheck;
    std::function<void()> duringWait;   // the box lets events through
    std::vector<std::string> steps;
    std::map<SPCommonDialog, CParameterSet*> dialogs;

    bool CheckConnection() override {
        steps.push_back("check");
        // Runs before the result is returned, so the command sees a changed drive only if it asks
        // for the current one again after the check.
        if (duringCheck) duringCheck();
        return connected;
    }
    CTarget* CurrentTarget() override { return held; }
    void ShowPleaseWait(const CString& text, bool ownedByFrame) override {
        steps.push_back("wait " + text.ToUtf8() + (ownedByFrame ? " (owned)" : ""));
        if (duringWait) duringWait();
    }
    void ClosePleaseWait() override { steps.push_back("close"); }
    void CollectParameters(SPCommonDialog dialog, CSPParameterList& list) override {
        // The count test keeps operator[] from inserting a null entry, which would then land in
        // the list.
        if (dialogs.count(dialog)) list.push_back(dialogs[dialog]);
    }
    void TakeFocus() override { steps.push_back("focus"); }
};
} // namespace

class SPTransferAll : public SPTransfer {
protected:
    void SetUp() override {
        SPTransfer::SetUp();
        // Numbers follow the dialogs: m_list[0] is 1101, m_list[6] is 1107 and m_list[8] is 1109.
        int number = 1101;
        for (SPCommonDialog dialog :
             {SPCommonDialog::CountersForPositionControl, SPCommonDialog::TimerAndCounter, SPCommonDialog::Supervision,
              SPCommonDialog::TimedFunctions, SPCommonDialog::AnalogInputs, SPCommonDialog::AnalogOutputs,
              SPCommonDialog::RelayAndDigitalOutputs, SPCommonDialog::Ramp, SPCommonDialog::CommandsAndReferences})
            m_frame.dialogs[dialog] = m_list.emplace_back(m_drive.Add(number++));
        m_frame.held = &m_drive;
    }
    FakeFrame m_frame;
    RecordingPrompt m_prompt;
    // Holds references to the frame and the prompt, so it stays declared after both: built later,
    // destroyed earlier.
    CSPTransferAll m_command{m_frame, m_prompt};
    std::vector<ScriptedParameter*> m_list;   // in the order of the dialogs above
};

// The command asks the dialogs in the reverse of the fixture's order, so 1109 comes first and 1101
// last. Group 84 follows from 8403 down to 8401, then group 85. The failures at m_list[1] and
// m_list[7] are 1102 and 1108, and the warning names them in the order they happened: 1108, 1102,
// 8402.
TEST_F(SPTransferAll, DownloadAllWritesEveryOtherParameterAndListsExactlyTheFailures) {
    // Offline: the command is forced.
    m_drive.Add(8401);
    m_drive.Add(8402)->failDownloads = 1;
    m_drive.Add(8403);
    m_drive.Add(8520);
    m_list[1]->failDownloads = 1;
    m_list[7]->failDownloads = 1;
    EXPECT_FALSE(m_command.DownloadAll(&m_drive));
    EXPECT_THAT(m_drive.log, ElementsAre("down 1109=0", "down 1108=0", "down 1107=0", "down 1106=0", "down 1105=0",
                                         "down 1104=0", "down 1103=0", "down 1102=0", "down 1101=0", "down 8403=0",
                                         "down 8402=0", "down 8401=0", "down 8520=0"));
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"download of 1108 failed"), CString(L"download of 1102 failed"),
                                                  CString(L"download of 8402 failed")));
    // Unlike the upload, the download shows a box not owned by the frame and takes no focus at the
    // end.
    EXPECT_THAT(m_frame.steps, ElementsAre("check", "wait " + Text(sptext::kDownloadingParameters).ToUtf8(), "close"));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SPTransferAll, UploadAllStopsTheListAtItsFailureButStillReadsTheGroups) {
    m_drive.Add(8402);
    m_drive.Add(8520);
    m_list[6]->failUploads = 1;   // the third dialog: relay and digital outputs
    EXPECT_FALSE(m_command.UploadAll(&m_drive));
    // 1106 to 1101 are missing because the list ended at 1107. Each group is logged as one upload,
    // not one per parameter.
    EXPECT_THAT(m_drive.log, ElementsAre("up 1109", "up 1108", "up 1107", "up group 84", "up group 85"));
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"upload of 1107 failed")));
    EXPECT_THAT(m_frame.steps,
                ElementsAre("check", "wait " + Text(sptext::kUploadingParameters).ToUtf8() + " (owned)", "close", "focus"));
}

TEST_F(SPTransferAll, WithoutProgrammeGroupsOnlyTheDialogsParametersTakePart) {
    EXPECT_TRUE(m_command.UploadAll(&m_drive));
    EXPECT_TRUE(m_command.DownloadAll(&m_drive));
    // Nine dialog parameters, each read once and written once.
    EXPECT_EQ(18u, m_drive.log.size());
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

TEST_F(SPTransferAll, ADriveLetGoDuringTheConnectionCheckIsNotTouched) {
    m_drive.Add(8402);
    m_frame.duringCheck = [this] { m_frame.held = nullptr; };
    EXPECT_FALSE(m_command.UploadAll(&m_drive));
    EXPECT_FALSE(m_command.DownloadAll(&m_drive));
    EXPECT_THAT(m_drive.log, IsEmpty());
    // No wait step: the command gives up before the box opens, and without a message.
    EXPECT_THAT(m_frame.steps, ElementsAre("check", "check"));
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
}

TEST_F(SPTransferAll, ADriveLetGoWhileThePleaseWaitBoxLetsEventsThroughIsNotTouched) {
    m_drive.Add(8402);
    m_frame.duringWait = [this] { m_frame.held = nullptr; };
    EXPECT_FALSE(m_command.UploadAll(&m_drive));
    // The hook cleared the held drive during the upload. Without this the download would end right
    // after its check and never reach the box.
    m_frame.held = &m_drive;
    EXPECT_FALSE(m_command.DownloadAll(&m_drive));
    EXPECT_THAT(m_drive.log, IsEmpty());
    // The box is closed even when the command is given up, but the upload then leaves out its
    // focus step.
    EXPECT_THAT(m_frame.steps, ElementsAre("check", "wait " + Text(sptext::kUploadingParameters).ToUtf8() + " (owned)",
                                           "close", "check", "wait " + Text(sptext::kDownloadingParameters).ToUtf8(),
                                           "close"));
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
}

TEST_F(SPTransferAll, NoDriveOnTheBusEndsTheCommandWithItsMessage) {
    m_frame.connected = false;
    EXPECT_FALSE(m_command.UploadAll(&m_drive));
    EXPECT_FALSE(m_command.DownloadAll(&m_drive));
    EXPECT_THAT(m_drive.log, IsEmpty());
    EXPECT_THAT(m_frame.steps, ElementsAre("check", "check"));
    // One message for each command; the second is the download's.
    ASSERT_EQ(2u, m_prompt.boxes.size());
    EXPECT_EQ(Text(sptext::kNoDrivesFound), m_prompt.boxes[1].text);
}
