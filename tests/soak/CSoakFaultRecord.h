#pragma once
// What the soak did to the line: the single faults it injected and the outages
// (the drive gone for a while). Tells whether a moment of the program's (a
// reconnection opening, a monitor run ending) lies in an outage or after a burst
// of unanswered requests, and checks the reconnections against the outages.
// The fault thread records while the user-interface thread reads.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

class CSoakFaultRecord {
public:
    using Clock = std::chrono::steady_clock;
    struct Outage {
        Clock::time_point start, end;
        bool recovered = false;   // the document online again, no reconnection running
        unsigned kind = 0;        // 0 the drive gone, 1 every answer garbled, 2 every answer late
    };
    // A single fault: 0 no answer, 1 bad CRC, 2 exception, 3 slow.
    struct Fault {
        Clock::time_point at;
        unsigned kind;
        bool unanswered;
    };
    // What the program did about the outages: reconnections that opened within
    // an outage (or just after it), and those that opened without one.
    struct OutageFigures {
        int noticed = 0, longEnough = 0, recovered = 0, spurious = 0, afterBurst = 0;
        int afterLateAnswers = 0;   // of those after a burst: one of slow answers alone
    };

    // Room for the faults (and the outages they leave time for) up front, its
    // memory written once: the record neither moves about nor grows in the
    // memory the soak measures.
    void Reserve(std::size_t faults);
    void AddFault(const Fault& fault);
    void AddOutage(const Outage& outage);
    std::size_t OutageCount();
    std::vector<Outage> Outages();

    // The moment lies in an outage or just after it (the drive found lost late).
    bool InAnOutage(Clock::time_point at);
    // Single faults came so close that the line was silent as in a short
    // outage: at least three requests without an answer in time within the
    // time the program needs to see the drive lost (three operations in a row
    // unanswered). The program may rightly find the drive lost then. An
    // exception answer after an unanswered request counts among them: it fits
    // the earlier request as well, so the master cannot take it as its own.
    // Slow answers count within the time the program needs to see a drive
    // that answers late lost: a run of them leaves the drive late for their
    // sum.
    bool AfterAFaultBurst(Clock::time_point at);
    // The requests without an answer in time within the time the program needs
    // to see a drive that answers late lost were all answered late (slow
    // answers alone, no lost or garbled answer among them): a burst of late
    // answers, followed by answers in time, which is no outage.
    bool AfterLateAnswersAlone(Clock::time_point at);
    // Every outage recovered, every one long enough noticed (every answer late:
    // for longer than a burst of late answers), no reconnection without an
    // outage; those after a burst are counted apart, and none after a burst of
    // late answers alone.
    OutageFigures CheckOutages(const std::vector<Clock::time_point>& reconnections, Clock::time_point start);
    // The faults of the five seconds before the moment, to the output.
    void PrintFaultsBefore(Clock::time_point at, Clock::time_point start);

private:
    std::mutex m_lock;
    std::vector<Fault> m_faults;
    std::vector<Outage> m_outages;
};
