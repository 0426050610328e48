// Bus scans, cancel, concurrent callers and bad settings against simulated drives.
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "IFrameTrace.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FacadeScanTest : public CSimBusFixture {
protected:
    // Each empty node in the range costs a time-out: the shorter wait for
    // faults, still room for a drive's starved simulator thread.
    void ApplyForScan(WORD first, WORD last) {
        CBusSettings settings = Settings(1, 1, kFaultTimeOutMs);
        settings.SetFirstNode(first);
        settings.SetLastNode(last);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    }
};

TEST_F(FacadeScanTest, ScanFindsExactlyThePresentNodes) {
    StartBus({2, 5, 9});
    ApplyForScan(1, 10);
    std::vector<WORD> nodes{77};
    EXPECT_TRUE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_THAT(nodes, ElementsAre(2, 5, 9));
    EXPECT_EQ(10u, m_simulator.Stats().requests);   // one probe per node with retries 1

    int large = 5;
    CString name = L"x", version = L"y", text3 = L"z", text4 = L"w";
    EXPECT_EQ(2, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
    EXPECT_EQ(0, large);
    EXPECT_TRUE(name.IsEmpty() && version.IsEmpty() && text3.IsEmpty() && text4.IsEmpty());
    EXPECT_EQ(2, CCommunicationFacade::GetSlaveAddress());
    EXPECT_EQ(2, CCommunicationFacade::GetBusSettings().GetSlaveAddress());
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
}

TEST_F(FacadeScanTest, ScanCountsADriveThatAnswersWithAnExceptionAndSkipsAGoneOne) {
    StartBus({3, 4});
    m_simulator.Faults().Add(
        3, {.kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 2});
    m_simulator.Faults().Gone(4);
    ApplyForScan(1, 6);
    std::vector<WORD> nodes;
    EXPECT_TRUE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_THAT(nodes, ElementsAre(3));
}

// A drive behind a slow gateway answers each probe after the scan gave up on
// it: the next scan's probe hears the answer to the first one, which shows
// the drive there though it cannot be the probe's own.
TEST_F(FacadeScanTest, ADriveWhoseAnswersComeLateIsFoundByTheNextScan) {
    StartBus({3});
    m_simulator.SetPacing(115200);
    const auto late = std::chrono::milliseconds(kFaultTimeOutMs * 6 / 5);
    m_simulator.Faults().Add(3, {.kind = CFaultInjector::Kind::Slow, .count = 2, .delay = late});
    ApplyForScan(3, 3);
    std::vector<WORD> nodes;
    EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_TRUE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_THAT(nodes, ElementsAre(3));
}

TEST_F(FacadeScanTest, AnEmptyBusGivesNoNode) {
    StartBus({});
    ApplyForScan(4, 6);
    std::vector<WORD> nodes{1};
    EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_THAT(nodes, IsEmpty());
    int large = 0;
    CString name, version, text3, text4;
    EXPECT_EQ(0, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
}

TEST_F(FacadeScanTest, CancelEndsARunningScanSoon) {
    StartBus({});
    ApplyForScan(1, 247);   // 247 time-outs: minutes uncancelled
    auto scan = std::async(std::launch::async, [] {
        int large = 0;
        CString name, version, text3, text4;
        return CCommunicationFacade::ScanBus(large, name, version, text3, text4);
    });
    ASSERT_TRUE(WaitFor([&] { return m_simulator.Stats().requests > 0; }, 5s)) << "the scan is under way";
    const auto cancelled = std::chrono::steady_clock::now();
    CCommunicationFacade::CancelScanBus();
    ASSERT_EQ(std::future_status::ready, scan.wait_for(5s));
    EXPECT_EQ(0, scan.get());
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 3 * std::chrono::milliseconds(kFaultTimeOutMs) + 200ms);
    ApplyForScan(1, 2);
    const std::uint64_t before = m_simulator.Stats().requests;
    std::vector<WORD> nodes;
    EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));   // the next scan is not cancelled
    EXPECT_EQ(2u, m_simulator.Stats().requests - before);
}

// A caller about to scan opens a scan window (before it starts the thread that
// scans): a cancel that comes before the scan's loop has started ends the scan
// at once. A cancel outside every window and scan is dropped.
TEST_F(FacadeScanTest, ACancelBeforeTheScanLoopEndsTheScanAndOneOutsideAnyScanIsDropped) {
    StartBus({1});
    ApplyForScan(1, 3);
    std::vector<WORD> nodes;
    {
        const CCommunicationFacade::ScanBusWindow window;
        CCommunicationFacade::CancelScanBus();
        const std::uint64_t before = m_simulator.Stats().requests;
        EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
        EXPECT_EQ(0u, m_simulator.Stats().requests - before);   // not one node probed
    }
    CCommunicationFacade::CancelScanBus();
    EXPECT_TRUE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_THAT(nodes, ElementsAre(1));
}

namespace {
// Counts the single writes' copies the master did not take: on a machine
// that holds every frame about as long back, the line looks like one behind a
// late adapter, and such a copy costs the read that tells it from an echo.
class CopiesNotTaken : public IFrameTrace {
public:
    void Traced(const Record& record) override {
        if (record.verdict == Verdict::kCopy && record.bytes.size() > 1 && record.bytes[1] == 6) ++m_count;
    }
    int Count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
};
}   // namespace

TEST_F(FacadeScanTest, FourThreadsNeverInterleaveFrames) {
    Connect({1, 2}, 2, simbus::kAnswerTimeOutMs);
    const auto copiesNotTaken = std::make_shared<CopiesNotTaken>();
    CCommunicationFacade::SetFrameTrace(copiesNotTaken);
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const WORD node = static_cast<WORD>(1 + t % 2);
            const WORD reg = static_cast<WORD>(1100 + t);
            for (int round = 0; round < kRounds; ++round) {
                const WORD written = static_cast<WORD>(t * 1000 + round);
                WORD read = 0;
                std::vector<WORD> values(3), statuses(3);
                if (CCommunicationFacade::WriteRegister(node, reg, written) != kOk ||
                    CCommunicationFacade::ReadRegister(node, reg, &read) != kOk || read != written)
                    ++failures;
                if (CCommunicationFacade::ReadRegisters({1000, 1001, 1002}, values, statuses, 3) != kOk || values[2] != 2)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0u, m_simulator.Stats().badFrames);
    CCommunicationFacade::SetFrameTrace(nullptr);
    // One request each; the port's first single write comes after a read that
    // shows whether the line echoes, and a copy not taken after a read that
    // tells it from an echo.
    EXPECT_EQ(static_cast<std::uint64_t>(kThreads * kRounds * 3 + 1 + copiesNotTaken->Count()),
              m_simulator.Stats().requests);
}

struct BadSettingsCase {
    const char* name;
    void (*change)(CBusSettings&);
    WORD expected;
};

TEST_F(FacadeScanTest, BadSettingsGiveAClearStatusAndText) {
    StartBus({1});
    const BadSettingsCase cases[] = {
        {"port that does not exist", [](CBusSettings& s) { s.SetCommPort(40); }, kPortOpenFailed},
        {"port number without a device", [](CBusSettings& s) { s.SetCommPort(0); }, kBadPortNumber},
        {"port number past the last one mapped", [](CBusSettings& s) { s.SetCommPort(97); }, kBadPortNumber},
        {"baud rate 0", [](CBusSettings& s) { s.SetBaudRate(0); }, kBadBaudRate},
        {"first node above the last",
         [](CBusSettings& s) {
             s.SetFirstNode(9);
             s.SetLastNode(3);
         },
         kBadNodeRange},
        {"node 0 in the range", [](CBusSettings& s) { s.SetFirstNode(0); }, kBadNodeRange},
        {"one and a half stop bits", [](CBusSettings& s) { s.SetStopBits(1); }, kBadLineFormat},
        {"seven data bits", [](CBusSettings& s) { s.SetByteSize(7); }, kBadLineFormat},
    };
    for (const BadSettingsCase& test : cases) {
        SCOPED_TRACE(test.name);
        CBusSettings settings = Settings(1);
        test.change(settings);
        EXPECT_EQ(0, CCommunicationFacade::SetBusSettings(settings));
        EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
        EXPECT_EQ(settings, CCommunicationFacade::GetBusSettings());
        WORD value = 0;
        const WORD status = CCommunicationFacade::ReadRegister(86, &value);
        EXPECT_EQ(test.expected, status);
        const std::string text = CCommunicationFacade::GetErrorMessage(status, false).ToUtf8();
        EXPECT_NE(std::string::npos, text.find(test.expected == kPortOpenFailed ? "port" : "settings")) << text;
        std::vector<WORD> nodes;
        EXPECT_FALSE(CCommunicationFacade::ScanBus(nodes));
    }
    EXPECT_EQ(0u, m_simulator.Stats().requests);
    EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(1)));   // good settings open the port again
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
}
