// The soak's judgement of a reconnection that opened outside an outage: after
// a burst of faults the program may rightly find the drive lost, after a burst
// of late answers alone never. A series that mixes lost, garbled and late
// answers is weighed as the program weighs it: as a whole over the late
// drive's time.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "CSoakFaultRecord.h"
#include "SoakSupport.h"

using namespace std::chrono_literals;
using Clock = CSoakFaultRecord::Clock;

namespace {
constexpr unsigned kNoAnswer = 0, kBadCrc = 1, kException = 2, kSlow = 3;

// A fault that long before the reconnection.
struct Before {
    Clock::duration ago;
    unsigned kind;
    bool unanswered = true;
};

// Two runs of slow answers, each past the time-out: 4.4-3.5 s and 0.8-0.2 s
// before the reconnection.
std::vector<Before> TwoLateRuns() {
    return {{4400ms, kSlow}, {4100ms, kSlow}, {3800ms, kSlow}, {3500ms, kSlow},
            {800ms, kSlow},  {500ms, kSlow},  {200ms, kSlow}};
}

std::vector<Before> With(std::vector<Before> faults, const std::vector<Before>& more) {
    faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}
}   // namespace

struct ClassifyCase {
    const char* name;
    std::vector<Before> faults;
    bool afterLateAnswersAlone;
};
void PrintTo(const ClassifyCase& test, std::ostream* out) { *out << test.name; }

class SoakFaultClassifier : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(SoakFaultClassifier, ABurstIsLateAloneOnlyWithoutAnotherFaultInTheLateDrivesTime) {
    const ClassifyCase& test = GetParam();
    const Clock::time_point reconnection = Clock::time_point{} + 1h;
    CSoakFaultRecord record;
    record.Reserve(test.faults.size());
    for (const Before& fault : test.faults) record.AddFault({reconnection - fault.ago, fault.kind, fault.unanswered});
    EXPECT_TRUE(record.AfterAFaultBurst(reconnection));
    EXPECT_EQ(test.afterLateAnswersAlone, record.AfterLateAnswersAlone(reconnection));
}

INSTANTIATE_TEST_SUITE_P(
    Series, SoakFaultClassifier,
    ::testing::Values(
        ClassifyCase{"slow answers alone", TwoLateRuns(), true},
        ClassifyCase{"a lost request among the latest slow answers", With(TwoLateRuns(), {{600ms, kNoAnswer}}), false},
        ClassifyCase{"a lost request and garbled answers before the latest run, an exception between",
                     With(TwoLateRuns(),
                          {{4900ms, kNoAnswer}, {3900ms, kBadCrc}, {3200ms, kBadCrc}, {1100ms, kException, false}}),
                     false},
        ClassifyCase{"a garbled answer longer ago than the late drive's time",
                     With(TwoLateRuns(), {{soak::kNoticeLateAfter + 500ms, kBadCrc}}), true}),
    [](const ::testing::TestParamInfo<ClassifyCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });
