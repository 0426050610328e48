// The frame trace: every frame the bus sends and receives goes to the trace
// with what the master made of it, in the order of the line; nothing goes
// while no trace is set.
#include <gmock/gmock.h>

#include <mutex>
#include <thread>
#include <vector>

#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "SimulatedBusDrive.h"
#include "SimulatedBusTiming.h"

using namespace pvn::comm;
using Verdict = IFrameTrace::Verdict;
using Kind = CFaultInjector::Kind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class Recorder : public IFrameTrace {
public:
    void Traced(const Record& record) override {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
    }
    std::vector<Verdict> TakeVerdicts() {
        std::lock_guard lock(m_lock);
        std::vector<Verdict> verdicts;
        for (const Record& record : m_records) verdicts.push_back(record.verdict);
        m_records.clear();
        return verdicts;
    }
    std::vector<Record> Records() {
        std::lock_guard lock(m_lock);
        return m_records;
    }

private:
    std::mutex m_lock;
    std::vector<Record> m_records;
};
}   // namespace

class FrameTraceTest : public CSimBusFixture {
protected:
    void TearDown() override {
        CCommunicationFacade::SetFrameTrace(nullptr);
        CSimBusFixture::TearDown();
    }
};

TEST_F(FrameTraceTest, EveryFrameGoesToTheTraceWithWhatWasMadeOfIt) {
    using namespace std::chrono_literals;
    // The answers come in time however long a busy machine holds the
    // simulator's thread back: a request sent again would add its frames.
    Connect({kNode}, 2, simbus::kAnswerTimeOutMs);
    auto recorder = std::make_shared<Recorder>();
    CCommunicationFacade::SetFrameTrace(recorder);
    WORD value = 0;

    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    const std::vector<IFrameTrace::Record> records = recorder->Records();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Verdict::kSent, records[0].verdict);
    EXPECT_THAT(records[0].bytes, ElementsAre(kNode, 3, 0x03, 0xE9, 0, 1, ::testing::_, ::testing::_));
    EXPECT_EQ(Verdict::kTaken, records[1].verdict);
    EXPECT_LE(records[0].at, records[1].at);
    recorder->TakeVerdicts();

    m_simulator.SetEcho(true);
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_THAT(recorder->TakeVerdicts(), ElementsAre(Verdict::kSent, Verdict::kEcho, Verdict::kTaken));
    m_simulator.SetEcho(false);

    m_simulator.Faults().Add(kNode, {.kind = Kind::BadCrc, .count = 1});
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_THAT(recorder->TakeVerdicts(),
                ElementsAre(Verdict::kSent, Verdict::kGarbled, Verdict::kSent, Verdict::kTaken));

    const std::chrono::milliseconds tenCharacters(2);
    m_simulator.Faults().Add(kNode, {.kind = Kind::Stray, .count = 1, .delay = tenCharacters, .stray = {0xFF}});
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_THAT(recorder->TakeVerdicts(), ElementsAre(Verdict::kSent, Verdict::kNoise, Verdict::kTaken));

    // An answer later than both attempts of a short time-out, by more than a
    // busy machine holds a thread back: it comes in the next operation.
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, kTimeOutMs)));
    m_simulator.Faults().Add(kNode, {.kind = Kind::Slow,
                                     .count = 1,
                                     .delay = std::chrono::milliseconds(2 * kTimeOutMs + simbus::kAnswerTimeOutMs)});
    const std::uint64_t answered = m_simulator.Stats().answers;
    EXPECT_NE(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    ASSERT_TRUE(AnswersSent(answered, 2)) << "both attempts' answers went out";
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, simbus::kAnswerTimeOutMs)));
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    const std::vector<Verdict> late = recorder->TakeVerdicts();
    EXPECT_THAT(late, ::testing::Contains(Verdict::kLate));
    EXPECT_EQ(Verdict::kTaken, late.back());

    CCommunicationFacade::SetFrameTrace(nullptr);
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    EXPECT_TRUE(recorder->TakeVerdicts().empty());
}
