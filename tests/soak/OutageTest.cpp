// Every time the online drive goes away the reconnection opens, also after a
// reconnection before and after status reads the drive refused, for a moment or
// for good: the status updates keep watching for a lost drive. Boxes about the
// drive not answering are left out only while the reconnection window shows.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <vector>

#include "CCommunicationFacade.h"
#include "CDriveReconnection.h"
#include "CommStatus.h"
#include "OnlineFixture.h"

using namespace online;

namespace {
class Outages : public OnlineFixture {
protected:
    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
};
} // namespace

TEST_F(Outages, EachOutageOpensTheReconnectionAndTheUpdatesResumeAfterIt) {
    // More refusals than one status tick has reads: a status-word read gets one.
    constexpr int kBriefRefusals = 12;
    StartBus({kRegisterAC});
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, 150, 2}, 100));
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
    // Exception answers 1-3 (function, address, value refused), 4 (drive failure)
    // and 6 (busy); each for a moment, and for good until the drive goes.
    struct Case {
        std::uint8_t code;
        bool lasting;
    };
    std::vector<Case> cases;
    for (const std::uint8_t code : {1, 2, 3, 4, 6})
        for (const bool lasting : {false, true}) cases.push_back({code, lasting});
    int outages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exception " << int(c.code) << (c.lasting ? ", refused for good" : ""));
        const int refusals = c.lasting ? CFaultInjector::kForever : kBriefRefusals;
        m_simulator.Faults().Add(kRegisterAC,
                                 {.kind = CFaultInjector::Kind::Exception, .count = refusals, .exceptionCode = c.code});
        const std::uint64_t before = Requests();
        ASSERT_TRUE(guitest::PollUntil([&] { return Requests() >= before + kBriefRefusals + 4; }, std::chrono::seconds(10)))
            << "the status updates went on after the refusals";
        if (c.lasting) m_simulator.Faults().Clear(kRegisterAC);
        m_simulator.Faults().Gone(kRegisterAC);
        ++outages;
        ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }, std::chrono::seconds(10)));
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }, std::chrono::seconds(20)));
        EXPECT_TRUE(document->IsOnline());
    }
    watch.stop();
    EXPECT_EQ(windows, outages);
}

// A drive declared lost whose reconnection has not opened yet: the user is told
// nothing else, so a box about an operation that met the drive not answering is
// still shown (once the reconnection window shows, it says the drive went).
TEST_F(Outages, AFailedOperationsBoxShowsUntilTheReconnectionOpens) {
    StartBus({kRegisterAC});
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, 150, 2}, 100));
    CCommunicationFacade::DeclareDriveLost();
    ASSERT_TRUE(CCommunicationFacade::IsDriveLostDeclared());
    ASSERT_FALSE(Frame().Reconnection().IsRunning());
    const CString report =
        CCommunicationFacade::GetErrorMessage(pvn::comm::kNoAnswer, false) + L" Register 1301 could not be read.";
    m_prompt->Clear();
    m_app->GetPrompt().Ask(report, pvn::MB_OK);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{report});
}
