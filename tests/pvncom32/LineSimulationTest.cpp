// The transport's core run over thousands of seeded lines in virtual time
// (CVirtualLine: echo or none, beginning or stopping, every other request;
// links without wire time; adapters that hand bytes back late;
// requests lost or garbled, answers lost, garbled, late with jitter, trickling
// or behind stray bytes; the drive unplugged and back; a drive that fails for
// good or answers late in a burst), with a drive that carries out each request
// it hears, in turn (CModelDrive). Wider worlds, each a switch of the seed's
// world drawn from a stream of its own (DrawWideWorld), add several drives,
// drives that frame by silence, a reader held off its core, a drive busy for
// a moment, noise in bursts, an echo lost often, operations back to back, a
// port that takes a request late.
// After every operation the invariants hold:
// - a read gives only values the register held while the read was under way;
// - a write reported done was carried out (a command word exactly once), and
//   no command word is ever carried out twice;
// - a write reported refused was not carried out; one reported failed in any
//   other way was not carried out either, except "no answer" (1), which is
//   given only where nothing of the drive's answers to the write came, and
//   "not confirmed", which says the drive may have carried it out;
// - a value write the drive never heard went out with all its attempts, and a
//   Stop that the drive's answer did not show done went out with all of them;
// - no operation sends more requests than the master's rules allow, nor takes
//   longer than they may take;
// - the port is never closed: the line never fails;
// - no request begins within the frame gap after the line's last traffic (a
//   drive that frames by silence would take it for that frame's tail);
// - a drive whose operations all fail from a moment on, whatever the mix of
//   silence, garbling and lateness, is told lost within the line health's
//   LostBound (three times it where they mostly fail), a silent one told
//   silent and a garbling one garbled; one whose answers come late in a burst
//   is not. The reasons told are printed for each kind of fault.
// A seed that breaks one prints the line's events and what the core made of
// each frame, so that it can be replayed and written down as a table row. PVN_LINE_SEEDS sets how many seeds run
// (the soak runs many more), PVN_LINE_FIRST_SEED the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CLineEcho.h"
#include "CLineFaultDraw.h"
#include "CLineHealth.h"
#include "CRtuMaster.h"
#include "CSimulationSeeds.h"
#include "CVirtualLine.h"
#include "CommStatus.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Clock = ISerialInput::Clock;
using Drive = CModelDrive;

namespace {
constexpr int kDefaultSeeds = 2000;
constexpr int kOperations = 40;

// How a drive that fails for good fails, from a moment on, or how it answers
// late for a while (a burst).
enum class LastingFault {
    kNone,
    kSilent,
    kGarbled,
    kLatePastAllAttempts,
    kLateAroundTheTimeOut,
    kGarbledAndLate,
    kOneInTenInTime,
    kBurst
};

// The longest pause between two operations.
constexpr std::chrono::milliseconds kMostIdle{300};
// From this share of failed operations on, a drive counts as failing mostly.
constexpr double kMostlyFailing = 0.75;

// The reason a drive that fails for good this way must be told lost with,
// where the line shows it plainly: nothing at all, or every answer garbled on a
// line whose echo does not come and go (where it does, a garbled answer may be
// the echo spoiled, and the drive is told silent). A drive that answers late
// meets collisions with the next request (garbled) and copies that may be
// late echoes; its reasons are counted and printed, not checked.
std::optional<LineFault> ReasonOf(LastingFault fault, CVirtualLine::Echo echo) {
    switch (fault) {
    case LastingFault::kSilent: return LineFault::kSilent;
    case LastingFault::kGarbled:
        if (echo == CVirtualLine::Echo::kStops || echo == CVirtualLine::Echo::kEveryOther) return std::nullopt;
        return LineFault::kGarbled;
    default: return std::nullopt;
    }
}

const char* NameOf(LineFault fault) {
    switch (fault) {
    case LineFault::kNone: return "none";
    case LineFault::kSilent: return "silent";
    case LineFault::kGarbled: return "garbled";
    case LineFault::kLate: return "late";
    }
    return "";
}

const char* NameOf(LastingFault fault) {
    switch (fault) {
    case LastingFault::kNone: return "none";
    case LastingFault::kSilent: return "silent for good";
    case LastingFault::kGarbled: return "garbled for good";
    case LastingFault::kLatePastAllAttempts: return "late past all attempts for good";
    case LastingFault::kLateAroundTheTimeOut: return "late around the time-out for good";
    case LastingFault::kGarbledAndLate: return "garbled and late for good";
    case LastingFault::kOneInTenInTime: return "one answer in ten in time";
    case LastingFault::kBurst: return "a burst of late answers";
    }
    return "";
}

const char* NameOf(CVirtualLine::Echo echo) {
    switch (echo) {
    case CVirtualLine::Echo::kNone: return "no echo";
    case CVirtualLine::Echo::kOn: return "echo";
    case CVirtualLine::Echo::kBegins: return "an echo that begins";
    case CVirtualLine::Echo::kStops: return "an echo that stops";
    case CVirtualLine::Echo::kEveryOther: return "every other request echoed";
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

// One seed's world: the line's profile, the bus settings, and what fails for good.
struct World {
    CVirtualLine::Profile profile;
    WORD attempts = 1;
    DWORD timeOutMs = 100;
    LastingFault lasting = LastingFault::kNone;
    // Half the operations follow the one before without a pause, as a monitor's list does.
    bool backToBack = false;
    Clock::time_point lastingFrom{};
    Clock::duration lostTime{};
};

World DrawWorld(std::mt19937_64& random) {
    World world;
    CVirtualLine::Profile& profile = world.profile;
    const Clock::time_point start = Clock::time_point{} + 1s;
    profile.baud = std::vector<unsigned long>{9600, 19200, 115200}[random() % 3];
    world.attempts = static_cast<WORD>(1 + random() % 4);
    world.timeOutMs = std::vector<DWORD>{50, 100, 300, 750}[random() % 4];
    profile.echo = static_cast<CVirtualLine::Echo>(random() % 5);
    profile.echoChange = start + std::chrono::milliseconds(random() % 8000);
    profile.firstEchoed = random() % 2 == 0;
    profile.probes = static_cast<CModelDrive::Probes>(random() % 3);
    world.lostTime = std::chrono::milliseconds(CLineHealth::kLostAfterOperations * world.attempts * world.timeOutMs);
    const auto timeOut = std::chrono::milliseconds(world.timeOutMs);

    // One seed in five: clean but for a fault that lasts, or a burst.
    if (random() % 5 == 0) {
        world.lasting = static_cast<LastingFault>(1 + random() % 7);
        world.lastingFrom = start + std::chrono::milliseconds(1000 + random() % 2000);
        CVirtualLine::Stretch stretch;
        stretch.from = world.lastingFrom;
        CVirtualLine::Faults& faults = stretch.faults;
        const auto pastAll = timeOut * world.attempts;
        switch (world.lasting) {
        case LastingFault::kSilent: faults.unplugged = true; break;
        case LastingFault::kGarbled: faults.answerGarbled = 1; break;
        case LastingFault::kLatePastAllAttempts:
            faults.answerLate = 1;
            faults.lateMin = std::chrono::duration_cast<std::chrono::milliseconds>(pastAll * 1.03);
            faults.lateMax = std::chrono::duration_cast<std::chrono::milliseconds>(pastAll * 1.33);
            break;
        case LastingFault::kLateAroundTheTimeOut:
            faults.answerLate = 1;
            faults.lateMin = std::chrono::duration_cast<std::chrono::milliseconds>(timeOut * 0.7);
            faults.lateMax = std::chrono::duration_cast<std::chrono::milliseconds>(timeOut * 1.3);
            break;
        case LastingFault::kGarbledAndLate:
            faults.answerGarbled = 0.6;
            faults.answerLate = 1;
            faults.lateMin = pastAll + 10ms;
            faults.lateMax = pastAll * 2;
            break;
        case LastingFault::kOneInTenInTime:
            faults.answerLate = 0.9;
            faults.lateMin = pastAll + 10ms;
            faults.lateMax = pastAll * 2;
            break;
        case LastingFault::kBurst:
            // For up to half the lost time, answers late by half a time-out
            // to one and a half; then answers in time. The drive falls behind
            // by their sum, and then works its requests off.
            stretch.to = stretch.from + world.lostTime * (1 + random() % 4) / 8;
            faults.answerLate = 1;
            faults.lateMin = timeOut / 2;
            faults.lateMax = timeOut * 3 / 2;
            break;
        case LastingFault::kNone: break;
        }
        profile.stretches.push_back(stretch);
        return world;
    }

    CLineFaultDraw::Draw(random, profile, timeOut, start);
    return world;
}

// The worlds a seed draws, as the model grew: a seed kept as a case replays
// the world it broke in.
enum class Worlds {
    kNarrow,   // the line and its faults, links without wire time
    kWide,     // and the wider worlds (DrawWideWorld) but a port that takes a request late
    kStalls,   // and a port that takes a request late
    kAll,      // and adapters that hand bytes back late
};

// The worlds the seeds of a run draw: all of them.
constexpr Worlds kRunWorlds = Worlds::kAll;

// The link beneath the line, drawn apart from the rest of the world so that a
// seed's world stays what it was where the link is a plain wire: one seed in
// eight a link without wire time (and so without echo), one in eight an
// adapter that hands every byte back 1 to 16 ms late (its latency timer).
World WithLink(World world, std::uint64_t seed, Worlds worlds) {
    const bool lateAdapters = worlds == Worlds::kAll;
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 17);
    switch (random() % 8) {
    case 0:
        world.profile.withoutWireTime = true;
        world.profile.echo = CVirtualLine::Echo::kNone;
        // The master learns the link from an answer that came sooner than a
        // wire could carry it; until then a quick copy of a single write is
        // taken for the echo, as on a wire.
        world.profile.firstAnswerClean = true;
        break;
    case 1:
        if (!lateAdapters) break;
        // An adapter's echo is its own: it hears its transmitter or it does
        // not. Its echo is not lost: a late echo that a line taken not to echo
        // hands back is what no timing can tell from the drive's answer.
        world.profile.receiveLatency = std::chrono::milliseconds(1 + random() % 16);
        if (world.profile.echo != CVirtualLine::Echo::kNone) world.profile.echo = CVirtualLine::Echo::kOn;
        world.profile.faults.echoLost = 0;
        for (CVirtualLine::Stretch& stretch : world.profile.stretches) stretch.faults.echoLost = 0;
        break;
    default: break;
    }
    return world;
}

// The wider worlds, drawn from a stream of their own, so that a seed's line
// without them is the line it always was: each is a switch of the seed's
// world, on in about one seed in five (several drives only where no fault
// lasts: the lost-drive checks count one drive's operations).
std::vector<std::string> DrawWideWorld(std::mt19937_64& random, World& world, Worlds worlds) {
    CVirtualLine::Profile& profile = world.profile;
    std::vector<std::string> names;
    // A moving register that counts one up each step meets the values the
    // writes give, one apart, by chance: a read-back of a write the drive
    // never heard then finds the value. A stride the writes' values do not
    // follow leaves that to the seeds of the narrow worlds.
    profile.movingStride = 4099;
    if (random() % 5 == 0 && world.lasting == LastingFault::kNone) {
        profile.nodes = {Drive::kNode, 5, 17};
        names.push_back("drives at 2, 5 and 17");
    }
    if (random() % 2 == 0) {
        profile.framesBySilence = true;
        names.push_back("drives that frame by silence");
    }
    // A reader held off its core gets the line's echo late as well: late
    // echoes are a world of their own, so the reader is held off only where
    // the line does not echo.
    if (random() % 5 == 0 && profile.echo == CVirtualLine::Echo::kNone) {
        profile.heldOff = CLineFaultDraw::Pick(random, {0.1, 0.3, 1});
        profile.heldOffMost = std::chrono::milliseconds(1 + random() % 30);
        names.push_back("a reader held off its core");
    }
    // A port that takes a request late (a short write, a wait for room) puts
    // it on the wire later than the moment it was handed over; what came
    // meanwhile waits when the port has taken it.
    if (random() % 5 == 0 && (worlds == Worlds::kStalls || worlds == Worlds::kAll)) {
        profile.portStall = CLineFaultDraw::Pick(random, {0.1, 0.3, 1});
        profile.portStallMost = std::chrono::microseconds(100 + random() % 5000);
        names.push_back("a port that takes requests late");
    }
    if (random() % 5 == 0) {
        profile.busy = CLineFaultDraw::Pick(random, {0.1, 0.3, 0.6});
        names.push_back("a drive that refuses commands while busy");
    }
    if (random() % 3 == 0) {
        profile.noiseBursts = 1 + random() % 6;
        names.push_back("noise in bursts");
    }
    // An echo that fails often among late, garbled answers: a garbled late
    // answer of the request's length may meet a single write whose echo was
    // lost, where only a copy of the write with a byte or two spoiled may be
    // taken for the echo.
    // A late adapter's echo is not lost (WithLink).
    if (random() % 2 == 0 && world.lasting == LastingFault::kNone && profile.echo != CVirtualLine::Echo::kNone &&
        profile.receiveLatency.count() == 0) {
        CVirtualLine::Faults& faults = profile.faults;
        faults.echoLost = std::max(faults.echoLost, 0.5);
        faults.answerLate = std::max(faults.answerLate, 0.4);
        faults.answerGarbled = std::max(faults.answerGarbled, 0.3);
        names.push_back("an echo lost often among late, garbled answers");
    }
    if (random() % 2 == 0) {
        world.backToBack = true;
        names.push_back("operations back to back");
    }
    return names;
}

struct Operation {
    enum class Type { kRead, kWriteSingle, kWriteBlock } type = Type::kRead;
    WORD start = 0;
    std::vector<WORD> values;   // to write; of a read, those read
    WriteKind kind = WriteKind::kValue;
    BYTE node = Drive::kNode;

    std::string Text() const {
        std::string text = type == Type::kRead ? "read " : type == Type::kWriteSingle ? "write " : "block write ";
        if (node != Drive::kNode) text = "node " + std::to_string(node) + ": " + text;
        text += std::to_string(start);
        if (type == Type::kRead) return text + " x" + std::to_string(values.size());
        text += " :=";
        for (const WORD value : values) text += " " + std::to_string(value);
        return text + " (" + NameOf(kind) + ")";
    }
};

Operation DrawOperation(std::mt19937_64& random, WORD& counter) {
    using Type = Operation::Type;
    Operation op;
    const auto draw = random() % 100;
    auto next = [&counter] { return counter = static_cast<WORD>(counter + 1 == 0 ? 1 : counter + 1); };
    if (draw < 22) {
        const WORD readable[] = {Drive::kFirstValue,     Drive::kFirstValue + 1, Drive::kFirstValue + 2,
                                 Drive::kFirstValue + 3, Drive::kMoving,         Drive::kSelfClearing,
                                 Drive::kToggling,       Drive::kControl,        Drive::kReadOnly,
                                 Drive::kWriteOnly};
        op = {Type::kRead, readable[random() % std::size(readable)], std::vector<WORD>(1)};
    } else if (draw < 30) {
        op = {Type::kRead, Drive::kFirstValue, std::vector<WORD>(2 + random() % 3)};
    } else if (draw < 44) {
        op = {Type::kWriteSingle, static_cast<WORD>(Drive::kFirstValue + random() % 4), {next()}};
    } else if (draw < 49) {
        op = {Type::kWriteSingle, Drive::kWriteOnly, {next()}};
    } else if (draw < 54) {
        op = {Type::kWriteSingle, Drive::kMoving, {next()}};
    } else if (draw < 58) {
        op = {Type::kWriteSingle, Drive::kReadOnly, {next()}};
    } else if (draw < 66) {
        op = {Type::kWriteBlock, Drive::kFirstValue, {}};
        for (auto i = 2 + random() % 3; i > 0; --i) op.values.push_back(next());
    } else if (draw < 74) {
        op = {Type::kWriteSingle, Drive::kSelfClearing, {1}, WriteKind::kCommand};
    } else if (draw < 84) {
        op = {Type::kWriteSingle, Drive::kToggling, {static_cast<WORD>(1u << (random() % 16))}, WriteKind::kCommand};
    } else if (draw < 92) {
        op = {Type::kWriteSingle, Drive::kControl, {static_cast<WORD>(0x100 | (random() % 2))}, WriteKind::kStop};
    } else {
        op = {Type::kWriteBlock, Drive::kToggling, {static_cast<WORD>(1u << (random() % 16))}, WriteKind::kCommand};
    }
    return op;
}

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

}   // namespace

// Seeds beyond the test command's range that once broke an invariant, each
// with the rule it showed broken; each keeps them all.
struct KnownSeed {
    std::uint64_t seed;
    const char* showed;
    Worlds worlds = Worlds::kNarrow;   // the worlds it was found in
};

const KnownSeed kKnownSeeds[] = {
    {63453,
     "a garbled echo taken for a corrupted answer settled the read it echoed: that read's late answer "
     "was taken for the next read's (a wrong value)"},
    {55278,
     "a garbled echo settled the command word before: that one's late copy was taken for the next's "
     "answer (a false done)"},
    {239390, "a garbled echo settled a write before: an earlier write's late refusal was taken for the next's"},
    {328133, "a drive late for good on a line whose echo begins was told lost only past the bound"},
    {1105666,
     "another write's late copy counted as a sign that the write was heard: its read-back met a "
     "register that moves itself into the value (a false done)"},
    {750788,
     "a garbled answer whose tail formed a frame of the broadcast address with a fitting CRC: the write "
     "was reported not answered"},
    {163194, "an answer trickling behind stray bytes broken off at the frame silence as noise: not answered"},
    {90750, "noise (an exception answer with its node byte garbled, trickling): not answered"},
    {998347,
     "the bytes left of the previous operation ended the first attempt as a garbled answer: a value "
     "write the drive never heard went out fewer times than its attempts"},
    {1797458844239170,
     "a command word's answer garbled into a frame of another node with a fitting CRC: reported not answered",
     Worlds::kWide},
    {604,
     "the first attempt's late answer came while the port took the second attempt late, and was taken "
     "for its echo: a Stop reported not answered",
     Worlds::kStalls},
    {38747,
     "a Stop's send took the last send's late refusal at once, and that send's echo, an echo that had "
     "just begun, came before the next send: taken for the drive's answer (a false done)",
     Worlds::kStalls},
    {1797467294839843,
     "behind a late adapter without echo, the first attempt's answer, handed back as soon as an echo "
     "would come, was taken for the second attempt's echo: a value reported not answered",
     Worlds::kAll},
    {212537, "the same behind a late adapter: a Stop reported not answered", Worlds::kAll},
    {1797468051129370,
     "behind a late adapter, an earlier read's echo, whole but read as an answer that broke off, was "
     "counted as a command word's echo spoiled: its own echo then taken for the answer (a false done)",
     Worlds::kAll},
    {1233667,
     "the same command word's earlier send's answer, garbled in its register, counted as the next one's "
     "echo spoiled (a false done)",
     Worlds::kAll},
    {1404904,
     "behind a late adapter without echo, a second attempt's answer, handed back during the third as soon "
     "as an echo would come, was taken for the echo and showed the line to echo: a value reported not "
     "answered",
     Worlds::kAll},
    {1625339, "the same with the first attempt's answer garbled: a Stop reported not answered", Worlds::kAll},
    {6181,
     "behind a late adapter, bytes of a write's length that were not its echo spoiled, counted as its "
     "echo: the echo, come late, then taken for the drive's answer (a false done)",
     Worlds::kAll},
    {1365276,
     "the reads that settle the echo after a command word waited the command word's long answer time: "
     "a drive late for good told lost past the bound",
     Worlds::kAll},
    {34817, "behind a late adapter, a drive late for good: a read took an earlier read's late answer (a wrong value)",
     Worlds::kAll},
    {1797469007292592, "the same (a wrong value)", Worlds::kAll},
    {1797469007367306,
     "behind a late adapter that echoes, a drive late for good: a Stop's late copy came during the next "
     "Stop of the same frame and counted as one of its copies; once the first was shown done, the next "
     "send's echo was taken for the drive's answer and showed the drive past a read whose late answer a "
     "later read then took (a wrong value)",
     Worlds::kAll},
    {435350, "the same with the Stops operations apart (a wrong value)", Worlds::kAll},
    {809324,
     "behind a late adapter on a line whose echo no frame had shown yet, the first send's answer, handed "
     "back as soon as the second send's echo would come, was taken for that echo: a value reported not "
     "answered",
     Worlds::kAll},
    {614227, "the same, the read that was to show the echo answered late", Worlds::kAll},
    {422428,
     "behind a late adapter that echoes, a command word's copy that an earlier one of the same frame may "
     "have been answered with, left uncounted, let the garbled answer after it be taken for the echo, "
     "garbled: a drive garbling for good told silent",
     Worlds::kAll},
    {145687, "the same on a wire", Worlds::kStalls},
    {1797478370644669,
     "behind a late adapter that echoes, a Stop taken done on its second send's echo because the first "
     "send's late answer made one copy more than sends settled that second send: its answer, come late "
     "in the next Stop of the same frame, was taken for that one's (a false done)",
     Worlds::kAll},
    {1797478370658624,
     "behind a late adapter on a line whose echo no frame had shown yet, a Stop's first answer came as soon "
     "as the next send's echo while an earlier Stop of the same frame was outstanding: left uncounted and "
     "taken for the echo, the Stop was reported not answered",
     Worlds::kAll},
    {632264,
     "the simulation's bound counted no operation longer than a write's attempts and its read: a value "
     "write read back and sent again behind late answers took longer, and the drive was told lost after "
     "that bound though within the rule's",
     Worlds::kAll},
    {1797478370428796, "the same, one answer in ten in time", Worlds::kAll},
    {1797478370538643,
     "on a wire that does not echo, a late answer that ran into the next request as it went out came "
     "garbled: counted a garbled answer only, it tied with the late one before it and the short lost time "
     "told a burst of late answers lost",
     Worlds::kAll},
    {1797556552559043,
     "behind a late adapter that echoes, every echo garbled by noise: a read's answer to its first send, "
     "come just after its third send and before that send's echo, was taken for an answer with nothing "
     "before it and showed the line not to echo; a command word lost on the way was then done on its own "
     "echo (a false done)",
     Worlds::kAll},
    {1797555033935185,
     "behind a late adapter without echo, a late answer that ran into the next request came garbled after "
     "the request as the adapter handed it back: counted a garbled answer only, it tied with the late "
     "one before it and the short lost time told a burst of late answers lost",
     Worlds::kAll},
};

TEST(LineSimulation, KnownSeedsKeepTheInvariants) {
    for (const KnownSeed& known : kKnownSeeds) {
        SCOPED_TRACE(known.showed);
        const std::string failure = SeedRun(known.seed, true, known.worlds).Run();
        EXPECT_TRUE(failure.empty()) << failure;
    }
}

TEST(LineSimulation, EverySeedKeepsTheInvariants) {
    const CSimulationSeeds range = CSimulationSeeds::FromEnvironment(kDefaultSeeds);
    const auto seeds = static_cast<long long>(range.count), first = static_cast<long long>(range.first);
    const auto started = std::chrono::steady_clock::now();
    int broken = 0;
    // Of each fault that lasts: the seeds, those told lost, and the longest
    // from the fault to "lost".
    struct Lost {
        int seeds = 0;
        int told = 0;
        Clock::duration longest{};
        std::map<LineFault, int> reasons;
    };
    std::map<LastingFault, Lost> lost;
    for (long long seed = first; seed < first + seeds; ++seed) {
        SeedRun run(static_cast<std::uint64_t>(seed), false, kRunWorlds);
        std::string failure = run.Run();
        if (run.Lasting() != LastingFault::kNone) {
            Lost& of = lost[run.Lasting()];
            ++of.seeds;
            if (const auto after = run.LostAfter()) {
                ++of.told;
                of.longest = std::max(of.longest, *after);
                ++of.reasons[run.LostWith().value_or(LineFault::kNone)];
            }
        }
        if (failure.empty()) continue;
        // The same seed again, its events kept.
        failure = SeedRun(static_cast<std::uint64_t>(seed), true, kRunWorlds).Run();
        if (++broken <= 3) ADD_FAILURE() << failure;
        else ADD_FAILURE() << failure.substr(0, failure.find('\n', failure.find('\n') + 1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%lld seeds from %lld in %.1f s, %d broken\n", seeds, first, seconds, broken);
    for (const auto& [fault, of] : lost) {
        std::string reasons;
        for (const auto& [reason, count] : of.reasons)
            reasons += std::string(reasons.empty() ? " (" : ", ") + NameOf(reason) + " " + std::to_string(count);
        std::printf("%s: %d seeds, told lost in %d%s, at the latest %.1f s after the fault\n", NameOf(fault), of.seeds,
                    of.told, reasons.empty() ? "" : (reasons + ")").c_str(),
                    std::chrono::duration<double>(of.longest).count());
    }
}
