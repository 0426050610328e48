#pragma once
// The questions about a drive left running in local control that the tests of
// leaving it meet: on closing its browser and on exit, and the one about a
// stopped trace.
#include "WinTypes.h"

constexpr UINT kCloseRunning = 11036, kExitRunning = 10143, kStoppedTrace = 10144;
