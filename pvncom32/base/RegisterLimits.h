#pragma once
// How many registers one register frame carries at most: a read's answer
// (function 3, 2 bytes a register after node, function and byte count) and a
// multiple write's request (function 16, after its start, count and byte
// count) each fill at most the 256 bytes of an RTU frame. The bus cuts longer
// lists into frames of these sizes; callers that follow its cuts use the same.
#include "WinTypes.h"

namespace pvn::comm {

constexpr WORD kMaxReadRegisters = 125;
constexpr WORD kMaxWriteRegisters = 123;

}   // namespace pvn::comm
