// The soak's bus faults: single faults at random, outages of the drive gone,
// its answers garbled or too late, runs of slow answers, and the searches for
// a second drive beside the document; and the checks of what the reconnection
// said of each outage and that no search opened one.
#include "SoakFixture.h"

namespace soak {

void Soak::InjectFaults(std::stop_token stop, unsigned seed, Clock::time_point end) {
    std::mt19937 random(seed);
    const auto pause = [&](Clock::duration length) {
        const Clock::time_point until = std::min<Clock::time_point>(Clock::now() + length, end);
        while (!stop.stop_requested() && Clock::now() < until) std::this_thread::sleep_for(10ms);
    };
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = true; }
    } done{m_faultsDone};
    Clock::time_point nextOutage = Clock::now() + std::chrono::seconds(5 + random() % 10);
    // An outage begins on a quiet line: single faults wait while one is
    // due, and it begins only once none is left queued for longer than the
    // program needs to count the drive lost, after the latest answer a slow
    // one delayed. A reconnection opened by a fault before it would come
    // inside the outage and tell that fault, not the outage's.
    const auto faultsQueued = [&] {
        for (const Kind kind : {Kind::NoAnswer, Kind::BadCrc, Kind::Exception, Kind::Slow})
            if (m_simulator.Faults().Holds(kRegisterAC, kind)) return true;
        return false;
    };
    std::optional<Clock::time_point> quietSince;
    while (!stop.stop_requested() && Clock::now() < end) {
        pause(std::chrono::milliseconds(200 + random() % 800));
        if (RequestSearch(random, end)) continue;
        const bool outageDue = Clock::now() >= nextOutage && Clock::now() + 10s + kNoticeSlack < end;
        if (!outageDue || faultsQueued()) quietSince.reset();
        else if (!quietSince) quietSince = Clock::now();
        if (quietSince && Clock::now() - *quietSince >= kNoticeAfter + kSlowestSingleAnswer && m_onlineAndIdle &&
            !m_searchWanted) {
            const auto length = std::chrono::milliseconds(2000 + random() % 8001);
            Outage outage{Clock::now(), {}};
            outage.kind = BeginOutage(random);
            pause(length);
            m_simulator.Faults().Clear(kRegisterAC);
            outage.end = Clock::now();
            pause(kNoticeSlack);
            const Clock::time_point limit = Clock::now() + kRecoveryLimit;
            while (!stop.stop_requested() && !m_onlineAndIdle && Clock::now() < limit)
                std::this_thread::sleep_for(10ms);
            outage.recovered = m_onlineAndIdle;
            m_record.AddOutage(outage);
            nextOutage = Clock::now() + std::chrono::seconds(8 + random() % 10);
            quietSince.reset();
            continue;
        }
        if (Clock::now() >= end) break;
        if (outageDue) continue;
        const unsigned kind = random() % 4;
        const auto delay = 100ms + std::chrono::milliseconds(random() % (kSlowestSingleAnswer - 99ms).count());
        // A slow answer, or run of them, comes only once the drive has
        // worked off the last one: runs queued back to back would leave
        // every answer late for as long as they add up to (for seconds
        // on end, each later than the one before as the requests of that
        // time wait behind each other), which on the line is the outage
        // of late answers, no burst.
        if (kind == 3 && m_simulator.Faults().Holds(kRegisterAC, Kind::Slow)) continue;
        // No answer in time: lost, garbled or later than the time-out.
        const bool unanswered = kind == 0 || kind == 1 || (kind == 3 && delay.count() > kTimeOutMs);
        m_record.AddFault({Clock::now(), kind, unanswered});
        switch (kind) {
        case 0: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::NoAnswer, .count = 1}); break;
        case 1: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::BadCrc, .count = 1}); break;
        case 2: {
            const std::uint8_t codes[] = {4, 6};   // drive failure, busy
            m_simulator.Faults().Add(kRegisterAC,
                                     {.kind = Kind::Exception, .count = 1, .exceptionCode = codes[random() % 2]});
            break;
        }
        default: AddSlowAnswers(random, delay); break;
        }
    }
}

unsigned Soak::BeginOutage(std::mt19937& random) {
    const unsigned kind = m_lastingFaults ? random() % 3 : 0;
    // The outage begins now: single faults still queued would come first
    // (a run of slow answers leaves the drive answering late for seconds),
    // and the drive would not do what the record says.
    m_simulator.Faults().Clear(kRegisterAC);
    switch (kind) {
    case 1: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::BadCrc, .count = CFaultInjector::kForever}); break;
    case 2: {
        const auto delay = std::chrono::milliseconds(800 + random() % 401);
        m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = delay});
        break;
    }
    default: m_simulator.Faults().Gone(kRegisterAC); break;
    }
    return kind;
}

bool Soak::RequestSearch(std::mt19937& random, Clock::time_point end) {
    const Clock::time_point now = Clock::now();
    if (!m_searches || m_searchWanted || !m_onlineAndIdle || now < m_nextSearch || now + 20s + kNoticeSlack >= end)
        return false;
    m_nextSearch = now + std::chrono::seconds(20 + random() % 16);
    m_searchWanted = true;
    return true;
}

bool Soak::SearchIfWanted() {
    if (!m_searchWanted) return false;
    const Clock::time_point began = Clock::now();
    ScanNodes(kFirstEmptyNode, kFirstEmptyNode + kEmptyNodes - 1);
    Frame().RouteCommand(Cmd::FileNew);
    guitest::ProcessEvents();
    ScanNodes(kRegisterAC, kRegisterAC);
    m_searchTimes.push_back({began, Clock::now()});
    m_searchWanted = false;
    return true;
}

void Soak::CheckOutageReasons(const ProgramWatch& watch, Clock::time_point start) {
    const pvn::comm::LineFault faults[] = {pvn::comm::LineFault::kSilent, pvn::comm::LineFault::kGarbled,
                                           pvn::comm::LineFault::kLate};
    const char* names[] = {"the drive gone", "every answer garbled", "every answer late"};
    int count[3] = {}, noticed[3] = {}, told[3] = {};
    for (const Outage& outage : m_record.Outages()) {
        const unsigned kind = outage.kind < 3 ? outage.kind : 0;
        ++count[kind];
        for (std::size_t i = 0; i < watch.reconnections.size(); ++i) {
            const Clock::time_point at = watch.reconnections[i];
            if (at < outage.start || at > outage.end + kNoticeSlack) continue;
            ++noticed[kind];
            // What came right before the outage (a late or garbled answer, late
            // answers of before still coming) answers requests from before it
            // and tells nothing about it.
            if (watch.reasons[i] == faults[kind]) {
                ++told[kind];
            } else {
                const std::string said = CDriveReconnection::ReasonText(watch.reasons[i]).ToUtf8();
                ADD_FAILURE() << names[kind] << " at " << Seconds(outage.start - start) << " s: the window said \""
                              << said << "\"";
                std::printf("soak heavy: outage with %s at %.1f s told \"%s\"; faults before it:", names[kind],
                            Seconds(outage.start - start), said.c_str());
                m_record.PrintFaultsBefore(outage.start, start);
            }
            break;
        }
    }
    for (unsigned kind = 0; kind < 3; ++kind)
        std::printf(
            "soak heavy: outages with %s: %d, reconnection opened for %d, its window telling why "
            "(\"%s\") for %d\n",
            names[kind], count[kind], noticed[kind], CDriveReconnection::ReasonText(faults[kind]).ToUtf8().c_str(),
            told[kind]);
}

void Soak::CheckSearches(const ProgramWatch& watch, Clock::time_point start) {
    int openedBySearch = 0;
    Clock::duration searching{};
    for (const auto& [began, ended] : m_searchTimes) searching += ended - began;
    for (Clock::time_point at : watch.reconnections) {
        // Single faults close together find the drive lost whether a search runs or not.
        if (m_record.InAnOutage(at) || m_record.AfterAFaultBurst(at)) continue;
        for (const auto& [began, ended] : m_searchTimes)
            if (at >= began && at <= ended + kNoticeSlack) {
                ++openedBySearch;
                std::printf("soak heavy: a reconnection opened at %.1f s during a search\n", Seconds(at - start));
                break;
            }
    }
    EXPECT_EQ(openedBySearch, 0) << "reconnections opened by a search";
    std::printf(
        "soak heavy: searches of %d empty nodes beside the online document %zu (%.1f s each on "
        "average); reconnections opened by a search %d\n",
        kEmptyNodes, m_searchTimes.size(),
        m_searchTimes.empty() ? 0.0 : Seconds(searching) / static_cast<double>(m_searchTimes.size()), openedBySearch);
}

void Soak::AddSlowAnswers(std::mt19937& random, std::chrono::milliseconds delay) {
    if (!m_lateRuns) {
        m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .count = 1, .delay = delay});
        return;
    }
    const unsigned run = 1 + random() % 3;
    std::chrono::milliseconds behind{0};
    for (unsigned answer = 0; answer < run; ++answer) {
        const auto late = std::chrono::milliseconds(400 + random() % 601);
        m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .count = 1, .delay = late});
        behind += late;
    }
    ++m_lateRunsInjected;
    const Clock::time_point now = Clock::now();
    for (auto at = std::chrono::milliseconds(kTimeOutMs); at < behind; at += std::chrono::milliseconds(kTimeOutMs))
        m_record.AddFault({now + at, 3, true});
}

}   // namespace soak
