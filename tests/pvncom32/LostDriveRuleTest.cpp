// The lost-drive rule over whole runs of a line, in virtual time: a bus reads
// one node back to back, each read with every attempt waiting the time-out, and
// the drive answers each request in time, late, garbled or not at all, in the
// order the requests came. What the bus tells the line's health of each
// operation (its status and the late frames it met) goes to CLineHealth on the
// test's clock. Each case runs over many seeds from the moment its fault
// begins: a drive that fails for good, whatever the mix of its faults, is lost
// within its bound and told by the fault that dominated; bursts of late answers
// followed by answers in time, and failures on no more than half of the
// operations, never lose it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CLineHealth.h"
#include "CommStatus.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Clock = CLineHealth::Clock;

namespace {
constexpr std::size_t kNode = 7;
constexpr int kSeeds = 64;

struct Settings {
    int attempts;
    Clock::duration timeOut;
    Clock::duration wire;      // a request or an answer on the wire
    Clock::duration every{};   // a read begins this long after the one before, or when it ended
};
// Reads as a browser refreshing and a status reading ask them: one every 50 ms
// (at 9600 baud, 100 ms), or back to back while they fail.
constexpr Settings k9600{4, 750ms, 16ms, 100ms};   // 9600 baud, 750 ms x 4
constexpr Settings kSoak{2, 300ms, 2ms, 50ms};     // 115200 baud, 300 ms x 2: the soak's
constexpr Settings kOneTry{1, 300ms, 2ms, 50ms};   // 115200 baud, 300 ms x 1
constexpr Settings kSoakEverySecond{2, 300ms, 2ms, 1s};
constexpr Settings kSoakEveryTwoSeconds{2, 300ms, 2ms, 2s};

// The lost-drive time the bus gives CLineHealth, and the longest from the end
// of one failed read to the end of the next.
Clock::duration LostTime(const Settings& s) { return CLineHealth::kLostAfterOperations * s.attempts * s.timeOut; }
Clock::duration ReadToRead(const Settings& s) { return std::max(s.attempts * (s.timeOut + s.wire), s.every); }

// What the drive does with one request: answers it `after` its request came
// (in time or late), garbles its answer, or answers nothing.
struct Reply {
    enum Kind { kAnswer, kGarbled, kNone } kind = kAnswer;
    Clock::duration after = 10ms;
};
// A request since the fault began: of which read, and which request (both
// counted from 0).
struct Request {
    int read, n;
    Clock::duration at{};   // sent, from the fault's beginning
};
using Drive = std::function<Reply(Request request, std::mt19937& random)>;
// How a drive behind orders its answers: each its time after its request, none
// before the one before it (a gateway that delays them); or each its time after
// it got to the request, once the answer before went out (a drive that works
// its requests in turn and falls behind by their sum).
enum class Order { kDelayed, kInTurn };

Clock::duration Between(std::mt19937& random, int fromMs, int toMs) {
    return std::chrono::milliseconds(fromMs + static_cast<int>(random() % static_cast<unsigned>(toMs - fromMs + 1)));
}

// The line and the drive, in virtual time, fed to the line's health.
class Line {
public:
    Line(const Settings& settings, Order order, Drive drive, unsigned seed)
        : m_settings(settings), m_order(order), m_drive(std::move(drive)), m_random(seed), m_health([](WORD node) {
              return std::size_t{node};
          }) {
        m_health.SetLostTime(LostTime(settings));
        m_health.SetLostHandler(
            this, static_cast<WORD>(kNode), [this] { m_told = m_told ? m_told : m_now; }, m_now);
    }
    ~Line() { m_health.ClearLostHandler(this); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Reads in time until the fault begins with the next request.
    void Begin(int reads) {
        for (int i = 0; i < reads; ++i) Read();
        m_faultFrom = {m_reads, m_requests};
        m_faultBegan = std::max(m_now, m_lastBegan + m_settings.every);   // when the next read begins
    }
    // One read: every attempt until one is answered.
    void Read() {
        m_now = std::max(m_now, m_lastBegan + m_settings.every);
        m_lastBegan = m_now;
        const Clock::time_point began = m_now;
        std::vector<CLineHealth::LateFrame> late;
        bool garbled = false;
        const int first = m_requests;
        WORD status = kNoAnswer;
        for (int attempt = 0; attempt < m_settings.attempts && status != kOk; ++attempt) {
            Send(m_reads);
            const Clock::time_point timeOut = m_now + m_settings.timeOut;
            bool attemptGarbled = false;
            while (!m_pending.empty() && m_pending.front().came <= timeOut && !attemptGarbled && status != kOk) {
                const Pending frame = m_pending.front();
                m_pending.pop_front();
                m_now = std::max(m_now, frame.came);
                if (frame.garbled) {
                    // A corrupted frame ends the attempt: whose it was cannot be told.
                    attemptGarbled = garbled = true;
                    m_now += m_settings.wire;
                } else if (frame.request >= first) {
                    status = kOk;   // this read's, of this attempt or an earlier one
                    m_now += m_settings.wire;
                } else {
                    late.push_back({static_cast<BYTE>(kNode), frame.sent, frame.came});
                }
            }
            if (status != kOk && !attemptGarbled) m_now = timeOut;
        }
        if (status != kOk) status = garbled ? kBadCrc : late.empty() ? kNoAnswer : kBadAnswer;
        if (status == kOk) ++m_answered;
        m_health.NoteOperation(kNode, status, began, m_now, late);
        ++m_reads;
    }

    std::optional<Clock::duration> ToldAfter() const {
        return m_told ? std::optional<Clock::duration>(*m_told - m_faultBegan) : std::nullopt;
    }
    Clock::duration Lasted() const { return m_now - m_faultBegan; }
    LineFault Fault() const { return m_health.Fault(kNode, m_now); }
    bool Lost() const { return m_health.IsLost(kNode, m_now); }
    int Answered() const { return m_answered; }
    int Reads() const { return m_reads; }

private:
    struct Pending {
        int request;
        Clock::time_point sent, came;
        bool garbled;
    };

    void Send(int read) {
        const int n = m_requests++;
        m_now += m_settings.wire;
        const Clock::time_point sent = m_now;
        const Reply reply = m_faultFrom.read < 0
                                ? Reply{}
                                : m_drive({read - m_faultFrom.read, n - m_faultFrom.n, sent - m_faultBegan}, m_random);
        if (reply.kind == Reply::kNone) return;
        const Clock::time_point came = m_order == Order::kInTurn ? std::max(sent, m_lastCame) + reply.after
                                                                 : std::max(sent + reply.after, m_lastCame);
        m_lastCame = came;
        m_pending.push_back({n, sent, came, reply.kind == Reply::kGarbled});
    }

    const Settings m_settings;
    const Order m_order;
    const Drive m_drive;
    std::mt19937 m_random;
    CLineHealth m_health;
    Clock::time_point m_now = Clock::time_point{} + 1h;
    Clock::time_point m_lastCame{};
    Clock::time_point m_lastBegan{};
    Clock::time_point m_faultBegan{};
    std::optional<Clock::time_point> m_told;
    std::deque<Pending> m_pending;
    Request m_faultFrom{-1, -1};
    int m_requests = 0, m_answered = 0, m_reads = 0;
};

Drive LateBy(int fromMs, int toMs) {
    return [=](Request, std::mt19937& random) { return Reply{Reply::kAnswer, Between(random, fromMs, toMs)}; };
}

// The first `count` requests answered late, the rest in time.
Drive BurstOf(int count, int fromMs, int toMs) {
    return [=](Request request, std::mt19937& random) {
        return request.n < count ? Reply{Reply::kAnswer, Between(random, fromMs, toMs)} : Reply{};
    };
}

// A burst of `count` requests answered late every `every`, the others in time.
Drive BurstsEvery(int count, Clock::duration every) {
    struct State {
        Clock::duration next{};
        int left = 0;
    };
    auto state = std::make_shared<State>();
    return [=](Request request, std::mt19937& random) {
        if (request.n == 0) *state = State{};   // a run of its own
        if (request.at >= state->next) {
            state->next += every;
            state->left = count;
        }
        if (state->left == 0) return Reply{};
        --state->left;
        return Reply{Reply::kAnswer, Between(random, 700, 1000)};
    };
}

// Requests answered after a pattern, one letter a request, over and over:
// l late (800-1200 ms), g garbled, n none.
Drive Requests(std::string pattern) {
    return [=](Request request, std::mt19937& random) {
        switch (pattern[static_cast<std::size_t>(request.n) % pattern.size()]) {
        case 'g': return Reply{Reply::kGarbled, 10ms};
        case 'n': return Reply{Reply::kNone, 0ms};
        default: return Reply{Reply::kAnswer, Between(random, 800, 1200)};
        }
    };
}

// Reads answered after a pattern, one letter a read, over and over:
// i in time, l late (by `late`), g garbled, n none.
Drive Pattern(std::string pattern, Clock::duration late = 1000ms) {
    return [=](Request request, std::mt19937&) {
        switch (pattern[static_cast<std::size_t>(request.read) % pattern.size()]) {
        case 'l': return Reply{Reply::kAnswer, late};
        case 'g': return Reply{Reply::kGarbled, 10ms};
        case 'n': return Reply{Reply::kNone, 0ms};
        default: return Reply{};
        }
    };
}
}   // namespace

// How many of the drive's reads fail: every one (after the fault began), or
// most, some answered in time.
enum class Share { kEvery, kMost };

struct RuleCase {
    const char* name;
    Settings settings;
    Order order;
    Drive drive;
    std::optional<LineFault> lostWith;   // none: never lost
    Share share = Share::kEvery;
};

class LostDriveRule : public ::testing::TestWithParam<RuleCase> {};

// Over kSeeds seeds, from the fault's beginning: a drive whose reads all fail
// is lost within the rule's time for its reason (three reads when silent, the
// lost-drive time when garbled, kLateLostTimes times that else) and the read
// under way, so within LostBound; one whose reads mostly fail within three times
// LostBound (its failures take longer to outnumber its answers); told once,
// with the reason that dominated. One that is not lost is never, in a run of
// five times LostBound. The times go to the output.
TEST_P(LostDriveRule, TheDriveIsLostWithinItsBoundOrNever) {
    const RuleCase& test = GetParam();
    const Clock::duration bound = CLineHealth::LostBound(LostTime(test.settings), ReadToRead(test.settings));
    // Three failed reads for a silent drive, the lost-drive time for a
    // garbling one, kLateLostTimes times that for one late or answering now and
    // then; and the read under way.
    const Clock::duration lostTime = LostTime(test.settings), read = ReadToRead(test.settings);
    Clock::duration within = CLineHealth::kLateLostTimes * lostTime + read;
    if (test.share == Share::kMost) within = 3 * bound;
    else if (test.lostWith == LineFault::kSilent) within = std::max(lostTime, CLineHealth::kLostAfterOperations * read);
    else if (test.lostWith == LineFault::kGarbled) within = lostTime + read;
    const Clock::duration runFor = test.lostWith ? within + bound : 5 * bound;
    Clock::duration fastest = Clock::duration::max(), slowest{};
    int answeredReads = 0, reads = 0, lost = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Line line(test.settings, test.order, test.drive, seed);
        line.Begin(5);
        while (!line.ToldAfter() && line.Lasted() < runFor) line.Read();
        answeredReads += line.Answered() - 5;
        reads += line.Reads() - 5;
        if (!line.ToldAfter()) continue;
        ++lost;
        fastest = std::min(fastest, *line.ToldAfter());
        slowest = std::max(slowest, *line.ToldAfter());
        if (!test.lostWith) continue;
        EXPECT_TRUE(line.Lost());
        EXPECT_EQ(*test.lostWith, line.Fault());
        EXPECT_LE(*line.ToldAfter(), within);
    }
    EXPECT_LE(within, test.share == Share::kEvery ? bound : 3 * bound);
    EXPECT_EQ(test.lostWith ? kSeeds : 0, lost) << "runs lost";
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    if (lost > 0)
        std::printf("%-75s lost after %5.1f-%5.1f s (within %5.1f s) in %d of %d runs, %d of %d reads answered\n",
                    test.name, seconds(fastest), seconds(slowest), seconds(within), lost, kSeeds, answeredReads, reads);
    else
        std::printf("%-75s not lost in %5.1f s, %d of %d reads answered\n", test.name, seconds(runFor), answeredReads,
                    reads);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LostDriveRule,
    ::testing::Values(
        RuleCase{"every answer past all attempts, 3.1-4.0 s late (9600, 750 ms x 4)", k9600, Order::kDelayed,
                 LateBy(3100, 4000), LineFault::kLate},
        RuleCase{"every answer past all attempts, 650-1000 ms late (300 ms x 2)", kSoak, Order::kDelayed,
                 LateBy(650, 1000), LineFault::kLate},
        RuleCase{"every answer 1 s late, in turn: further behind (300 ms x 2)", kSoak, Order::kInTurn,
                 LateBy(1000, 1000), LineFault::kLate},
        RuleCase{"every answer 1 s late, a read every 2 s (300 ms x 2)", kSoakEveryTwoSeconds, Order::kDelayed,
                 LateBy(1000, 1000), LineFault::kLate},
        RuleCase{"every answer 250-450 ms late: around the time-out (300 ms x 1)", kOneTry, Order::kDelayed,
                 LateBy(250, 450), LineFault::kLate, Share::kMost},
        RuleCase{"every answer 550-750 ms late: around the read's time (300 ms x 2)", kSoak, Order::kDelayed,
                 LateBy(550, 750), LineFault::kLate, Share::kMost},
        RuleCase{"two garbled, one late, repeating (300 ms x 2)", kSoak, Order::kDelayed, Pattern("ggl"),
                 LineFault::kGarbled},
        RuleCase{"two late (600 ms), one garbled, repeating (300 ms x 1)", kOneTry, Order::kDelayed,
                 Pattern("llg", 600ms), LineFault::kLate},
        RuleCase{"in ten requests seven answered late, two not at all, one garbled (300 ms x 2)", kSoak,
                 Order::kDelayed, Requests("llnlllglnl"), LineFault::kLate},
        RuleCase{"in five requests three garbled, two answered late (300 ms x 2)", kSoak, Order::kDelayed,
                 Requests("glglg"), LineFault::kGarbled},
        RuleCase{"one read in ten answered in time, the others 1 s late (300 ms x 2)", kSoak, Order::kDelayed,
                 Pattern("i" + std::string(9, 'l')), LineFault::kLate, Share::kMost},
        RuleCase{"one read in ten answered in time, the others 4 s late (9600, 750 ms x 4)", k9600, Order::kDelayed,
                 Pattern("i" + std::string(9, 'l'), 4000ms), LineFault::kLate, Share::kMost},
        RuleCase{"reads unanswered and late taking turns (300 ms x 2)", kSoak, Order::kDelayed, Pattern("nl"),
                 LineFault::kLate},
        RuleCase{"one read in three answered in time, the others not at all (300 ms x 1)", kOneTry, Order::kDelayed,
                 Pattern("inn"), LineFault::kSilent, Share::kMost},
        RuleCase{"silent (300 ms x 2)", kSoak, Order::kDelayed, Pattern("n"), LineFault::kSilent},
        RuleCase{"silent (9600, 750 ms x 4)", k9600, Order::kDelayed, Pattern("n"), LineFault::kSilent},
        RuleCase{"silent, a read every 2 s (300 ms x 2)", kSoakEveryTwoSeconds, Order::kDelayed, Pattern("n"),
                 LineFault::kSilent},
        RuleCase{"garbled (300 ms x 2)", kSoak, Order::kDelayed, Pattern("g"), LineFault::kGarbled},
        RuleCase{"a burst of 3 late answers, then answers in time (300 ms x 2)", kSoak, Order::kDelayed,
                 BurstOf(3, 700, 1000), std::nullopt},
        RuleCase{"a burst of 3 late answers in turn, then answers in time (300 ms x 2)", kSoak, Order::kInTurn,
                 BurstOf(3, 700, 1000), std::nullopt},
        RuleCase{"a burst of 10 late answers, then answers in time (300 ms x 2)", kSoak, Order::kDelayed,
                 BurstOf(10, 700, 1000), std::nullopt},
        RuleCase{"a burst of 20 late answers, then answers in time (300 ms x 2)", kSoak, Order::kDelayed,
                 BurstOf(20, 700, 1000), std::nullopt},
        RuleCase{"a burst of 20 late answers, then answers in time (9600, 750 ms x 4)", k9600, Order::kDelayed,
                 BurstOf(20, 3100, 4000), std::nullopt},
        RuleCase{"a burst of 10 late answers every 10 s (300 ms x 2)", kSoak, Order::kDelayed, BurstsEvery(10, 10s),
                 std::nullopt},
        RuleCase{"a burst of 10 late answers every 30 s, a read every second (300 ms x 2)", kSoakEverySecond,
                 Order::kDelayed, BurstsEvery(10, 30s), std::nullopt},
        RuleCase{"one read in three 400 ms late (300 ms x 1)", kOneTry, Order::kDelayed, Pattern("iil", 400ms),
                 std::nullopt},
        RuleCase{"every other read unanswered (300 ms x 1)", kOneTry, Order::kDelayed, Pattern("in"), std::nullopt},
        RuleCase{"every other read garbled (300 ms x 2)", kSoak, Order::kDelayed, Pattern("ig"), std::nullopt}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });
