#pragma once
// The communication library's event listener of the program: a panel-link drive
// that reports a change of its parameter structure (event kinds 1 to 3) makes
// the main frame ask whether to upload the new structure. Runs on the library's
// thread: it only posts.
#include "CCommunicationEventListener.h"

class CMainFrameNoticeListener : public CCommunicationEventListener {
public:
    bool EventReceived(BYTE kind, CString text) override;
};
