// The panel-link drive's control watchdog: while the program holds local control
// it renews it before the drive's watchdog expires, and when the program is
// killed the drive leaves local control by itself. The program runs as a child
// process (LocalControlHolder) against the simulated bus of this test.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "CChildProcess.h"
#include "OnlineFixture.h"

using namespace online;

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kWatchdogTimeoutMs = 3000;   // the program renews every 2.7 s
} // namespace

class Watchdog : public OnlineFixture {};

TEST_F(Watchdog, LocalControlLastsWhileTheProgramRunsAndEndsWhenItIsKilled) {
    ASSERT_NO_FATAL_FAILURE(
        StartBus({kPanelLink}, [this] { m_services.PanelLink(kPanelLink)->SetWatchdogTimeout(kWatchdogTimeoutMs); }));
    CPanelLinkDriveModel& drive = *m_services.PanelLink(kPanelLink);
    m_settings.Write("cpvn2.ini", SettingsFile({kPanelLink, kPanelLink}, 500));

    // Started with posix_spawn: QProcess's child would share this process's
    // memory until it runs the program, which ThreadSanitizer's runtime takes
    // for a fork.
    CChildProcess program;
    ASSERT_TRUE(program.Start({PVN_BIN_DIR "/pvn_local_control_holder", m_settings.Path()}));
    std::string line;
    ASSERT_TRUE(guitest::PollUntil([&] {
        return program.ReadLine(line, std::chrono::milliseconds(20)) && line.find("local") != std::string::npos;
    }, std::chrono::seconds(30))) << "the program took local control";
    ASSERT_EQ(drive.ControlMode(), 1);

    // Past the drive's watchdog time the control is still the program's.
    const Clock::time_point local = Clock::now();
    const int renewals = drive.WatchdogRequests();
    bool kept = true;
    guitest::PollUntil([&] {
        kept = kept && drive.ControlMode() == 1;
        return !kept || (Clock::now() - local > std::chrono::milliseconds(kWatchdogTimeoutMs + 500) &&
                         drive.WatchdogRequests() > renewals);
    }, std::chrono::seconds(10));
    EXPECT_TRUE(kept) << "the watchdog kept local control alive";
    EXPECT_GT(drive.WatchdogRequests(), renewals);

    program.Signal(SIGKILL);
    std::string rest;
    program.Wait(rest, std::chrono::seconds(10));
    EXPECT_TRUE(guitest::PollUntil([&] { return drive.ControlMode() == 0; }, std::chrono::seconds(10)))
        << "the drive left local control without the program";
}
