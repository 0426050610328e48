/*
 * Keeps one unowned frame pointer, null until a frame is installed.
 */
#include "IMainFrame.h"

namespace {
IMainFrame* g_frame = nullptr;
} // namespace

IMainFrame* IMainFrame::Get() { return g_frame; }

void IMainFrame::Install(IMainFrame* frame) { g_frame = frame; }
