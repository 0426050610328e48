#pragma once
// Whether a number typed for a parameter fits the register it is written to. On a
// register drive the number becomes its raw value (number x resolution, to the
// nearest step) in one 16-bit register: -32768 to 32767 for signed data, else any
// 16-bit pattern (-32768 to 65535); a number beyond that would be cut to its low
// 16 bits and write a value nobody typed. Large drives and parameters that read their text
// themselves (hexadecimal, time) are not bounded here: their own parsing checks it.
#include "PvnExport.h"

class CParameter;

namespace valuetext {

PVNBO32_API bool FitsRegister(CParameter& parameter, double number);

} // namespace valuetext
