#pragma once
// Told, on the status thread, while a SAP drive flags a pending notice.
#include "PvnExport.h"

class PVNBO32_API CSAPNoticeListener {
public:
    virtual ~CSAPNoticeListener() = default;
    virtual void NoticePending() = 0;
};
