#pragma once
// Keeps the panel-link drive events it is told about, in order.
#include <utility>
#include <vector>

#include "CCommunicationEventListener.h"

class CRecordingEventListener : public CCommunicationEventListener {
public:
    bool EventReceived(BYTE kind, CString text) override {
        events.emplace_back(kind, text);
        return true;
    }
    std::vector<std::pair<BYTE, CString>> events;
};
