#pragma once
// Told about the events a panel-link drive reports (kind and text), on the thread
// of the library call whose answer announced them.
#include "CString.h"
#include "WinTypes.h"

class CCommunicationEventListener {
public:
    virtual ~CCommunicationEventListener() = default;
    virtual bool EventReceived(BYTE kind, CString text) = 0;
};
