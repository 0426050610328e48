/*
 * Keeps the injected faults and outages under one lock and sorts the program's reconnections by
 * them. CheckOutages first matches each outage with the reconnections, then takes each
 * reconnection outside an outage and asks AfterAFaultBurst and AfterLateAnswersAlone what led to
 * it. Its expectations fail the running test directly, while the returned figures serve for
 * reporting.
 */
#include "CSoakFaultRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "SoakSupport.h"

using namespace soak;

void CSoakFaultRecord::Reserve(std::size_t faults) {
    std::lock_guard lock(m_lock);
    TouchedRoom(m_faults, faults);
    // An outage and the pause after it take 10 s at least: fifty faults' time.
    TouchedRoom(m_outages, faults / 50 + 1);
}

void CSoakFaultRecord::AddFault(const Fault& fault) {
    std::lock_guard lock(m_lock);
    m_faults.push_back(fault);
}

void CSoakFaultRecord::AddOutage(const Outage& outage) {
    std::lock_guard lock(m_lock);
    m_outages.push_back(outage);
}

std::size_t CSoakFaultRecord::OutageCount() {
    std::lock_guard lock(m_lock);
    return m_outages.size();
}

std::vector<CSoakFaultRecord::Outage> CSoakFaultRecord::Outages() {
    std::lock_guard lock(m_lock);
    return m_outages;
}

// Both ends count as inside, and the slack extends only the end: a moment just before the start is
// outside.
bool CSoakFaultRecord::InAnOutage(Clock::time_point at) {
    std::lock_guard lock(m_lock);
    return std::any_of(m_outages.begin(), m_outages.end(), [&](const Outage& outage) {
        return at >= outage.start && at <= outage.end + kNoticeSlack;
    });
}

// Copies the faults that still matter at the moment, puts them in time order and counts those that
// left a request without an answer in time. Three are enough.
bool CSoakFaultRecord::AfterAFaultBurst(Clock::time_point at) {
    constexpr unsigned kException = 2;
    constexpr unsigned kSlow = 3;
    std::vector<Fault> window;
    {
        std::lock_guard lock(m_lock);
        std::copy_if(m_faults.begin(), m_faults.end(), std::back_inserter(window), [&](const Fault& fault) {
            // A fault may be recorded with a time still to come, as the later time-outs of a slow
            // run are. The first test keeps those out; their negative age would pass the second.
            return fault.at <= at && at - fault.at <= (fault.kind == kSlow ? kNoticeLateAfter : kNoticeAfter);
        });
    }
    // Faults are stored in the order they were added, which need not be the order of their times,
    // and the exception rule below depends on what came earlier.
    std::sort(window.begin(), window.end(), [](const Fault& a, const Fault& b) { return a.at < b.at; });
    int withoutAnAnswerInTime = 0;
    bool unansweredBefore = false;
    for (const Fault& fault : window) {
        // No answer, exception, bad CRC counts three and is a burst. Exception, no answer, bad CRC
        // counts two, because nothing was unanswered before the exception.
        if (fault.unanswered || (fault.kind == kException && unansweredBefore)) ++withoutAnAnswerInTime;
        unansweredBefore = unansweredBefore || fault.unanswered;
    }
    return withoutAnAnswerInTime >= 3;
}

bool CSoakFaultRecord::AfterLateAnswersAlone(Clock::time_point at) {
    constexpr unsigned kSlow = 3;
    std::lock_guard lock(m_lock);
    // The program weighs a mix of faults (lost, garbled and late answers) as a
    // whole over the late drive's time: any other fault in that time makes the
    // series a mix, however long before the moment it came.
    bool late = false;
    for (const Fault& fault : m_faults) {
        // Exceptions recorded as answered are skipped here, so one among slow answers does not
        // make the series a mix. With no unanswered fault in the window the result is false.
        if (fault.at > at || at - fault.at > kNoticeLateAfter || !fault.unanswered) continue;
        if (fault.kind != kSlow) return false;
        late = true;
    }
    return late;
}

CSoakFaultRecord::OutageFigures CSoakFaultRecord::CheckOutages(const std::vector<Clock::time_point>& reconnections,
                                                               Clock::time_point start) {
    OutageFigures figures;
    std::vector<Outage> outages;
    {
        // Works on a copy because InAnOutage, AfterAFaultBurst and PrintFaultsBefore take the same
        // lock below, and a std::mutex must not be locked twice by one thread.
        std::lock_guard lock(m_lock);
        outages = m_outages;
    }
    for (const Outage& outage : outages) {
        const bool opened = std::any_of(reconnections.begin(), reconnections.end(), [&](Clock::time_point at) {
            return at >= outage.start && at <= outage.end + kNoticeSlack;
        });
        figures.noticed += opened ? 1 : 0;
        EXPECT_TRUE(outage.recovered) << "outage at " << Seconds(outage.start - start) << " s";
        figures.recovered += outage.recovered ? 1 : 0;
        constexpr unsigned kLateKind = 2;
        // A short outage may pass unnoticed, so only a longer one must have opened a reconnection.
        // If a short one did open one, it is still counted as noticed above.
        if (outage.end - outage.start <= (outage.kind == kLateKind ? kNoticeLateAfter : kNoticeAfter)) continue;
        ++figures.longEnough;
        EXPECT_TRUE(opened) << "outage of " << Seconds(outage.end - outage.start) << " s at "
                            << Seconds(outage.start - start) << " s opened no reconnection";
    }
    for (Clock::time_point at : reconnections) {
        if (InAnOutage(at)) continue;
        const bool burst = AfterAFaultBurst(at);
        // Asked only for a burst, so afterLateAnswers is a part of afterBurst and never overlaps
        // spurious.
        const bool lateAlone = burst && AfterLateAnswersAlone(at);
        ++(burst ? figures.afterBurst : figures.spurious);
        figures.afterLateAnswers += lateAlone ? 1 : 0;
        std::printf("soak: reconnection %s at %.1f s; faults before it:",
                    lateAlone ? "after a burst of late answers alone"
                    : burst   ? "after a burst of unanswered requests"
                              : "without an outage",
                    Seconds(at - start));
        PrintFaultsBefore(at, start);
    }
    EXPECT_EQ(figures.spurious, 0) << "reconnections without an outage";
    EXPECT_EQ(figures.afterLateAnswers, 0) << "reconnections after a burst of late answers, which is no outage";
    return figures;
}

// The kind indexes kFaultNames unchecked, so a recorded fault must have a kind that table covers.
// The closing newline also ends the line CheckOutages began, even when no fault is listed.
void CSoakFaultRecord::PrintFaultsBefore(Clock::time_point at, Clock::time_point start) {
    std::lock_guard lock(m_lock);
    for (const Fault& fault : m_faults)
        if (fault.at <= at && at - fault.at < std::chrono::seconds(5))
            std::printf(" %s at %.1f s", kFaultNames[fault.kind], Seconds(fault.at - start));
    std::printf("\n");
}
