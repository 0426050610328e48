// Every time the online drive goes away the reconnection opens, also after a
// reconnection before and after status reads the drive refused for a moment:
// the status updates keep watching for a lost drive.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>

#include "CDriveReconnection.h"
#include "OnlineFixture.h"

using namespace online;

namespace {
class Outages : public OnlineFixture {
protected:
    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
};
} // namespace

TEST_F(Outages, EachOutageOpensTheReconnectionAndTheUpdatesResumeAfterIt) {
    constexpr int kOutages = 3;
    // More refusals than one status tick has reads: a status-word read gets one.
    constexpr int kRefusals = 12;
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC, 150, 2}, 100);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    CMainFrame& frame = Frame();
    int windows = 0;
    bool wasRunning = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool running = frame.Reconnection().IsRunning();
        windows += running && !wasRunning ? 1 : 0;
        wasRunning = running;
    });
    watch.start();
    const std::uint8_t refusals[kOutages] = {6, 4, 6};   // busy, drive failure
    for (int outage = 0; outage < kOutages; ++outage) {
        SCOPED_TRACE(outage);
        m_simulator.Faults().Add(kRegisterAC, {CFaultInjector::Kind::Exception, kRefusals, {}, refusals[outage]});
        const std::uint64_t before = Requests();
        ASSERT_TRUE(guitest::PollUntil([&] { return Requests() >= before + kRefusals + 4; }, std::chrono::seconds(10)))
            << "the status updates went on after the refusals";
        m_simulator.Faults().Gone(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }, std::chrono::seconds(10)));
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }, std::chrono::seconds(20)));
        EXPECT_TRUE(document->IsOnline());
    }
    watch.stop();
    EXPECT_EQ(windows, kOutages);
}
