// The line's health on a clock of the test's own, step by step: when a node's
// failing operations make its drive lost, and what it is told. Three silent
// operations in a row lose it, garbled ones for the lost-drive time, any mix
// where failures outnumber answers for the late drive's lost time; a burst of
// late answers followed by an answer does not, an answer now and then among
// failures does not save it; the reason is what most failed operations met;
// another node's late answer counts for that node. (LostDriveRuleTest runs
// whole lines of faults in virtual time.)
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "CLineHealth.h"
#include "CommStatus.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Clock = CLineHealth::Clock;

namespace {
constexpr std::size_t kNode = 5;
constexpr std::size_t kOther = 6;
// Three operations of two attempts of 300 ms.
constexpr auto kLostTime = 1800ms;
// Operations of 600 ms a late drive that does not catch up needs to be lost.
constexpr int kLateLostOperations = CLineHealth::kLateLostTimes * 3;

// A late frame whose request is not known: garbled bytes that may be an
// earlier request's answer.
constexpr Clock::duration kNotKnown = Clock::duration::min();

// One operation of the script: it takes `length`, ends with the status and
// meets late frames of requests sent that long before the operation began
// (negative: sent before it), of the node or another.
struct Step {
    WORD status;
    Clock::duration length = 600ms;
    std::vector<Clock::duration>
        lateSentAt{};   // of the node: when each answered request went out, from the operation's start
    std::size_t node = kNode;
};

struct Outcome {
    bool lost;
    LineFault fault;
};

class Script {
public:
    Script() : m_health([](WORD node) { return std::size_t{node}; }) {
        m_health.SetLostTime(kLostTime);
        m_health.SetLostHandler(
            this, static_cast<WORD>(kNode), [this] { ++m_told; }, m_now);
    }
    ~Script() { m_health.ClearLostHandler(this); }

    void Run(const Step& step) {
        const Clock::time_point began = m_now;
        m_now += step.length;
        std::vector<CLineHealth::LateFrame> late;
        for (const Clock::duration sentAt : step.lateSentAt)
            late.push_back(
                {static_cast<BYTE>(kNode), sentAt == kNotKnown ? Clock::time_point::min() : began + sentAt, m_now});
        m_health.NoteOperation(step.node, step.status, began, m_now, late);
    }
    void RunEach(const std::vector<Step>& steps) {
        for (const Step& step : steps) Run(step);
    }
    Outcome Now(std::size_t node = kNode) const { return {m_health.IsLost(node, m_now), m_health.Fault(node, m_now)}; }
    void Wait(Clock::duration length) { m_now += length; }
    int Told() const { return m_told; }
    CLineHealth& Health() { return m_health; }
    Clock::time_point At() const { return m_now; }

private:
    CLineHealth m_health;
    Clock::time_point m_now = Clock::time_point{} + 1h;
    int m_told = 0;
};

// A drive that answers late for good: each operation after the first meets
// the answer to the request before it, which came a little later still than
// the one before: the drive falls further behind.
std::vector<Step> LateForGood(int operations) {
    std::vector<Step> steps{{kNoAnswer}};
    for (int i = 1; i < operations; ++i) steps.push_back({kBadAnswer, 600ms, {-600ms * i}});
    return steps;
}

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The steps with the operation at `at` garbled, its late frames kept.
std::vector<Step> WithGarbledAt(std::vector<Step> steps, std::size_t at) {
    steps[at].status = kBadCrc;
    return steps;
}

// A burst of late answers: the drive falls behind and works it off, the
// requests that waited behind it answered at once, each less late than the
// one before; then it answers in time.
std::vector<Step> BurstThenAnswers(int answers) {
    std::vector<Step> steps{{kNoAnswer},
                            {kBadAnswer, 600ms, {-600ms}},
                            {kBadAnswer, 600ms, {-1000ms}},
                            {kBadAnswer, 600ms, {-1400ms, -700ms, -300ms}}};
    for (int i = 0; i < answers; ++i) steps.push_back({kOk, 20ms});
    return steps;
}

// Two bursts among answers in time: a request lost and a late answer; a
// garbled answer (or, without `garbledBetween`, an answer) and a refusal; then
// a request lost, a late answer and a garbled one in a row. Garbled answers as
// many as late ones in the late drive's time, the latest garbled, tell most.
std::vector<Step> BurstsAmongAnswers(bool garbledBetween) {
    const std::vector<Step> answers(20, Step{kOk, 20ms});
    std::vector<Step> steps{{kNoAnswer}, {kBadAnswer, 600ms, {-600ms}}};
    for (const std::vector<Step>& more :
         {answers,
          {{garbledBetween ? kBadCrc : kOk}},
          answers,
          {{kIllegalFunction, 20ms}, {kNoAnswer}, {kBadAnswer, 600ms, {-600ms}}, {kBadCrc}}})
        steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The steps, over and over.
std::vector<Step> Repeated(const std::vector<Step>& steps, int times) {
    std::vector<Step> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), steps.begin(), steps.end());
    return all;
}
}   // namespace

struct HealthCase {
    const char* name;
    std::vector<Step> steps;
    bool lost;
    LineFault fault;
};

class LineHealthTable : public ::testing::TestWithParam<HealthCase> {};

TEST_P(LineHealthTable, TheRunGivesWhatTheRuleSays) {
    const HealthCase& test = GetParam();
    Script script;
    script.RunEach(test.steps);
    const Outcome outcome = script.Now();
    EXPECT_EQ(test.lost, outcome.lost);
    EXPECT_EQ(test.fault, outcome.fault);
    EXPECT_EQ(test.lost ? 1 : 0, script.Told()) << "the handler is told once, when the drive comes to count as lost";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LineHealthTable,
    ::testing::Values(
        HealthCase{"two silent operations", {{kNoAnswer}, {kNoAnswer}}, false, LineFault::kSilent},
        HealthCase{"three silent operations", {{kNoAnswer}, {kNoAnswer}, {kNoAnswer}}, true, LineFault::kSilent},
        HealthCase{"three garbled answers, quicker than the lost-drive time",
                   {{kBadCrc, 100ms}, {kBadCrc, 100ms}, {kBadCrc, 100ms}},
                   false,
                   LineFault::kGarbled},
        HealthCase{
            "garbled answers for the lost-drive time", {{kBadCrc}, {kBadCrc}, {kBadCrc}}, true, LineFault::kGarbled},
        HealthCase{"late for good, shorter than the late drive's lost time", LateForGood(kLateLostOperations - 1),
                   false, LineFault::kLate},
        HealthCase{"late for good, for the late drive's lost time", LateForGood(kLateLostOperations), true,
                   LineFault::kLate},
        HealthCase{"late for good, a garbled answer among the late ones",
                   WithGarbledAt(LateForGood(kLateLostOperations), kLateLostOperations - 2), true, LineFault::kLate},
        HealthCase{"a burst of late answers, then an answer", BurstThenAnswers(1), false, LineFault::kNone},
        HealthCase{"a burst of late answers, an answer, then late answers again for the late drive's lost time",
                   Then(BurstThenAnswers(1), LateForGood(kLateLostOperations - 4)), true, LineFault::kLate},
        HealthCase{"bursts of late answers back to back, none answered in between, for the late drive's lost time",
                   Then(BurstThenAnswers(0), Repeated({{kBadAnswer, 600ms, {-600ms}},
                                                       {kBadAnswer, 600ms, {-1000ms}},
                                                       {kBadAnswer, 600ms, {-1400ms, -700ms, -300ms}}},
                                                      3)),
                   true, LineFault::kLate},
        HealthCase{"late answers, one operation in four answered, for the late drive's lost time",
                   Then(Repeated({{kBadAnswer, 600ms, {-600ms}},
                                  {kBadAnswer, 600ms, {-600ms}},
                                  {kBadAnswer, 600ms, {-600ms}},
                                  {kOk, 20ms}},
                                 kLateLostOperations / 3 - 1),
                        Repeated({{kBadAnswer, 600ms, {-600ms}}}, 3)),
                   true, LineFault::kLate},
        HealthCase{"a lost request, a late answer and a garbled one in a row, garbled as often as late in the late "
                   "drive's lost time: the lost-drive time",
                   BurstsAmongAnswers(true), true, LineFault::kGarbled},
        HealthCase{"a lost request, a late answer and a garbled one in a row, late more often: no more than a burst",
                   BurstsAmongAnswers(false), false, LineFault::kLate},
        HealthCase{"failures and answers taking turns: never most",
                   Then(Repeated({{kNoAnswer}, {kOk, 20ms}}, 30), {{kNoAnswer}}), false, LineFault::kSilent},
        HealthCase{"two garbled answers to one answer, for the lost-drive time",
                   {{kBadCrc}, {kBadCrc}, {kOk, 20ms}, {kBadCrc}, {kBadCrc}},
                   true,
                   LineFault::kGarbled},
        HealthCase{"a gateway whose answers come an operation late, for the late drive's lost time",
                   std::vector<Step>(kLateLostOperations, Step{kBadAnswer, 600ms, {-200ms}}), true, LineFault::kLate},
        HealthCase{"late for a while, then garbled answers",
                   {{kNoAnswer},
                    {kBadAnswer, 600ms, {-600ms}},
                    {kBadAnswer, 600ms, {-1000ms}},
                    {kBadAnswer, 600ms, {-1400ms}},
                    {kBadCrc, 50ms},
                    {kBadCrc, 50ms},
                    {kBadCrc, 50ms}},
                   true,
                   LineFault::kGarbled},
        HealthCase{"late answers two operations behind keep it late",
                   {{kNoAnswer}, {kNoAnswer}, {kBadAnswer, 600ms, {-1200ms}}, {kNoAnswer}, {kNoAnswer}},
                   false,
                   LineFault::kLate},
        HealthCase{"answers to requests from before the failures still coming: the drive is there, late",
                   {{kNoAnswer, 600ms, {-100ms}}, {kNoAnswer}, {kBadAnswer, 600ms, {-1400ms}}, {kNoAnswer}},
                   false,
                   LineFault::kLate},
        HealthCase{"answers to requests from before the failures, then nothing for the lost-drive time",
                   {{kNoAnswer, 600ms, {-100ms}},
                    {kNoAnswer},
                    {kBadAnswer, 600ms, {-1400ms}},
                    {kNoAnswer},
                    {kNoAnswer},
                    {kNoAnswer}},
                   true,
                   LineFault::kSilent},
        HealthCase{
            "gone right after a garbled answer", {{kBadCrc}, {kNoAnswer}, {kNoAnswer}}, true, LineFault::kSilent},
        HealthCase{"gone after a burst of late answers",
                   {{kNoAnswer}, {kBadAnswer, 600ms, {-600ms}}, {kNoAnswer}, {kNoAnswer}, {kNoAnswer}},
                   true,
                   LineFault::kSilent},
        HealthCase{"gone after a burst of late answers, the last of them still to come",
                   {{kNoAnswer}, {kBadAnswer, 600ms, {-600ms}}, {kNoAnswer, 600ms, {-900ms}}, {kNoAnswer}, {kNoAnswer}},
                   false,
                   LineFault::kLate},
        HealthCase{"gone after a burst of late answers, nothing for the lost-drive time after the last",
                   {{kNoAnswer},
                    {kBadAnswer, 600ms, {-600ms}},
                    {kNoAnswer, 600ms, {-900ms}},
                    {kNoAnswer},
                    {kNoAnswer},
                    {kNoAnswer}},
                   true,
                   LineFault::kSilent},
        HealthCase{"gone after late answers that fell far behind, nothing for the lost-drive time after the last",
                   Then(LateForGood(5), {{kNoAnswer}, {kNoAnswer}, {kNoAnswer}}), true, LineFault::kSilent},
        HealthCase{
            "the port failing", {{kPortError, 1ms}, {kPortError, 1ms}, {kPortError, 1ms}}, true, LineFault::kSilent},
        HealthCase{"garbled more often than late, quicker than the lost-drive time",
                   {{kBadCrc, 100ms}, {kBadAnswer, 600ms, {-600ms}}, {kBadCrc, 100ms}, {kBadCrc, 100ms}},
                   false,
                   LineFault::kGarbled},
        HealthCase{"garbled more often than late, for the lost-drive time",
                   {{kBadCrc}, {kBadAnswer, 600ms, {-600ms}}, {kBadCrc}, {kBadCrc}},
                   true,
                   LineFault::kGarbled},
        HealthCase{"garbled more often than late, then garbled for good",
                   {{kBadCrc}, {kBadAnswer, 600ms, {-600ms}}, {kBadCrc}, {kBadCrc}, {kBadCrc}},
                   true,
                   LineFault::kGarbled},
        HealthCase{"garbled answers, each behind a late one: heard, garbled",
                   {{kBadCrc, 100ms, {-300ms}}, {kBadCrc, 100ms, {-300ms}}, {kBadCrc, 100ms, {-300ms}}},
                   false,
                   LineFault::kGarbled},
        HealthCase{"garbled answers that may each be an earlier request's, after a late answer: garbled",
                   {{kBadAnswer, 600ms, {-600ms}},
                    {kBadCrc, 600ms, {kNotKnown}},
                    {kBadCrc, 600ms, {kNotKnown}},
                    {kBadCrc, 600ms, {kNotKnown}}},
                   false,
                   LineFault::kGarbled},
        HealthCase{"a late answer, then a garbled one, for the lost-drive time: the latest tells",
                   {{kNoAnswer}, {kNoAnswer, 600ms, {-900ms}}, {kBadCrc}},
                   true,
                   LineFault::kGarbled},
        HealthCase{"only answers to requests long before, for the late drive's lost time: far behind",
                   std::vector<Step>(kLateLostOperations, Step{kBadAnswer, 600ms, {-1h}}), true, LineFault::kLate},
        HealthCase{"an answer ends the failures", {{kNoAnswer}, {kNoAnswer}, {kOk}}, false, LineFault::kNone},
        HealthCase{"three commands sent once, each meeting nothing: three lost answers, no silent drive",
                   {{kNotConfirmed}, {kNotConfirmed}, {kNotConfirmed}},
                   false,
                   LineFault::kSilent},
        HealthCase{"commands sent once among silent operations: three of those lose it",
                   {{kNotConfirmed}, {kNoAnswer}, {kNotConfirmed}, {kNoAnswer}, {kNoAnswer}},
                   true,
                   LineFault::kSilent},
        HealthCase{"three answers, none the one asked for: the drive was heard",
                   {{kBadAnswer}, {kBadAnswer}, {kBadAnswer}},
                   false,
                   LineFault::kSilent},
        HealthCase{"silent operations with an answer between: not three in a row",
                   {{kNoAnswer}, {kNoAnswer}, {kOk, 20ms}, {kNoAnswer}},
                   false,
                   LineFault::kSilent},
        HealthCase{"silent operations, one answer in three, for the late drive's lost time",
                   Then(Repeated({{kNoAnswer}, {kNoAnswer}, {kOk, 20ms}}, kLateLostOperations / 2 - 1),
                        {{kNoAnswer}, {kNoAnswer}}),
                   true, LineFault::kSilent},
        HealthCase{"refusals are answers",
                   {{kBadCrc}, {kBadCrc}, {kIllegalAddress}, {kIllegalAddress}},
                   false,
                   LineFault::kNone},
        HealthCase{"another node's silence counts for it alone",
                   {{kNoAnswer, 600ms, {}, kOther},
                    {kNoAnswer, 600ms, {}, kOther},
                    {kNoAnswer, 600ms, {}, kOther},
                    {kNoAnswer}},
                   false,
                   LineFault::kSilent}),
    [](const ::testing::TestParamInfo<HealthCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// The late answer of a request to another node that comes in this node's
// operation counts for the node it answers: a silent drive after it is told
// silent, and the other, failing, is told late.
TEST(LineHealth, AnotherNodesLateAnswerCountsForThatNode) {
    Script script;
    script.Run({kNoAnswer, 600ms, {}, kOther});
    script.Run({kNoAnswer, 600ms, {}, kOther});
    // The other node's answer to its request of the second operation comes in the next.
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point began = script.At();
        script.Wait(600ms);
        script.Health().NoteOperation(kNode, kNoAnswer, began, script.At(),
                                      {{static_cast<BYTE>(kOther), began - 600ms, script.At()}});
    }
    EXPECT_EQ(LineFault::kSilent, script.Now().fault);
    EXPECT_TRUE(script.Now().lost);
    EXPECT_EQ(LineFault::kLate, script.Now(kOther).fault);
}

// New settings drop what a failing node's operations met, not its run: the
// late answer of its request that comes after them, in another node's
// operation, finds none of its operations kept and counts for it all the same.
TEST(LineHealth, AnotherNodesLateAnswerAfterNewSettingsCountsForThatNode) {
    Script script;
    script.Run({kNoAnswer, 600ms, {}, kOther});
    script.Health().SetLostTime(kLostTime);
    const Clock::time_point began = script.At();
    script.Wait(600ms);
    script.Health().NoteOperation(kNode, kNoAnswer, began, script.At(),
                                  {{static_cast<BYTE>(kOther), began - 600ms, script.At()}});
    EXPECT_EQ(1u, script.Health().NodeSilence(kOther, script.At()).failedOperations);
    EXPECT_FALSE(script.Now(kOther).lost);
    script.Run({kOk, 20ms, {}, kOther});
    EXPECT_EQ(LineFault::kNone, script.Now(kOther).fault);
}

// While a scan runs, nothing that fails counts; what a probe of a failing
// node meets still tells why it fails.
TEST(LineHealth, AScanCountsNoFailureButAddsToTheReason) {
    Script script;
    script.Run({kNoAnswer});
    script.Health().SetScanning(true);
    for (int i = 0; i < 4; ++i) script.Run({kNoAnswer});
    EXPECT_EQ(1u, script.Health().NodeSilence(kNode, script.At()).failedOperations);
    EXPECT_FALSE(script.Now().lost);
    script.Run({kBadAnswer, 600ms, {-300ms}});
    EXPECT_EQ(LineFault::kLate, script.Now().fault);
    script.Health().SetScanning(false);
    script.Run({kOk});
    EXPECT_EQ(LineFault::kNone, script.Now().fault);
}

// No drive comes to count as lost while a scan is under way (its settings,
// with their own lost time, are on the line); the node's first operation after
// the scan tells.
TEST(LineHealth, NoDriveIsFoundLostWhileAScanRuns) {
    Script script;
    const std::vector<Step> late = LateForGood(2 * kLateLostOperations);
    script.RunEach({late.begin(), late.begin() + 3});
    script.Health().SetScanning(true);
    script.RunEach({late.begin() + 3, late.end() - 1});
    EXPECT_FALSE(script.Now().lost);
    EXPECT_EQ(0, script.Told());
    script.Health().SetScanning(false);
    script.Run(late.back());
    EXPECT_TRUE(script.Now().lost);
    EXPECT_EQ(1, script.Told());
}

// A drive declared lost keeps what made it lost until an answer of its node.
TEST(LineHealth, ADriveDeclaredLostKeepsItsReasonUntilItAnswers) {
    Script script;
    script.RunEach({{kBadCrc}, {kBadCrc}, {kBadCrc}});
    script.Health().DeclareLost(kNode, script.At());
    EXPECT_TRUE(script.Health().IsDeclaredLost(kNode));
    script.Run({kNoAnswer});
    script.Run({kNoAnswer});
    EXPECT_EQ(LineFault::kGarbled, script.Now().fault);
    script.Run({kOk});
    EXPECT_FALSE(script.Health().IsDeclaredLost(kNode));
    EXPECT_EQ(LineFault::kNone, script.Now().fault);
}

// An answer after the drive counted as lost begins afresh: the drive is back,
// a new outage is told again. Declared lost after that answer (the handler
// only posts), it keeps the reason it was lost with.
TEST(LineHealth, AnAnswerAfterTheDriveCountedAsLostBeginsAfresh) {
    Script script;
    script.RunEach(LateForGood(kLateLostOperations));
    ASSERT_EQ(1, script.Told());
    script.Run({kOk, 20ms});
    EXPECT_FALSE(script.Now().lost);
    EXPECT_EQ(LineFault::kNone, script.Now().fault);
    script.Health().DeclareLost(kNode, script.At());
    EXPECT_EQ(LineFault::kLate, script.Now().fault);
    script.Health().ClearDeclared();
    script.RunEach({{kNoAnswer}, {kNoAnswer}});
    EXPECT_FALSE(script.Now().lost) << "what failed before the answer no longer counts";
    script.Run({kNoAnswer});
    EXPECT_TRUE(script.Now().lost);
    EXPECT_EQ(LineFault::kSilent, script.Now().fault);
    EXPECT_EQ(2, script.Told());
}

// New settings outside a scan begin the rule's time afresh: what failed with
// the ones before does not count. A scan's settings keep it.
TEST(LineHealth, NewSettingsBeginTheRulesTimeAfreshOutsideAScan) {
    const std::vector<Step> late = LateForGood(kLateLostOperations);
    for (const bool scanning : {false, true}) {
        SCOPED_TRACE(scanning ? "a scan's settings" : "new settings");
        Script script;
        script.RunEach({late.begin(), late.end() - 1});
        script.Health().SetScanning(scanning);
        script.Health().SetLostTime(kLostTime);
        script.Health().SetScanning(false);
        script.Run(late.back());
        EXPECT_EQ(scanning, script.Now().lost);
    }
}
