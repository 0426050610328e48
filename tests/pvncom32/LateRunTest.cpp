// Late answers from a drive that works its requests in turn and has fallen
// behind: however late an answer comes, a later request never takes it for its
// own. A read gives what the drive holds, or fails.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using Kind = CFaultInjector::Kind;
using namespace std::chrono_literals;

namespace {
constexpr WORD kAlone = 4000;         // no register on either side: a read cannot be made wider
constexpr WORD kAmongOthers = 1500;   // registers on both sides
constexpr WORD kOther = 1200;
}   // namespace

class LateRunTest : public CSimBusFixture {
protected:
    void Connect() {
        StartBus({kNode});
        m_simulator.Drive(kNode)->Define(kAlone, {0, 0, 0xFFFF, true});
        m_simulator.SetPacing(115200);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, kTimeOutMs)));
    }

    // Until the drive has answered every request it was sent.
    bool DriveCaughtUp() {
        return pvntest::WaitUntil(
            [this] {
                const CDriveSimulator::Statistics stats = m_simulator.Stats();
                return stats.answers == stats.requests;
            },
            10s);
    }
};

// The answer to a read that gave up comes two seconds later, when nothing else
// was asked meanwhile; the value has changed at the drive since, and the read
// of it then gets the answer of the read that gave up first.
TEST_F(LateRunTest, AnAnswerFarBehindIsNotTakenForALaterRead) {
    Connect();
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    for (const WORD reg : {kAlone, kAmongOthers}) {
        SCOPED_TRACE(reg);
        drive.SetValue(reg, 11);
        m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = 2000ms});
        WORD value = 0;
        EXPECT_NE(kOk, CCommunicationFacade::ReadRegister(reg, &value));
        std::this_thread::sleep_for(400ms);   // the read gave up; the drive is still at the first request
        drive.SetValue(reg, 22);
        std::this_thread::sleep_for(900ms);   // past any time a late answer was once waited for
        if (CCommunicationFacade::ReadRegister(reg, &value) == kOk) {
            EXPECT_EQ(22, value);
        }
        ASSERT_TRUE(DriveCaughtUp());
    }
}

// Runs of two to four answers 700-1,000 ms late against a 300 ms time-out,
// around a single write and the read after it (as Upload makes it), while the
// browser's refresh reads the register and another every 50 ms. The value is changed at the drive once the drive took
// the write. The last read gives what the drive holds, or fails; never a value of a read before it.
TEST_F(LateRunTest, AReadAfterARunOfLateAnswersNeverGivesAnEarlierRequestsValue) {
    struct Case {
        int inTime;                           // requests answered in time before the run
        std::vector<int> lateMs;              // the run: each answer this late
        std::chrono::milliseconds pause{0};   // the user's pause before the change
    };
    const Case cases[] = {
        {0, {700, 1000}},
        {0, {1000, 700}},
        {0, {800, 900, 1000}},
        {1, {700, 1000}},
        {1, {900, 800, 700}},
        {2, {1000, 1000}},
        {2, {700, 800, 900}},
        {0, {1000, 1000, 1000}},
        {3, {700, 1000, 700}},
        {0, {1000, 1000, 1000, 1000}, 1300ms},
        {1, {1000, 1000, 1000}, 1600ms},
    };
    Connect();
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    std::atomic<WORD> shown{kAlone};
    std::atomic<bool> stop{false};
    std::jthread refresh([&] {
        while (!stop) {
            WORD value = 0;
            CCommunicationFacade::ReadRegister(shown, &value);
            std::this_thread::sleep_for(50ms);
            CCommunicationFacade::ReadRegister(kOther, &value);
            std::this_thread::sleep_for(50ms);
        }
    });
    int uploads = 0;
    WORD next = 100;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        const WORD reg = index % 2 ? kAmongOthers : kAlone;
        SCOPED_TRACE(testing::Message() << "case " << index << ", register " << reg);
        ASSERT_TRUE(DriveCaughtUp());
        m_simulator.Faults().ClearAll();
        shown = reg;
        for (int i = 0; i < test.inTime; ++i)
            m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = 0ms});
        for (int late : test.lateMs)
            m_simulator.Faults().Add(kNode, {.kind = Kind::Slow, .count = 1, .delay = std::chrono::milliseconds(late)});
        const WORD written = next++, changed = next++;
        WORD value = 0;
        CCommunicationFacade::WriteRegister(reg, written);
        CCommunicationFacade::ReadRegister(reg, &value);
        std::this_thread::sleep_for(test.pause);
        // The user changes the value at the drive once it took the write.
        pvntest::WaitUntil([&] { return drive.Value(reg) == written; }, 5s);
        drive.SetValue(reg, changed);
        if (CCommunicationFacade::ReadRegister(reg, &value) != kOk) continue;
        ++uploads;
        // A write still queued at the drive may have overwritten the change
        // before the read was answered: the drive's value then is the one.
        EXPECT_EQ(*drive.Value(reg), value) << "written " << written << ", changed to " << changed;
    }
    stop = true;
    EXPECT_GT(uploads, 0);
}
