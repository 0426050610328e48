#pragma once
// Shows the message boxes of one round of a periodic job (a timer tick) except
// those that the previous round raised too: a condition that lasts tick after
// tick is raised once, and again only after a round without it.
#include <mutex>
#include <vector>

#include "CHeldMessages.h"
#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CRepeatedMessageFilter {
public:
    void ShowNew(const std::vector<CHeldMessages::Message>& round);

private:
    std::mutex m_lock;
    std::vector<CString> m_lastRound;
};
