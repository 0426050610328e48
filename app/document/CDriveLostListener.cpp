#include "CDriveLostListener.h"

#include "CMainFrame.h"

void CDriveLostListener::DriveLost() { CMainFrame::PostFrameMessage(CMainFrame::WM_APP_DRIVE_LOST); }
