#pragma once
// The record a timer thread hands to its listener on every tick: what the tick is for.
#include "CString.h"

class CTimerEvent {
public:
    static constexpr int UpdateEvent = 1;
    static constexpr int StopDurationEvent = 2;

    CTimerEvent() = default;
    CTimerEvent(int kind, const CString& name);

    int GetKind() const;
    CString GetName() const;

private:
    CString m_name;
    int m_kind = 0;
};
