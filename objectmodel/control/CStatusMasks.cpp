/*
 * Reads running and direction from the status word, with a separate rule in each for panel-link
 * drives.
 */
#include "CStatusMasks.h"

namespace {
constexpr DWORD kPanelLinkReverseRequested = 0x0400;
}   // namespace

bool CStatusMasks::IsRunning(DWORD word) const {
    if (panelLink) return (word & running) == running;
    return (word & running) != 0;
}

bool CStatusMasks::IsForward(DWORD word) const {
    if (panelLink && !IsRunning(word)) return (word & kPanelLinkReverseRequested) == 0;
    return (word & reverse) == 0;
}
