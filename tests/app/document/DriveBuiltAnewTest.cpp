// A drive the reconnection builds anew: the drive leaves the bus, and what
// answers at its node when it comes back identifies as another drive (another
// serial number, another software version), which the user accepts; the
// document then holds a new drive object and panel in place of the one the
// user worked with. A question open meanwhile is answered for the drive that
// is there, and the new panel gives the drive the reference the user gave.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "CDriveInfo.h"
#include "CSAPControlPanel.h"
#include "DocumentTexts.h"
#include "DriveCommandsOnSimulatorFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

constexpr WORD kSerialLowRegister = 88;

bool ReferenceNear(double a, double b) { return std::fabs(a - b) < 0.01; }

class DriveBuiltAnew : public DriveCommandsOnSimulator {
protected:
    // The drive leaves the bus, comes back as another drive (changeIdentity),
    // and the user accepts it: the document's drive is built anew. True once
    // the document is back online with a new drive object.
    bool RebuildWhileGone(CDriveDoc& document, WORD node, const std::function<void()>& changeIdentity) {
        const CTarget* before = document.GetTarget();
        m_prompt->AnswerFor(AppTexts::Load(DocumentText::kDriveChangedQuestion), pvn::IDOK);
        m_simulator.Faults().Gone(node);
        if (!guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s)) return false;
        changeIdentity();
        m_simulator.Faults().Clear(node);
        return guitest::PollUntil(
            [&] {
                return document.GetTarget() != before && document.IsOnline() && !Frame().Reconnection().IsRunning();
            },
            60s);
    }
    // Another serial number at the register drive's node.
    std::function<void()> OtherSerial(WORD node) {
        return [this, node] {
            const WORD serial = m_simulator.Drive(node)->Value(kSerialLowRegister).value_or(0);
            m_simulator.Drive(node)->SetValue(kSerialLowRegister, static_cast<WORD>(serial + 1));
        };
    }
    // Another software version at the SAP drive's node, the same model.
    std::function<void()> OtherVersion(CDriveDoc& document, WORD node) {
        const WORD version = document.GetTarget()->GetDriveInfo()->GetSoftwareVersion();
        return [this, node, version] {
            CSAPDriveModel::Identity identity;
            identity.softwareVersion = CString::FormatC(L"%04x", version + 1);
            identity.driveType = L"MVR876";
            identity.model = L"01-4I-07A2-4";
            m_services.Sap(node)->SetIdentity(identity);
        };
    }
};

} // namespace

// A register AC drive runs on under its remote control (its own bus watchdog
// lapsed) and ignores the user's Stop: the user is offered to take control and
// stop it. While that question is open the drive leaves the bus and comes back
// as another drive, which the reconnection builds anew. The Yes then takes
// control of the drive that is there and stops it: it never goes to the drive
// object that went, which would fail it and leave the drive running.
TEST_F(DriveBuiltAnew, AYesToTakeControlAndStopStopsTheDriveBuiltAnewWhileTheQuestionWasOpen) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    // A short time-out: the drive gone is found lost, and found back, soon.
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    ScanNodes(kRegisterAC, kRegisterAC);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    const SimulatedState drive = StateOf(kRegisterAC);
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    Command(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil(drive.running));
    m_prompt->AnswerFor(AppTexts::Load(CDriveCommands::kLostControlRunning), pvn::IDNO);
    CRegisterDriveControl* registerDrive = m_controls->Register(kRegisterAC);
    registerDrive->SetWatchdogTimeout(1ms);
    ASSERT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
    registerDrive->SetWatchdogTimeout(30000ms);
    ASSERT_TRUE(drive.running());

    const CTarget* asked = document->GetTarget();
    bool rebuilt = false, questionOpen = false;
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry& entry) {
        if (questionOpen || entry.text != AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion)) return;
        questionOpen = true;
        rebuilt = RebuildWhileGone(*document, kRegisterAC, OtherSerial(kRegisterAC));
    });
    m_prompt->AnswerFor(AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion), pvn::IDYES);
    m_prompt->Clear();
    Command(Cmd::Stop);
    m_prompt->WhileOpen({});

    ASSERT_TRUE(questionOpen) << "offered to take control and stop;" << Told();
    ASSERT_TRUE(rebuilt) << "the drive was built anew while the question was open";
    ASSERT_NE(document->GetTarget(), asked);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); })) << "the drive that is there stops";
    EXPECT_TRUE(drive.underToolControl());
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kStopNotConfirmed))) << Told();
    Command(Cmd::LocalMode);
}

// A SAP drive stands in local control with the reference the user gave; it
// leaves the bus and comes back as another drive, which the reconnection
// builds anew. Every message of the new panel carries the references, so the
// drive is given the user's reference from the new panel's first message on,
// never the 0 a new panel starts with, and the control bar still shows it.
TEST_F(DriveBuiltAnew, ASapDriveBuiltAnewIsGivenTheReferenceTheUserGave) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kSAP}));
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    ScanNodes(kSAP, kSAP);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CSAPDriveModel* sap = m_services.Sap(kSAP);
    const SimulatedState drive = StateOf(kSAP);
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    TypeReference(QStringLiteral("25"));
    ASSERT_TRUE(guitest::PollUntil([&] { return sap->GivenReference() == 25000; }));

    ASSERT_TRUE(RebuildWhileGone(*document, kSAP, OtherVersion(*document, kSAP))) << Told();
    auto* panel = dynamic_cast<CSAPControlPanel*>(document->GetTarget()->GetControlPanel());
    ASSERT_NE(panel, nullptr);
    // The new panel's status reads went on: the drive answered them.
    ASSERT_TRUE(guitest::PollUntil([&] { return panel->ReferenceLimitsKnown(); }));
    EXPECT_EQ(sap->GivenReference(), 25000);
    EXPECT_EQ(panel->GetGivenReferenceText().ToUtf8(), "25");
    EXPECT_EQ(Frame().GetDriveControlBar()->ReferenceEdit()->text().toStdString(), "25");
}

// A register AC drive runs a step (30 Hz stepped by 5 Hz for a minute) when it
// leaves the bus; it comes back as another drive, which the reconnection
// builds anew. The step ended with the drive object that went, and the drive
// still holds the stepped reference; the user's reference is 30 Hz all the
// same: taking local control gives it to the drive again, and the next step
// goes from it (to 35 Hz, not 40 Hz).
TEST_F(DriveBuiltAnew, ARegisterDriveBuiltAnewMidStepKeepsTheReferenceTheUserGave) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    ScanNodes(kRegisterAC, kRegisterAC);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    const SimulatedState drive = StateOf(kRegisterAC);
    Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    TypeReference(QStringLiteral("30"));
    ASSERT_TRUE(guitest::PollUntil([&] { return ReferenceNear(drive.reference(), 30.0); }));
    const auto runStep = [&] {
        document->GetTarget()->SetStepReference(5.0);
        document->GetTarget()->SetStepDuration(60000);
        Command(Cmd::RunStepFunction);
    };
    runStep();
    ASSERT_TRUE(ReferenceNear(drive.reference(), 35.0)) << drive.reference();

    ASSERT_TRUE(RebuildWhileGone(*document, kRegisterAC, OtherSerial(kRegisterAC))) << Told();
    EXPECT_TRUE(ReferenceNear(drive.reference(), 35.0)) << "nothing written before the user acts";
    if (!document->GetTarget()->IsLocal()) Command(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
    EXPECT_TRUE(ReferenceNear(drive.reference(), 30.0)) << drive.reference();
    runStep();
    EXPECT_TRUE(ReferenceNear(drive.reference(), 35.0))
        << "the step goes from the user's reference: " << drive.reference();
    Command(Cmd::LocalMode);
}
