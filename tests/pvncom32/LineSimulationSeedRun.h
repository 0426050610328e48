#pragma once
// A seed run of the line simulation (LineSimulationTest.cpp): the core over
// the seed's world, the line's health fed as the bus feeds it, and the checks
// of every operation against what the drive did.
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CLineEcho.h"
#include "CLineHealth.h"
#include "CRtuMaster.h"
#include "CVirtualLine.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "LineSimulationWorld.h"

namespace linesimulation {
inline constexpr int kOperations = 40;

// What the core made of each frame, among the line's events of a seed run again to print them.
class CoreTrace : public IFrameTrace {
public:
    explicit CoreTrace(CVirtualLine& line) : m_line(line) {}
    void Traced(const Record& record) override {
        if (record.verdict == Verdict::kSent) return;   // the line tells it
        m_line.Tell([&] {
            return std::string("  core: ") + NameOf(record.verdict) + " " + CVirtualLine::Hex(record.bytes) +
                   " (from " + m_line.At(record.at) + ")";
        });
    }

private:
    CVirtualLine& m_line;
};

// A seed run: the world, the core over it, and the line's health fed as the bus feeds it.
class SeedRun {
public:
    // Recording keeps the line's events for the report of a seed that broke
    // an invariant; `wide` adds the wider worlds the seed draws.
    SeedRun(std::uint64_t seed, bool record, Worlds worlds)
        : m_seed(seed),
          m_random(seed),
          m_wideRandom(seed * 104729 + 7),
          m_world(WithLink(DrawWorld(m_random), seed, worlds)),
          m_wide(worlds != Worlds::kNarrow ? DrawWideWorld(m_wideRandom, m_world, worlds) : std::vector<std::string>{}),
          m_line(m_world.profile, seed * 7919 + 1),
          m_master(m_line),
          m_health([](WORD node) { return static_cast<std::size_t>(node); }) {
        if (record) {
            m_line.Record();
            m_master.SetTrace(&m_trace);
        }
        m_master.Opened(m_line.Wire(), false);
        m_master.SetTiming(m_world.timeOutMs, m_world.attempts);
        m_health.SetLostTime(m_world.lostTime);
        m_health.SetLostHandler(
            this, Drive::kNode,
            [this] {
                if (!m_lostAt) m_lostAt = m_line.Now();
            },
            m_line.Now());
    }

    // The longest from the end of one operation on the drive to the end of
    // the next: the pause, a write's attempts and the read that checks it, or
    // longer where the run had one longer (a value write read back and sent
    // again, the probes after late answers): the rule's bound counts the
    // operation under way as it is.
    Clock::duration Between() const {
        return std::max<Clock::duration>(
            kMostIdle +
                2 * m_world.attempts * (std::chrono::milliseconds(m_world.timeOutMs) + 2 * m_line.Wire().Frame(256)),
            m_longestBetween);
    }

    // The moment a drive whose operations fail for good is told lost by, at
    // the latest: within the rule's bound from its first failed operation,
    // which begins within one operation of the fault; three times that where
    // some of them are answered (its failures take longer to outnumber its
    // answers).
    Clock::time_point LostBy(bool allFail) const {
        const Clock::duration bound = CLineHealth::LostBound(m_world.lostTime, Between());
        return m_world.lastingFrom + Between() + (allFail ? bound : 3 * bound);
    }

    // Runs the operations; the first invariant broken, or empty.
    std::string Run() {
        // A fault that lasts runs until the drive is told lost, or past the
        // latest it may be; a burst as long, to show it is not.
        WORD counter = static_cast<WORD>(m_random());
        for (int op = 0; op < kOperations ||
                         (m_world.lasting != LastingFault::kNone && !m_lostAt && m_line.Now() < LostBy(false) + 1s);
             ++op) {
            Operation operation = DrawOperation(m_random, counter);
            if (m_world.profile.nodes.size() > 1)
                operation.node = m_world.profile.nodes[m_wideRandom() % m_world.profile.nodes.size()];
            auto pause = std::chrono::milliseconds(m_random() % kMostIdle.count());
            if (m_world.backToBack && m_wideRandom() % 2 == 0) pause = {};
            m_line.SleepUntil(m_line.Now() + pause);
            m_line.BeginOperation(op);
            m_line.Tell([&] { return "op " + std::to_string(op) + ": " + operation.Text(); });
            const Clock::time_point began = m_line.Now();
            const WORD status = Perform(operation);
            const Clock::time_point ended = m_line.Now();
            const std::vector<CLineHealth::LateFrame> late = m_master.TakeLateFrames();
            const WORD healthStatus = m_master.HealthStatus(status);
            m_line.Tell([&] {
                return "op " + std::to_string(op) + " ends: status " + std::to_string(status) + " (to the health " +
                       std::to_string(healthStatus) + ")" +
                       (late.empty() ? "" : ", " + std::to_string(late.size()) + " late frames");
            });
            if (operation.node == Drive::kNode) {
                if (m_lastEnded) m_longestBetween = std::max(m_longestBetween, ended - *m_lastEnded);
                m_lastEnded = ended;
            }
            m_statuses.push_back(status);
            m_operations.push_back(operation);
            m_health.NoteOperation(operation.node, healthStatus, began, ended, late);
            if (m_lostAt && !m_lostWith) m_lostWith = m_health.Fault(Drive::kNode, ended);
            if (m_world.lasting != LastingFault::kNone && began >= m_world.lastingFrom) {
                ++m_opsSinceFault;
                if (FailedOnTheLine(healthStatus)) ++m_failedSinceFault;
            }
            if (std::string broken = Check(op, operation, status, began, ended); !broken.empty())
                return Describe(op, broken);
            if (std::string broken = CheckLength(op, operation, ended - began); !broken.empty())
                return Describe(op, broken);
        }
        // What the drive did after the last operation ended counts too.
        for (int op = 0; op < static_cast<int>(m_operations.size()); ++op)
            if (std::string broken = CheckAtTheEnd(op, m_operations[op], m_statuses[op]); !broken.empty())
                return Describe(op, broken);
        return CheckLost();
    }

    LastingFault Lasting() const { return m_world.lasting; }
    std::optional<LineFault> LostWith() const { return m_lostWith; }
    // When the drive was told lost, from the fault's beginning.
    std::optional<Clock::duration> LostAfter() const {
        if (!m_lostAt) return std::nullopt;
        return *m_lostAt - m_world.lastingFrom;
    }

private:
    WORD Perform(Operation& op) {
        const BYTE node = op.node;
        const auto count = static_cast<WORD>(op.values.size());
        switch (op.type) {
        case Operation::Type::kRead: return m_master.ReadHoldingRegisters(node, op.start, count, op.values.data());
        case Operation::Type::kWriteSingle: return m_master.WriteSingleRegister(node, op.start, op.values[0], op.kind);
        case Operation::Type::kWriteBlock:
            return m_master.WriteMultipleRegisters(node, op.start, count, op.values.data(), op.kind);
        }
        return kInvalidArgument;
    }

    std::string Check(int op, const Operation& operation, WORD status, Clock::time_point began,
                      Clock::time_point ended) const {
        if (m_line.WasClosed()) return "the port was closed";
        if (m_line.IntoTails() > 0) return "a request went out within the frame gap after the line's last traffic";
        if (operation.type == Operation::Type::kRead) {
            if (status != kOk) return {};
            for (std::size_t i = 0; i < operation.values.size(); ++i) {
                const auto reg = static_cast<WORD>(operation.start + i);
                if (!m_line.Drive(operation.node).HeldWithin(reg, operation.values[i], began, ended))
                    return "read " + std::to_string(operation.values[i]) + " of register " + std::to_string(reg) +
                           ", which it did not hold while the read was under way";
            }
            return {};
        }
        const CModelDrive& drive = m_line.Drive(operation.node);
        const int carried = drive.Carried(op);
        // A value is done where the drive holds it, as a read shows it.
        bool holds = operation.kind == WriteKind::kValue;
        for (std::size_t i = 0; i < operation.values.size(); ++i)
            holds =
                holds && drive.HeldWithin(static_cast<WORD>(operation.start + i), operation.values[i], ended, ended);
        if (status == kOk && carried == 0 && !holds) return "reported done, never carried out";
        if (status == kOk && operation.kind == WriteKind::kCommand && carried != 1)
            return "reported done, carried out " + std::to_string(carried) + " times";
        if (status == kNoAnswer && m_line.WriteAnswerCameBy(op, ended))
            return "reported unanswered (1) while an answer to it came";
        // A command word that went out may have been carried out with only its
        // answer lost: its outcome is the drive's status to tell.
        if (status == kNoAnswer && operation.kind == WriteKind::kCommand && m_line.WritesSent(op) > 0)
            return "a command word that went out reported unanswered (1), not unconfirmed";
        return {};
    }

    // The most requests one operation sends by the master's rules. An
    // exchange is its send, a round for each attempt while only answers that
    // earlier requests may have been given come, and one probe. A read's
    // attempt may try the wider shapes the drive refuses before the shape
    // asked. A single write on a line whose echo is not known yet first reads
    // to learn it. A value write is read back after an unclear copy of each
    // send and after its last; a command word goes out once; a Stop's reads
    // settle whether the line still echoes, between its sends and after them.
    int MostRequests(const Operation& operation) const {
        const int attempts = m_world.attempts;
        const int exchange = attempts + 2;
        const int readAttempt = static_cast<int>(CRtuMaster::kWiderShapes + 1) * exchange;
        if (operation.type == Operation::Type::kRead) return attempts * readAttempt;
        const bool single = operation.type == Operation::Type::kWriteSingle;
        const int learn = single ? exchange : 0;
        const int settle = single ? static_cast<int>(CLineEcho::kEchoLessAnswers) * exchange : 0;
        switch (operation.kind) {
        case WriteKind::kValue: return learn + attempts * (exchange + (single ? readAttempt : 0)) + readAttempt;
        case WriteKind::kCommand: return learn + 1 + settle;
        case WriteKind::kStop: return learn + attempts * (exchange + settle) + settle;
        }
        return 0;
    }

    // The longest one request of the operation takes: the wait for a quiet
    // line (a longest frame that keeps it busy, and its gap), the port taking
    // the request, its answer time (a command word's one send waits every
    // attempt's), and a frame begun in time read to its end, however slowly
    // it trickles in (each byte within the byte time-out of the one before).
    Clock::duration LongestRequest(const Operation& operation) const {
        constexpr int kLongestFrame = 256;
        const CWireTime& wire = m_line.Wire();
        const auto timeOut = std::chrono::milliseconds(m_world.timeOutMs);
        const int listen = operation.kind == WriteKind::kCommand ? m_world.attempts : 1;
        const auto byteTimeOut = std::max<Clock::duration>({50ms, wire.Characters(4), timeOut});
        return 2 * wire.FrameGap() + 50ms + m_world.profile.portStallMost + listen * timeOut +
               (kLongestFrame + 1) * byteTimeOut + 4 * wire.Frame(kLongestFrame);
    }

    // No operation runs on without end: it sends no more requests than the
    // rules allow, and takes no longer than they may.
    std::string CheckLength(int op, const Operation& operation, Clock::duration length) const {
        const int sent = m_line.RequestsSent(op);
        if (sent > MostRequests(operation))
            return "sent " + std::to_string(sent) + " requests, more than the rules allow (" +
                   std::to_string(MostRequests(operation)) + ")";
        if (length > sent * LongestRequest(operation))
            return "took " + std::to_string(std::chrono::duration<double>(length).count()) + " s, longer than its " +
                   std::to_string(sent) + " requests may";
        return {};
    }

    std::string CheckAtTheEnd(int op, const Operation& operation, WORD status) const {
        if (operation.type == Operation::Type::kRead) return {};
        const int carried = m_line.Drive(operation.node).Carried(op);
        if (operation.kind == WriteKind::kCommand && carried > 1)
            return "a command word carried out " + std::to_string(carried) + " times";
        if (status != kOk && status != kNoAnswer && status != kNotConfirmed && carried > 0)
            return "reported failed (" + std::to_string(status) + "), carried out " + std::to_string(carried) +
                   " times";
        const int sent = m_line.WritesSent(op);
        if (operation.kind == WriteKind::kStop && status != kOk && sent < m_world.attempts)
            return "a Stop not shown done went out " + std::to_string(sent) + " times of " +
                   std::to_string(m_world.attempts);
        if (operation.kind == WriteKind::kValue && status != kOk && m_line.WritesHeard(op) == 0 &&
            sent < m_world.attempts)
            return "a value write never heard went out " + std::to_string(sent) + " times of " +
                   std::to_string(m_world.attempts);
        return {};
    }

    // An operation that got nothing usable of the drive, as the line's health counts it.
    static bool FailedOnTheLine(WORD status) {
        return status == kNoAnswer || status == kPortError || status == kBadCrc || status == kBadAnswer;
    }

    // A drive whose operations all fail from the fault on is told lost within
    // the bound, one whose operations mostly fail within three times it, with
    // the reason ReasonOf says where it says one; a burst of late answers is
    // never told lost. Where fewer fail, whether the drive is lost is the
    // rule's to judge.
    std::string CheckLost() const {
        if (m_world.lasting == LastingFault::kNone) return {};
        if (m_world.lasting == LastingFault::kBurst)
            return m_lostAt ? Describe(-1, "a burst of late answers was told lost at " + m_line.At(*m_lostAt)) : "";
        const bool allFail = m_failedSinceFault == m_opsSinceFault;
        if (!allFail && m_failedSinceFault < kMostlyFailing * m_opsSinceFault) return {};
        const Clock::time_point lostBy = LostBy(allFail);
        const std::string what = std::string(NameOf(m_world.lasting)) + " from " + m_line.At(m_world.lastingFrom) +
                                 ", " + std::to_string(m_failedSinceFault) + " of " + std::to_string(m_opsSinceFault) +
                                 " operations failed";
        if (!m_lostAt || *m_lostAt > lostBy)
            return Describe(-1, what + ", was not told lost by " + m_line.At(lostBy) +
                                    (m_lostAt ? " (told at " + m_line.At(*m_lostAt) + ")" : " (never told)"));
        const std::optional<LineFault> reason = ReasonOf(m_world.lasting, m_world.profile.echo);
        if (reason && m_lostWith != reason)
            return Describe(-1, what + ", was told lost at " + m_line.At(*m_lostAt) + " as " +
                                    NameOf(m_lostWith.value_or(LineFault::kNone)) + ", not " + NameOf(*reason));
        return {};
    }

    std::string Describe(int op, const std::string& broken) const {
        const CVirtualLine::Profile& profile = m_world.profile;
        std::string text = "seed " + std::to_string(m_seed) + ": " + NameOf(profile.echo) + ", " +
                           std::to_string(profile.baud) + " baud" +
                           (profile.withoutWireTime ? " without wire time" : "") +
                           (profile.receiveLatency.count() != 0
                                ? ", bytes back " + std::to_string(profile.receiveLatency.count()) + " us late"
                                : "") +
                           ", " + std::to_string(m_world.attempts) + " attempts of " +
                           std::to_string(m_world.timeOutMs) + " ms, lasting fault " + NameOf(m_world.lasting);
        for (const std::string& world : m_wide) text += ", " + world;
        text += "\n";
        if (op >= 0) text += "op " + std::to_string(op) + " (" + m_operations[op].Text() + "): ";
        return text + broken + "\n" + m_line.Events();
    }

    std::uint64_t m_seed;
    std::mt19937_64 m_random;
    std::mt19937_64 m_wideRandom;
    World m_world;
    std::vector<std::string> m_wide;   // the wider worlds drawn
    CVirtualLine m_line;
    CRtuMaster m_master;
    CoreTrace m_trace{m_line};
    CLineHealth m_health;
    std::optional<Clock::time_point> m_lostAt;
    // The end of the last operation on the drive, and the longest from one such end to the next.
    std::optional<Clock::time_point> m_lastEnded;
    Clock::duration m_longestBetween{};
    std::optional<LineFault> m_lostWith;
    int m_opsSinceFault = 0;
    int m_failedSinceFault = 0;
    std::vector<Operation> m_operations;
    std::vector<WORD> m_statuses;
};

}   // namespace linesimulation
