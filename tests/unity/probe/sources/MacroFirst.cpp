/*
 * The macro defines a static Scale that multiplies by 10, so First returns 20.
 */
#include "ProbeValues.h"

PROBE_SCALE_BY(Scale, 10)

int First() { return Scale(2); }
