#pragma once
// One seed's world of the line simulation (LineSimulationTest.cpp): the line's
// profile and bus settings, the fault that lasts, the link beneath the line,
// the wider worlds, and the operations drawn on it.
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CLineFaultDraw.h"
#include "CLineHealth.h"
#include "CRtuMaster.h"
#include "CVirtualLine.h"
#include "CommStatus.h"

namespace linesimulation {
using namespace pvn::comm;
using namespace std::chrono_literals;
using Clock = ISerialInput::Clock;
using Drive = CModelDrive;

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
inline constexpr std::chrono::milliseconds kMostIdle{300};
// From this share of failed operations on, a drive counts as failing mostly.
inline constexpr double kMostlyFailing = 0.75;

// The reason a drive that fails for good this way must be told lost with,
// where the line shows it plainly: nothing at all, or every answer garbled on a
// line whose echo does not come and go (where it does, a garbled answer may be
// the echo spoiled, and the drive is told silent). A drive that answers late
// meets collisions with the next request (garbled) and copies that may be
// late echoes; its reasons are counted and printed, not checked.
inline std::optional<LineFault> ReasonOf(LastingFault fault, CVirtualLine::Echo echo) {
    switch (fault) {
    case LastingFault::kSilent: return LineFault::kSilent;
    case LastingFault::kGarbled:
        if (echo == CVirtualLine::Echo::kStops || echo == CVirtualLine::Echo::kEveryOther) return std::nullopt;
        return LineFault::kGarbled;
    default: return std::nullopt;
    }
}

inline const char* NameOf(LineFault fault) {
    switch (fault) {
    case LineFault::kNone: return "none";
    case LineFault::kSilent: return "silent";
    case LineFault::kGarbled: return "garbled";
    case LineFault::kLate: return "late";
    }
    return "";
}

inline const char* NameOf(LastingFault fault) {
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

inline const char* NameOf(CVirtualLine::Echo echo) {
    switch (echo) {
    case CVirtualLine::Echo::kNone: return "no echo";
    case CVirtualLine::Echo::kOn: return "echo";
    case CVirtualLine::Echo::kBegins: return "an echo that begins";
    case CVirtualLine::Echo::kStops: return "an echo that stops";
    case CVirtualLine::Echo::kEveryOther: return "every other request echoed";
    }
    return "";
}

inline const char* NameOf(WriteKind kind) {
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

inline World DrawWorld(std::mt19937_64& random) {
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
inline constexpr Worlds kRunWorlds = Worlds::kAll;

// The link beneath the line, drawn apart from the rest of the world so that a
// seed's world stays what it was where the link is a plain wire: one seed in
// eight a link without wire time (and so without echo), one in eight an
// adapter that hands every byte back 1 to 16 ms late (its latency timer).
inline World WithLink(World world, std::uint64_t seed, Worlds worlds) {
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
        // not, or begins to (once the drive is unplugged) or stops, as late
        // as everything it hands back. Its echo is not lost: a late echo that
        // a line taken not to echo hands back is told from the drive's answer
        // only by coming no later than the line's answers do.
        world.profile.receiveLatency = std::chrono::milliseconds(1 + random() % 16);
        if (world.profile.echo == CVirtualLine::Echo::kEveryOther) world.profile.echo = CVirtualLine::Echo::kOn;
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
inline std::vector<std::string> DrawWideWorld(std::mt19937_64& random, World& world, Worlds worlds) {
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

inline Operation DrawOperation(std::mt19937_64& random, WORD& counter) {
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

}   // namespace linesimulation
