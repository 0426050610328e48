#pragma once
// A monitor listener that the drive interface accepts (CTarget::SetMonitorListener).
// Nothing stores or calls it: the listener the program really uses is handed to a
// monitor directly (IMonitorUpdateListener). It exists so that the signature does.
class IMonitorListener {
protected:
    ~IMonitorListener() = default;
};
