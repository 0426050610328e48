#pragma once
// The values of the probe's pair of sources: 20 from the first, 250 from the second.
int First();
int Second();

// A file-local function that multiplies by the factor, declared by a macro.
#define PROBE_SCALE_BY(name, factor) \
    static int name(int value) { return value * (factor); }
