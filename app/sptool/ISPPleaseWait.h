#pragma once
// The modeless "Please wait..." box of the tool's windows: one line of text shown
// while the user-interface thread itself does a long piece of work. The program
// may put its own box behind it; the tool has a plain one (CSPPleaseWaitBox).
#include "CString.h"

class ISPPleaseWait {
public:
    virtual ~ISPPleaseWait() = default;
    virtual void Show(const CString& text) = 0;
    virtual void Close() = 0;
};
