// The shell's look at the drive from its picture (CPcRun::Look): what the
// picture shows current decides whether the program runs the drive, and so
// whether F12 and the boxes' Stop are offered; what it does not show current
// neither gives the Stop nor takes it away.
#include <gtest/gtest.h>

#include "CPcRun.h"
#include "PictureFacts.h"

namespace {

using namespace picturefacts;

// How the program came to the look: it ran the drive, the user's Stop stands, or neither.
enum Before { kIdle, kRan, kStopStands };

TEST(RunFromPc, TheOfferFollowsThePictureAndNoGuess) {
    struct Case {
        const char* what;
        Before before;
        Age runAge;
        bool running;
        Age placeAge;
        bool pcControl;
        bool heldLocal;
        bool wizard;
        bool offered;
    } cases[] = {
        {"a run under the PC's control, held remote", kIdle, kCurrent, true, kCurrent, true, false, false, true},
        {"a run under remote control, held local", kIdle, kCurrent, true, kCurrent, false, true, false, false},
        {"a run, no control place reported, held local", kIdle, kCurrent, true, kUnknown, false, true, false, true},
        {"a run, no control place reported, held remote", kIdle, kCurrent, true, kUnknown, false, false, false, false},
        {"a run under remote control while a wizard is open", kIdle, kCurrent, true, kCurrent, false, false, true,
         true},
        {"an aged run under the PC's control gives nothing", kIdle, kAged, true, kAged, true, true, false, false},
        {"the run aged: what was known stands", kRan, kAged, false, kAged, false, true, false, true},
        {"nothing known: what was known stands", kRan, kUnknown, false, kUnknown, false, true, false, true},
        {"shown standing: the run ends", kRan, kCurrent, false, kCurrent, true, true, false, false},
        {"the PC's run goes on under remote control", kRan, kCurrent, true, kCurrent, false, false, false, true},
        {"the Stop stands while nothing is known", kStopStands, kUnknown, false, kUnknown, false, true, false, true},
        {"the Stop stands while the picture aged", kStopStands, kAged, false, kAged, false, true, false, true},
        {"the Stop ends once the drive is shown standing", kStopStands, kCurrent, false, kCurrent, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        CPcRun run;
        if (c.before == kRan) run.Saw(true, true);
        if (c.before == kStopStands) run.Stopped(CControlPanel::StopOutcome::kNotConfirmed);
        const CPcRun::Intent intent = run.StopIntent();
        run.Look(PictureOf(c.runAge, c.running, c.placeAge, c.pcControl), kNow, kMaxAge, c.heldLocal, c.wizard);
        EXPECT_EQ(run.RunsFromPc(), c.offered) << c.what;
        if (intent) {
            EXPECT_EQ(intent->load(), c.offered) << c.what << ": the Stop's token";
        }
    }
}

}   // namespace
