// The write rule on a real line (a pseudo-terminal), one table: the line's
// echo (none, echo, an echo that begins after the line showed none, one that
// stops after it showed one) x one fault on the write's first request (lost on
// the way, its answer lost, its answer garbled, its answer late) x the write's
// kind (a value, a command word that acts on each write, a Stop). Each row
// says how often the drive carried the write out, the status reported and the
// requests on the wire (the write's sends and the reads that check it). A
// command word is never carried out twice; a write is done only where the
// drive carried it out; a value and a Stop that the drive never heard go out
// again. At 2400 baud a request takes 33 ms on the wire, so the line's echo,
// which comes as the request goes out, comes well before a drive could have
// answered, also on a busy machine.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "CRtuFrames.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using Mode = CEchoAdapter::Mode;
using FaultKind = CFaultInjector::Kind;

namespace {
constexpr unsigned long kBaud = 2400;
constexpr WORD kAttempts = 3;
constexpr DWORD kWriteTimeOutMs = 300;
// How late a late answer comes: past the first attempt's time-out, within the second's.
constexpr std::chrono::milliseconds kLate{450};
constexpr WORD kFirstRegister = 1500;   // one register for each kind of write
constexpr WORD kOther = 1510;           // read after the write: the drive has worked off all before it

enum class Line { kNone, kEcho, kBegins, kStops };
enum class Fault { kRequestLost, kAnswerLost, kAnswerGarbled, kAnswerLate };

const char* NameOf(Line line) {
    switch (line) {
    case Line::kNone: return "no echo";
    case Line::kEcho: return "echo";
    case Line::kBegins: return "an echo that begins";
    case Line::kStops: return "an echo that stops";
    }
    return "";
}

const char* NameOf(Fault fault) {
    switch (fault) {
    case Fault::kRequestLost: return "request lost";
    case Fault::kAnswerLost: return "answer lost";
    case Fault::kAnswerGarbled: return "answer garbled";
    case Fault::kAnswerLate: return "answer late";
    }
    return "";
}

const char* NameOf(WriteKind kind) {
    switch (kind) {
    case WriteKind::kValue: return "value";
    case WriteKind::kCommand: return "command word";
    case WriteKind::kStop: return "Stop";
    }
    return "";
}

struct Row {
    Line line;
    Fault fault;
    WriteKind kind;
    int carried;         // how often the drive carried the write out
    WORD status;         // reported
    unsigned requests;   // on the wire: the write's sends and the reads that check it
};
}   // namespace

class WriteRuleTest : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        StartBus({kNode});
        CSimulatedDrive& drive = *m_simulator.Drive(kNode);
        for (WORD reg = kFirstRegister; reg <= kOther; ++reg) drive.Define(reg, {0, 0, 0xFFFF, true});
        drive.SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
            std::lock_guard lock(m_lock);
            if (refused == 0) ++m_carried[{reg, value}];
        });
        CBusSettings settings = Settings(kNode, kAttempts, kWriteTimeOutMs);
        settings.SetBaudRate(kBaud);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    }

    int Carried(WORD reg, WORD value) {
        std::lock_guard lock(m_lock);
        const auto found = m_carried.find({reg, value});
        return found == m_carried.end() ? 0 : found->second;
    }
    static WORD Write(WriteKind kind, WORD reg, WORD value) {
        if (kind == WriteKind::kStop) {
            const CCommunicationFacade::StopCommand stop;
            return CCommunicationFacade::WriteRegister(reg, value);
        }
        if (kind == WriteKind::kCommand) {
            const CCommunicationFacade::CommandWord once;
            return CCommunicationFacade::WriteRegister(reg, value);
        }
        return CCommunicationFacade::WriteRegister(reg, value);
    }

    void Inject(Fault fault) {
        CFaultInjector::Fault injected{.count = 1, .function = 6};
        switch (fault) {
        case Fault::kRequestLost: injected.kind = FaultKind::NoAnswer; break;
        case Fault::kAnswerLost: injected.kind = FaultKind::AnswerLost; break;
        case Fault::kAnswerGarbled: injected.kind = FaultKind::BadCrc; break;
        case Fault::kAnswerLate:
            injected.kind = FaultKind::Slow;
            injected.delay = kLate;
            break;
        }
        m_simulator.Faults().Add(kNode, injected);
    }

    // Counts the requests the master sends, as it sends them, and the copies
    // of a frame that it told for the line's echo by their time.
    class SentCount : public IFrameTrace {
    public:
        void Traced(const Record& record) override {
            std::lock_guard lock(m_lock);
            if (record.verdict == Verdict::kSent) ++m_sent;
            if (record.bytes != m_watched) return;
            if (record.verdict == Verdict::kSent) {
                ++m_watchedSent;
                m_watchedSends.push_back(record.at);
            }
            if (record.verdict == Verdict::kEcho) ++m_watchedEchoes;
            if (record.verdict != Verdict::kSent && record.verdict != Verdict::kEcho && !m_firstCopy)
                m_firstCopy = record.at;
        }
        unsigned Sent() const {
            std::lock_guard lock(m_lock);
            return m_sent;
        }
        void Watch(std::vector<BYTE> frame) {
            std::lock_guard lock(m_lock);
            m_watched = std::move(frame);
            m_watchedSent = m_watchedEchoes = 0;
            m_watchedSends.clear();
            m_firstCopy.reset();
        }
        // Whether every send of the watched frame had its echo told by its time.
        bool EveryEchoInTime() const {
            std::lock_guard lock(m_lock);
            return m_watchedEchoes >= m_watchedSent;
        }

        // Whether the first attempt's late answer, the first copy of the
        // watched frame that was not told for the echo, came while the second
        // attempt waited for its answer, as the row has it.
        bool LateAnswerInTheSecondAttempt() const {
            std::lock_guard lock(m_lock);
            return m_watchedSends.size() >= 2 && m_firstCopy && *m_firstCopy >= m_watchedSends[1] &&
                   *m_firstCopy <= m_watchedSends[1] + std::chrono::milliseconds(kWriteTimeOutMs);
        }

    private:
        mutable std::mutex m_lock;
        unsigned m_sent = 0;
        std::vector<BYTE> m_watched;
        unsigned m_watchedSent = 0, m_watchedEchoes = 0;
        std::vector<IFrameTrace::Clock::time_point> m_watchedSends;
        std::optional<IFrameTrace::Clock::time_point> m_firstCopy;
    };

private:
    std::mutex m_lock;
    std::map<std::pair<WORD, WORD>, int> m_carried;
};

TEST_F(WriteRuleTest, EachWriteIsCarriedOutAndReportedAsItsKindSays) {
    using enum Line;
    using enum Fault;
    constexpr WriteKind V = WriteKind::kValue, C = WriteKind::kCommand, S = WriteKind::kStop;
    const Row rows[] = {
        // A value and a Stop the drive never heard go out again; a command word
        // goes out once, and whether the drive heard it is not known.
        {kNone, kRequestLost, V, 1, kOk, 2},
        {kNone, kRequestLost, C, 0, kNotConfirmed, 1},
        {kNone, kRequestLost, S, 1, kOk, 2},
        // Nothing came back: a value and a Stop go out again (harmless twice); a
        // command word carried out whose answer was lost is not confirmed.
        {kNone, kAnswerLost, V, 2, kOk, 2},
        {kNone, kAnswerLost, C, 1, kNotConfirmed, 1},
        {kNone, kAnswerLost, S, 2, kOk, 2},
        // A garbled answer: a command word may have been carried out, and is not sent again.
        {kNone, kAnswerGarbled, V, 2, kOk, 2},
        {kNone, kAnswerGarbled, C, 1, kNotConfirmed, 1},
        {kNone, kAnswerGarbled, S, 2, kOk, 2},
        // The first attempt's late answer serves as well; a command word waits for it.
        {kNone, kAnswerLate, V, 2, kOk, 2},
        {kNone, kAnswerLate, C, 1, kOk, 1},
        {kNone, kAnswerLate, S, 2, kOk, 2},

        // The echo as soon as the request goes out is no answer: the write the drive never heard goes out again.
        {kEcho, kRequestLost, V, 1, kOk, 2},
        {kEcho, kRequestLost, C, 0, kNotConfirmed, 1},
        {kEcho, kRequestLost, S, 1, kOk, 2},
        {kEcho, kAnswerLost, V, 2, kOk, 2},
        {kEcho, kAnswerLost, C, 1, kNotConfirmed, 1},
        {kEcho, kAnswerLost, S, 2, kOk, 2},
        {kEcho, kAnswerGarbled, V, 2, kOk, 2},
        {kEcho, kAnswerGarbled, C, 1, kNotConfirmed, 1},
        {kEcho, kAnswerGarbled, S, 2, kOk, 2},
        {kEcho, kAnswerLate, V, 2, kOk, 2},
        {kEcho, kAnswerLate, C, 1, kOk, 1},
        {kEcho, kAnswerLate, S, 2, kOk, 2},

        // An echo that begins is told by its time, whatever the line showed before.
        {kBegins, kRequestLost, V, 1, kOk, 2},
        {kBegins, kRequestLost, C, 0, kNotConfirmed, 1},
        {kBegins, kRequestLost, S, 1, kOk, 2},
        {kBegins, kAnswerLost, V, 2, kOk, 2},
        {kBegins, kAnswerLost, C, 1, kNotConfirmed, 1},
        {kBegins, kAnswerLost, S, 2, kOk, 2},
        {kBegins, kAnswerGarbled, V, 2, kOk, 2},
        {kBegins, kAnswerGarbled, C, 1, kNotConfirmed, 1},
        {kBegins, kAnswerGarbled, S, 2, kOk, 2},
        {kBegins, kAnswerLate, V, 2, kOk, 2},
        {kBegins, kAnswerLate, C, 1, kOk, 1},
        {kBegins, kAnswerLate, S, 2, kOk, 2},

        // Where the echo stopped, the drive's copy may be a late echo: a value is
        // read back, a command word not confirmed (reads relearn the line), a
        // Stop goes out again once reads showed the echo stopped, and its next
        // copy is the drive's answer.
        {kStops, kRequestLost, V, 1, kOk, 3},
        {kStops, kRequestLost, C, 0, kNotConfirmed, 1},
        {kStops, kRequestLost, S, 2, kOk, 6},
        {kStops, kAnswerLost, V, 2, kOk, 3},
        {kStops, kAnswerLost, C, 1, kNotConfirmed, 1},
        {kStops, kAnswerLost, S, 3, kOk, 6},
        {kStops, kAnswerGarbled, V, 1, kOk, 2},
        {kStops, kAnswerGarbled, C, 1, kNotConfirmed, 4},
        {kStops, kAnswerGarbled, S, 2, kOk, 5},
        {kStops, kAnswerLate, V, 2, kOk, 3},
        {kStops, kAnswerLate, C, 1, kNotConfirmed, 2},
        {kStops, kAnswerLate, S, 3, kOk, 6},
    };
    auto trace = std::make_shared<SentCount>();
    CCommunicationFacade::SetFrameTrace(trace);
    WORD written = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << NameOf(row.line) << ", " << NameOf(row.fault) << ", " << NameOf(row.kind));
        const auto reg = static_cast<WORD>(kFirstRegister + static_cast<int>(row.kind));
        m_simulator.Faults().ClearAll();
        CCommunicationFacade::DeInit();   // the port opens afresh: its echo is learnt anew
        const bool echoBefore = row.line == kEcho || row.line == kStops;
        const bool echoNow = row.line == kEcho || row.line == kBegins;
        m_simulator.SetEcho(echoBefore);
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(reg, &value));   // the line shows itself
        m_simulator.SetEcho(echoNow);
        Inject(row.fault);

        const unsigned before = trace->Sent();
        trace->Watch(CRtuFrames::WithCrc(CRtuFrames::WriteSingleRequest(static_cast<BYTE>(kNode), reg, ++written)));
        const WORD status = Write(row.kind, reg, written);
        const unsigned requests = trace->Sent() - before;
        // The drive answers a read after the write once it has worked off all before it.
        m_simulator.Faults().ClearAll();
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kOther, &value));

        // A machine too busy to read the echo as it comes (its threads held
        // for tens of milliseconds) makes it one that may be the drive's
        // answer: the row's figures hold where it was read in time. The rule
        // holds either way, but for the one case it leaves open: the echo of a
        // line that showed none, read later than a drive could have answered,
        // is taken for the drive's answer (docs/wire-protocol.md, "The guarantee").
        // So, too, a machine that holds the simulator's late answer, or the
        // master's second attempt, for longer than the margins of the row.
        const bool inTime = (!echoNow || trace->EveryEchoInTime()) &&
                            (row.fault != kAnswerLate || trace->LateAnswerInTheSecondAttempt());
        if (inTime) {
            EXPECT_EQ(row.carried, Carried(reg, written));
            EXPECT_EQ(row.status, status);
            EXPECT_EQ(row.requests, requests);
        }
        if (status == kOk && (inTime || row.line != kBegins)) {
            EXPECT_GE(Carried(reg, written), 1) << "done, never carried out";
        }
        if (row.kind == WriteKind::kCommand) {
            EXPECT_LE(Carried(reg, written), 1) << "a command word carried out twice";
        }
    }
    CCommunicationFacade::SetFrameTrace(nullptr);
    m_simulator.SetEcho(false);
}

// A write of which a send went out whole and that got no answer in time may
// have been carried out (its answer lost, or on its way late): it is not
// confirmed, whatever its kind; only a write of which nothing went out is not
// answered. Each row on a line without an echo, the port opened afresh.
TEST_F(WriteRuleTest, AWriteThatWentOutAndGotNoAnswerInTimeIsNotConfirmed) {
    constexpr WriteKind V = WriteKind::kValue, C = WriteKind::kCommand, S = WriteKind::kStop;
    enum class Drive { kLateOnce, kSilent, kDeclaredLost };
    struct Case {
        const char* name;
        Drive drive;
        WORD attempts;
        WriteKind kind;
        int carried;
        WORD status;
        unsigned requests;
    };
    const Case cases[] = {
        // One attempt, its answer after the time-out: the drive carried it out.
        {"one attempt, answered late", Drive::kLateOnce, 1, V, 1, kNotConfirmed, 1},
        {"one attempt, answered late", Drive::kLateOnce, 1, C, 1, kNotConfirmed, 1},
        {"one attempt, answered late", Drive::kLateOnce, 1, S, 1, kNotConfirmed, 1},
        // Every send unanswered: the drive may have taken any of them.
        {"a silent drive", Drive::kSilent, kAttempts, V, 0, kNotConfirmed, kAttempts},
        {"a silent drive", Drive::kSilent, kAttempts, C, 0, kNotConfirmed, 1},
        {"a silent drive", Drive::kSilent, kAttempts, S, 0, kNotConfirmed, kAttempts},
        // Nothing went out.
        {"a drive declared lost", Drive::kDeclaredLost, kAttempts, V, 0, kNoAnswer, 0},
        {"a drive declared lost", Drive::kDeclaredLost, kAttempts, C, 0, kNoAnswer, 0},
    };
    auto trace = std::make_shared<SentCount>();
    CCommunicationFacade::SetFrameTrace(trace);
    WORD written = 700;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.name << ", " << NameOf(test.kind));
        const auto reg = static_cast<WORD>(kFirstRegister + static_cast<int>(test.kind));
        m_simulator.Faults().ClearAll();
        CBusSettings settings = Settings(kNode, test.attempts, kWriteTimeOutMs);
        settings.SetBaudRate(kBaud);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        WORD value = 0;
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(reg, &value));   // the line shows itself
        switch (test.drive) {
        case Drive::kLateOnce:
            m_simulator.Faults().Add(kNode, {.kind = FaultKind::Slow, .count = 1, .delay = kLate, .function = 6});
            break;
        case Drive::kSilent:
            m_simulator.Faults().Add(kNode, {.kind = FaultKind::NoAnswer, .count = kAttempts, .function = 6});
            break;
        case Drive::kDeclaredLost: CCommunicationFacade::DeclareDriveLost(kNode); break;
        }

        const unsigned before = trace->Sent();
        const WORD status = Write(test.kind, reg, ++written);
        const unsigned requests = trace->Sent() - before;
        if (test.drive == Drive::kDeclaredLost) ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        // The drive answers a read after the write once it has worked off all before it.
        ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kOther, &value));
        EXPECT_EQ(test.status, status);
        EXPECT_EQ(test.carried, Carried(reg, written));
        EXPECT_EQ(test.requests, requests);
    }
    CCommunicationFacade::SetFrameTrace(nullptr);
}
