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

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "CSimulationSeeds.h"
#include "LineSimulationSeedRun.h"
#include "LineSimulationWorld.h"

namespace linesimulation {
namespace {
// The seeds the test command runs, shared among ctest tests of 1,250 each
// (tests/pvncom32/CMakeLists.txt). Each rule of docs/wire-protocol.md broken
// on purpose in the program fails a seed of this range; the first such seed
// of each (service: the first of the service simulation's range instead):
//   rule broken                                                        first seed
//   the echo, garbled, told by its length alone, not by its bytes           11940
//   a value write not sent again after a failure within its attempts            2
//   a value done on a copy that may be the echo, without reading it back        3
//   the read-back's copy taken for the drive's answer on a line that echoes     3
//   a command word sent again after a failure                                   1
//   a command word that went out reported not answered (1), not 24             1
//   a Stop refused as busy not sent again                                      20
//   a refusal for the moment after a send that got no word taken as final      50
//   the next request sent within the frame gap after the last traffic           2
//   an earlier answer that ran into the request not counted a late frame: only
//     the known seeds 1797478370538643 and 1797555033935185 below show it
// These change no outcome any invariant here can see, and no seed of a wider
// range (40,000) failed: the moment the drive can have heard a request set a
// frame late (a garbled answer in time then counts a late frame as well, and
// a drive garbling for good is still told lost as garbled); a read never made
// wider (the probe keeps each answer its own, at a round's cost); a corrupted
// frame settling no request (a later service request then costs a send); the
// echo taken to stop after one answer with nothing before it (a copy whole
// as soon as an echo comes is the echo whatever was learnt: only a late
// adapter that loses its echo, outside the guarantee, would show it); a drive
// not told lost on three failed operations with nothing of it (the rule's
// other way tells it within the same bound).
constexpr int kDefaultSeeds = 20000;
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
    {5002510497,
     "a Stop's earlier send's late copy, waiting when the port took the next Stop of the same frame late, "
     "counted as come with the send and too soon for a wire: the link was taken to have no wire time, and "
     "a later send's echo was taken for the drive's answer (a false done)",
     Worlds::kAll},
    {5000193887,
     "behind a late adapter that echoes, a drive garbling for good: its garbled answers, each of which may have "
     "been an earlier request's, counted as late as much as garbled, and a late answer from before the fault "
     "made it told lost as late",
     Worlds::kAll},
    {7352,
     "a value write's copy, an echo that had just begun, may have been the drive's answer: the read back's "
     "answer came behind the read's echo, garbled, and was taken to show the line still without an echo, "
     "so the copy was taken for the answer of a write the drive refused (a false done)",
     Worlds::kAll},
    {6001508381,
     "an echo that began at a value write, 6 ms late at 19200, on a port where no answer to its own send had "
     "come yet (the first lost, the next ones late): the line's bound was taken as zero and the echo for the "
     "drive's answer (a false done)",
     Worlds::kAll},
    {18640,
     "on a line taken not to echo, a value write sent again in a round after an earlier write's late refusal: "
     "the round's probe showed the line to echo, and the next send's echo was still taken at once for the "
     "answer of a write the drive refused (a false done)",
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

}   // namespace linesimulation
