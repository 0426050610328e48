#pragma once
// For measuring start-up: with PVN2_EXIT_WHEN_IDLE set in the environment, the
// program writes "idle" to its standard output and quits as soon as its main
// window is shown and the event loop has nothing left to do; with a dialog
// shown modally at start, that is in the dialog's loop, the dialog shown too.
namespace StartupProbe {
void ArmIfRequested();
} // namespace StartupProbe
