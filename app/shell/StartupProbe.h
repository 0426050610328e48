#pragma once
// For measuring start-up: with PVN2_EXIT_WHEN_IDLE set in the environment, the
// program writes "idle" to its standard output and quits as soon as its main
// window is shown and the event loop has nothing left to do; a dialog shown
// modally at start, before or after the main window, is closed. A program whose
// main window has not shown by the deadline says so on its standard error and
// ends with kNotIdleExitCode.
#include <chrono>

namespace StartupProbe {
constexpr std::chrono::milliseconds kDeadline{120000};
constexpr int kNotIdleExitCode = 3;
void ArmIfRequested();
// The same with a deadline of the caller's.
void Arm(std::chrono::milliseconds deadline);
} // namespace StartupProbe
