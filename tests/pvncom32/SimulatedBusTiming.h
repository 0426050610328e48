#pragma once
// The bus time-out of the tests whose drives the simulator serves on this
// machine (in the test's process or as pvnsim). On a quiet machine the
// simulator answers within a few milliseconds; on one busy with other work its
// thread, and the thread that sends the request, may each wait for a core for
// hundreds of milliseconds, the more so in a sanitizer build. A test that
// expects an answer gives it this much room; the scan before a drive is built
// tries each node once, so one late answer would lose the drive. A test of a
// drive that does not answer picks its own, short time-out.
namespace simbus {

inline constexpr unsigned kAnswerTimeOutMs = 1500;

} // namespace simbus
