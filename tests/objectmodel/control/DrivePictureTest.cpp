// The drive's picture: what a status read sets, what it leaves unknown, and
// how a fact ages out of what is shown as current.
#include <gtest/gtest.h>

#include "CDrivePicture.h"

using namespace std::chrono_literals;

namespace {
using Reading = CDrivePicture::Reading;
using Clock = CDrivePicture::Clock;
const Clock::time_point kStart{};

// The facts as known (K) or unknown (-) and their values, in one text:
// control place, running, direction, fault, reference.
std::string Shown(const CDrivePicture::Facts& f) {
    const auto flag = [](const CDrivePicture::Fact<bool>& fact, const char* yes, const char* no) {
        return fact.known ? std::string(fact.value ? yes : no) : std::string("?");
    };
    return flag(f.pcControl, "pc", "drive") + " " + flag(f.running, "running", "standing") + " " +
           flag(f.reverse, "reverse", "forward") + " " + flag(f.fault, "fault", "ok") + " " +
           (f.reference.known ? f.reference.value.ToUtf8() : std::string("?"));
}

Reading Read(bool running, bool reverse, bool directionShown, std::optional<bool> pc,
             std::optional<CString> reference = std::nullopt, bool fault = false) {
    Reading reading;
    reading.running = running;
    reading.reverse = reverse;
    reading.directionShown = directionShown;
    reading.pcControl = pc;
    reading.reference = std::move(reference);
    reading.fault = fault;
    return reading;
}
}   // namespace

TEST(DrivePicture, StatusReadsAloneSetWhatIsKnown) {
    struct Step {
        std::optional<Reading> read;   // none: a read that failed
        const char* shown;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing read yet", {}},
        {"a running drive under PC control, reverse",
         {{Read(true, true, false, true, CString(L"30")), "pc running reverse ok 30"}}},
        // A standing drive tells its direction only where its status word shows it then.
        {"standing, the direction not shown", {{Read(false, true, false, true), "pc standing ? ok ?"}}},
        {"standing, the direction shown", {{Read(false, true, true, true), "pc standing reverse ok ?"}}},
        // A status word without the control bit leaves the place unknown, also after one that had it.
        {"the control place not reported",
         {{Read(true, false, false, true), "pc running forward ok ?"},
          {Read(true, false, false, std::nullopt), "? running forward ok ?"}}},
        {"the drive leaves the PC's control",
         {{Read(true, false, true, true), "pc running forward ok ?"},
          {Read(true, false, true, false), "drive running forward ok ?"}}},
        {"a fault", {{Read(false, false, true, true, std::nullopt, true), "pc standing forward fault ?"}}},
        // A failed read leaves nothing known; the next read that answers shows the drive again.
        {"a read that failed",
         {{Read(true, false, true, true, CString(L"25")), "pc running forward ok 25"},
          {std::nullopt, "? ? ? ? ?"},
          {Read(false, false, true, true), "pc standing forward ok ?"}}},
        // A read that does not carry the reference keeps the one seen.
        {"the reference kept across reads without it",
         {{Read(true, false, true, true, CString(L"12.5")), "pc running forward ok 12.5"},
          {Read(true, false, true, true), "pc running forward ok 12.5"}}},
    };
    for (const Case& c : cases) {
        CDrivePicture picture;
        std::string shown = Shown(picture.Now());
        EXPECT_EQ(shown, "? ? ? ? ?") << c.what;
        for (const Step& step : c.steps) {
            if (step.read) picture.StatusRead(*step.read, kStart + 1s);
            else picture.StatusUnknown();
            EXPECT_EQ(Shown(picture.Now()), step.shown) << c.what;
        }
    }
}

TEST(DrivePicture, AFactSeenLongerAgoThanTheAgeAskedForCountsUnknown) {
    CDrivePicture picture;
    picture.StatusRead(Read(true, false, true, true), kStart + 10s);
    const CDrivePicture::Facts facts = picture.Now();
    EXPECT_TRUE(facts.running.KnownAt(kStart + 10s, 1s));
    EXPECT_TRUE(facts.running.KnownAt(kStart + 11s, 1s));
    EXPECT_FALSE(facts.running.KnownAt(kStart + 11s + 1ms, 1s));
    EXPECT_EQ(facts.running.Age(kStart + 12s), 2s);
    // Unknown stays unknown whatever age is accepted.
    EXPECT_FALSE(facts.reference.KnownAt(kStart + 10s, 1h));
}
