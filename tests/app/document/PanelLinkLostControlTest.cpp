// A panel-link drive of the sample library on the simulated bus, held in the
// PC's local control (run from the PC, or only held), whose control place is
// switched at the drive: its status word shows the tool's control gone, the
// program sees it at the next status read, the status panel shows the drive's
// own control, the user is told once as for an AC register drive (a running
// drive with the offer to take control and stop it: No here, it runs on), and
// the program asks the drive nothing more as if it held it (no keep-alive).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CControlPlaceCommands.h"
#include "CPanelLinkDriveControl.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

constexpr UINT kRemoteText = 11102, kLocalText = 11103;
constexpr UINT kLostRunning = 14152, kLostStanding = 14153;

struct Row {
    const char* name;
    bool running;   // the PC runs the drive, or only holds it in local control
    UINT told;
};
const Row kRows[] = {
    {"Running", true, kLostRunning},
    {"Standing", false, kLostStanding},
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class PanelLinkLostControl : public OnlineFixture, public ::testing::WithParamInterface<Row> {
protected:
    CPanelLinkDriveControl& Drive() { return *m_controls->PanelLink(kPanelLink); }
};

}   // namespace

TEST_P(PanelLinkLostControl, ADriveSwitchedAtItsSideIsShownToldOnceAndAskedNothingAsThePCs) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartBus({kPanelLink}));
    ASSERT_TRUE(StartApp({.firstNode = kPanelLink, .lastNode = kPanelLink}, 100));
    m_app->GetSettings()->SetConfirmStart(0);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CPanelLinkDriveModel& model = *m_services.PanelLink(kPanelLink);

    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return model.ControlMode() == 1 && document->GetTarget()->IsLocal(); }));
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kLocalText); }));
    if (row.running) {
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil([&] { return Drive().IsRunning(); }));
    }
    m_prompt->AnswerFor(AppTexts::Load(row.told), pvn::IDNO);

    std::string error;
    ASSERT_TRUE(CControlPlaceCommands::Execute(*m_controls, "place " + std::to_string(kPanelLink) + " drive", error))
        << error;
    ASSERT_TRUE(guitest::PollUntil([&] { return TimesTold(row.told) == 1; }, 30s))
        << "the user learns the PC lost control; told: " << Told();
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kRemoteText); }))
        << "the status panel shows the drive's own control";
    EXPECT_FALSE(document->GetTarget()->IsLocal());
    EXPECT_EQ(row.running, Drive().IsRunning()) << "the drive runs on as it ran";
    guitest::SaveScreenSnapshot(&Frame(), std::string("panel_link_lost_control_") + row.name);

    // Some status periods later: told once, and no keep-alive since.
    const int keepAlives = model.WatchdogRequests();
    const std::uint64_t requests = m_simulator.Stats().requests;
    ASSERT_TRUE(guitest::PollUntil([&] { return m_simulator.Stats().requests >= requests + 20; }, 30s));
    EXPECT_EQ(keepAlives, model.WatchdogRequests());
    EXPECT_EQ(1, TimesTold(row.told));
    guitest::SaveScreenSnapshot(&Frame(), std::string("panel_link_lost_control_later_") + row.name);
}

INSTANTIATE_TEST_SUITE_P(Ways, PanelLinkLostControl, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
