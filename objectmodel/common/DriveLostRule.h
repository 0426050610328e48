#pragma once
// When the program counts a drive as lost: after this many operations in a row,
// of anyone on the bus, got no answer at all. One or two (a few lost or late
// answers in a row) may be a passing fault. The status updates and the monitor
// both go by it.
namespace drivelost {
inline constexpr unsigned kUnansweredOperations = 3;
} // namespace drivelost
