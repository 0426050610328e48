#pragma once
// What the parameter reports need of the parameter browser view: a group's
// children created on first use (behind the browser's wait box and offline
// refusal), and the pause of the view's refresh thread while a large drive's
// groups are read.
#include "CParameterSet.h"

class IParameterPrintView {
public:
    virtual ~IParameterPrintView() = default;
    // The group's children, created first when needed; null when they cannot be had.
    virtual const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool create) = 0;
    virtual void StopRefreshThread() = 0;
    virtual void StartRefreshThread() = 0;
};
