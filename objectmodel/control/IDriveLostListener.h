#pragma once
// Told, on the status thread, when the drive stopped answering.
#include "PvnExport.h"

class PVNBO32_API IDriveLostListener {
public:
    virtual ~IDriveLostListener() = default;
    virtual void DriveLost() = 0;
};
