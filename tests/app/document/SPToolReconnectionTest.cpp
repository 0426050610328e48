// The sequence programming tool across a reconnection, on drives of the sample
// library served by the simulator: on an AC drive of model 296 that comes back
// the tool stays open on the same drive and tree and follows the drive again,
// its diagram and its status bar; when another drive came back it closes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <chrono>

#include "AppTexts.h"
#include "CDriveInfo.h"
#include "CDriveReconnection.h"
#include "CSAPDriveModel.h"
#include "CSPDiagramGeometry.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CSPStatusBarWidget.h"
#include "CServiceStatus.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr WORD kModel296 = 5;   // MVR296, a SAP drive whose sample programme runs 1 to 2 with DI1
constexpr WORD kDi1 = 0x100;
constexpr std::chrono::seconds kReconnectionEnds{30};

class SPToolReconnection : public OnlineFixture {
protected:
    // The drive online in a new document and the tool open on it, reading
    // often. Time-outs with room for a starved simulator thread on a busy machine.
    CSPFormView* OnlineWithTool() {
        m_extraSettings = "[SPTool]\nUpdateRate=20\nStatusUpdateRate=50\n";
        StartBus({kModel296});
        if (HasFatalFailure()) return nullptr;
        // The sample programme leaves state 2 on its timer 5 s after entering it:
        // without that trigger it stays there, however long a busy machine takes
        // to bring the drive back and read its state.
        Drive().SetParameterValue(84, 35, 0);
        if (!StartApp({kModel296, kModel296, 600, 2})) return nullptr;
        m_document = NewOnlineDriveUntilFound();
        if (!m_document) return nullptr;
        Frame().RouteCommand(Cmd::SPTool);
        guitest::ProcessEvents();
        for (CView* view : m_document->GetViews())
            if (auto* tool = dynamic_cast<CSPFormView*>(view)) return tool;
        ADD_FAILURE() << "the tool did not open";
        return nullptr;
    }
    CSAPDriveModel& Drive() { return *m_services.Sap(kModel296); }
    void LoseDrive() {
        m_simulator.Faults().Gone(kModel296);
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
    }
    void BringDriveBack() {
        m_simulator.Faults().Clear(kModel296);
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, kReconnectionEnds));
        guitest::ProcessEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The state whose box shows the highlighted frame; SP_NO_STATE for none.
    static int HighlightedState(const CSPFormView& tool) {
        for (int box = 0; box < CSPDiagramGeometry::kRows; ++box)
            if (tool.Model().Box(box).IsAnchorShown()) return tool.Model().Box(box).GetStateIndex();
        return SP_NO_STATE;
    }
    static bool StatusShows(const CSPFormView& tool, const QString& text) {
        const CSPStatusBarWidget* bar = static_cast<CSPFrameWnd*>(tool.GetParentFrame())->StatusBar();
        if (!bar) return false;
        for (const QLabel* label : bar->findChildren<QLabel*>())
            if (label->text() == text) return true;
        return false;
    }

    CDriveDoc* m_document = nullptr;
};

}   // namespace

TEST_F(SPToolReconnection, TheToolOfAModel296DriveThatCameBackStaysAndFollowsTheDrive) {
    QPointer<CSPFormView> tool = OnlineWithTool();
    ASSERT_NE(tool, nullptr);
    CTarget* drive = m_document->GetTarget();
    CParameterSet* tree = m_document->GetParameterSet();
    ASSERT_EQ(drive->GetDriveInfo()->GetDriveModel(), 296);
    Drive().SetParameterValue(84, 2, 11);   // the programme runs, in state 1
    ASSERT_TRUE(guitest::PollUntil([&] { return HighlightedState(*tool) == 0; }, std::chrono::seconds(10)));
    ASSERT_TRUE(guitest::PollUntil([&] { return StatusShows(*tool, "RUNNING"); }, std::chrono::seconds(10)));

    ASSERT_NO_FATAL_FAILURE(LoseDrive());
    Drive().SetParameterValue(1, 18, kDi1);   // meanwhile the programme moves on to state 2
    // A drive without a serial number is compared by its software version: the
    // same, and the user goes online.
    m_prompt->QueueAnswer(pvn::IDYES);
    ASSERT_NO_FATAL_FAILURE(BringDriveBack());
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(11027)));

    ASSERT_NE(tool, nullptr) << "the tool stays";
    CSPFrameWnd* frame = static_cast<CSPFrameWnd*>(tool->GetParentFrame());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(m_document->IsOnline());
    EXPECT_EQ(m_document->GetTarget(), drive);
    EXPECT_EQ(m_document->GetParameterSet(), tree);
    EXPECT_EQ(tool->GetTarget(), drive);
    EXPECT_EQ(frame->GetTarget(), drive);
    // The diagram shows the state the drive took while it was away, and the
    // status bar what the drive does now.
    EXPECT_TRUE(guitest::PollUntil([&] { return HighlightedState(*tool) == 1; }, std::chrono::seconds(10)))
        << "highlighted " << HighlightedState(*tool) << ", polling " << tool->IsPolling() << ", state unknown "
        << tool->IsActiveStateUnknown();
    EXPECT_TRUE(tool->IsPolling());
    Drive().SetParameterValue(84, 3, 6);   // paused at the drive
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusShows(*tool, "PAUSED"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(frame->StatusBar()->IsRefreshing());
    guitest::SaveSnapshot(frame, "sp_tool_after_reconnection");
}

// The drive refuses the reads of the active state for a while, the document
// staying online: meanwhile the diagram highlights no state, and once the drive
// answers again it follows the programme, which moved on meanwhile.
TEST_F(SPToolReconnection, TheDiagramFollowsTheDriveAgainAfterReadsThatFailed) {
    QPointer<CSPFormView> tool = OnlineWithTool();
    ASSERT_NE(tool, nullptr);
    Drive().SetParameterValue(84, 2, 11);   // the programme runs, in state 1
    ASSERT_TRUE(guitest::PollUntil([&] { return HighlightedState(*tool) == 0; }, std::chrono::seconds(10)));

    Drive().RefuseReads(1, 68, CServiceStatus::kValueRefused);
    ASSERT_TRUE(guitest::PollUntil([&] { return tool->IsActiveStateUnknown(); }, std::chrono::seconds(10)));
    EXPECT_EQ(HighlightedState(*tool), SP_NO_STATE) << "the state is not known";
    Drive().SetParameterValue(1, 18, kDi1);   // the programme moves on to state 2
    Drive().RefuseReads(1, 68, 0);
    EXPECT_TRUE(guitest::PollUntil([&] { return HighlightedState(*tool) == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(m_document->IsOnline());
    EXPECT_FALSE(tool->IsActiveStateUnknown());
    guitest::SaveSnapshot(static_cast<CSPFrameWnd*>(tool->GetParentFrame()), "sp_tool_after_failed_reads");
}

TEST_F(SPToolReconnection, TheToolClosesWhenAnotherDriveCameBack) {
    QPointer<CSPFormView> tool = OnlineWithTool();
    ASSERT_NE(tool, nullptr);
    CTarget* old = m_document->GetTarget();
    ASSERT_NO_FATAL_FAILURE(LoseDrive());
    // Another drive of the model answers at the node: its software version differs.
    CSAPDriveModel::Identity identity;
    identity.softwareVersion = CString::FormatC(L"%04x", old->GetDriveInfo()->GetSoftwareVersion() + 1);
    identity.driveType = L"MVR296";
    identity.model = L"01-4I-04A1-4";
    Drive().SetIdentity(identity);
    m_prompt->QueueAnswer(pvn::IDOK);   // take the changed drive
    ASSERT_NO_FATAL_FAILURE(BringDriveBack());
    EXPECT_TRUE(m_document->IsOnline());
    EXPECT_NE(m_document->GetTarget(), old);
    EXPECT_EQ(tool, nullptr) << "the tool closed as its drive went";
}
