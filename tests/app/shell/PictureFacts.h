#pragma once
// Pictures of a drive for the tests of the windows' looks at it: each fact
// read now, read longer ago than a window accepts, or not known.
#include <chrono>

#include "CDrivePicture.h"

namespace picturefacts {

using Clock = CDrivePicture::Clock;
inline const Clock::time_point kNow = Clock::time_point{} + std::chrono::hours(1);
inline constexpr Clock::duration kMaxAge = std::chrono::seconds(2);

// How a fact of the picture stands: read now, read longer ago than a window
// accepts, or not known (a failed read, a status word that does not report it).
enum Age { kCurrent, kAged, kUnknown };

inline CDrivePicture::Fact<bool> FactOf(bool value, Age age) {
    CDrivePicture::Fact<bool> fact;
    fact.value = value;
    fact.known = age != kUnknown;
    fact.seen = age == kAged ? kNow - kMaxAge - std::chrono::milliseconds(1) : kNow - std::chrono::milliseconds(300);
    return fact;
}

inline CDrivePicture::Facts PictureOf(Age runAge, bool running, Age placeAge, bool pcControl) {
    CDrivePicture::Facts facts;
    facts.running = FactOf(running, runAge);
    facts.pcControl = FactOf(pcControl, placeAge);
    return facts;
}

}   // namespace picturefacts
