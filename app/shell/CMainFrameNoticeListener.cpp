#include "CMainFrameNoticeListener.h"

#include "CMainFrame.h"

bool CMainFrameNoticeListener::EventReceived(BYTE kind, CString) {
    if (kind >= 1 && kind <= 3) CMainFrame::PostFrameMessage(CMainFrame::WM_APP_DRIVE_NOTICE);
    return true;
}
