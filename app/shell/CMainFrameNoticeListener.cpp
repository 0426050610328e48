/*
 * Posts kinds 1 to 3 to the frame, ignores the text and returns true for every kind.
 */
#include "CMainFrameNoticeListener.h"

#include "IShellFrame.h"

bool CMainFrameNoticeListener::EventReceived(BYTE kind, CString) {
    if (kind >= 1 && kind <= 3) IShellFrame::PostFrameMessage(IShellFrame::WM_APP_DRIVE_NOTICE);
    return true;
}
