/*
 * First returns 20: 2 times 10, through a Scale local to this source.
 */
#include "ProbeValues.h"

namespace {
[[nodiscard]] int Scale(int value) { return value * 10; }
}   // namespace

int First() { return Scale(2); }
