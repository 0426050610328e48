#pragma once
// The line's faults a seeded world draws: how often requests, echoes and
// answers are lost, garbled, late, trickle in or meet stray bytes, and a stretch
// in which the drive is unplugged. The register and the service simulations
// draw them alike, so that each seed's line is the same kind of line.
#include <chrono>
#include <initializer_list>
#include <random>

#include "CVirtualLine.h"

class CLineFaultDraw {
public:
    // One of the chances, each as likely.
    static double Pick(std::mt19937_64& random, std::initializer_list<double> chances);

    // Draws the profile's faults, their late answers from half the time-out to
    // up to four time-outs, and in one world of four an unplugged stretch within
    // the first seconds after start.
    static void Draw(std::mt19937_64& random, CVirtualLine::Profile& profile, std::chrono::milliseconds timeOut,
                     CVirtualLine::Clock::time_point start);
};
