/*
 * Draws a seeded world's line faults from one random generator. Each rate comes from Pick, whose
 * lists repeat zero so that many worlds lack a given fault. The draws share the generator's state,
 * so adding, dropping or reordering one changes what the same seed gives from there on.
 */
#include "CLineFaultDraw.h"

#include <cstddef>

double CLineFaultDraw::Pick(std::mt19937_64& random, std::initializer_list<double> chances) {
    return *(chances.begin() + static_cast<std::ptrdiff_t>(random() % chances.size()));
}

void CLineFaultDraw::Draw(std::mt19937_64& random, CVirtualLine::Profile& profile, std::chrono::milliseconds timeOut,
                          CVirtualLine::Clock::time_point start) {
    CVirtualLine::Faults& faults = profile.faults;
    faults.requestLost = Pick(random, {0, 0, 0.05, 0.15, 0.3});
    faults.requestGarbled = Pick(random, {0, 0, 0.05, 0.15});
    faults.echoLost = Pick(random, {0, 0, 0.1, 0.3});
    faults.echoGarbled = Pick(random, {0, 0, 0.1, 0.3});
    faults.answerLost = Pick(random, {0, 0, 0.05, 0.15, 0.3});
    faults.answerGarbled = Pick(random, {0, 0, 0.05, 0.15, 0.5});
    faults.answerLate = Pick(random, {0, 0, 0.05, 0.2});
    faults.lateMin = timeOut / 2;
    // One to four time-outs: with 300 ms, answers come late by at least 150 ms and at most 300 to
    // 1200 ms.
    faults.lateMax = timeOut * (1 + static_cast<int>(random() % 4));
    faults.trickle = Pick(random, {0, 0, 0.1, 0.5});
    faults.stray = Pick(random, {0, 0, 0.1, 0.5});
    if (random() % 4 == 0) {
        CVirtualLine::Stretch gone;
        gone.from = start + std::chrono::milliseconds(random() % 6000);
        gone.to = gone.from + std::chrono::milliseconds(500 + random() % 5000);
        // Copied once all rates are drawn, so the stretch differs from the rest only in being
        // unplugged.
        gone.faults = faults;
        gone.faults.unplugged = true;
        profile.stretches.push_back(gone);
    }
}
