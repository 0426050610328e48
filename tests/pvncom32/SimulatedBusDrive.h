#pragma once
// The simulated drive that a test of the library on the bus talks to, where one
// drive will do: its node and a register it holds, and the node of a second
// drive where a test needs one.
#include "WinTypes.h"

constexpr WORD kNode = 5;
constexpr WORD kRegister = 1001;
constexpr WORD kOtherNode = 6;
