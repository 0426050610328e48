/*
 * Second returns 250, 2 times 125; were AttributeFirst's Scale(int) visible here, Scale(2) would
 * prefer it and give 20.
 */
#include "ProbeValues.h"

[[maybe_unused]] static int Scale(long value) { return static_cast<int>(value * 125); }

int Second() { return Scale(2); }
