#pragma once
// What the monitor's logic uses of its frame: the toolbar whose buttons it
// enables, the numeric-value bars that show new samples, and the frame's title.
#include "CString.h"

class CMonitorToolbarState;
class CTarget;
struct MonitorSampleBatch;

class IMonitorFrameHost {
public:
    virtual ~IMonitorFrameHost() = default;
    // Null when the frame has no toolbar.
    virtual CMonitorToolbarState* GetToolBar() = 0;
    // New samples for every visible bar.
    virtual void AddSamples(const MonitorSampleBatch& batch) = 0;
    // Empties the list of every visible bar.
    virtual void ClearSignalBars() = 0;
    // Fills the signal list of every bar again (new labels and coefficients).
    virtual void RefillSignalBars() = 0;
    // One more bar for the drive's signals, filled and shown; closed bars go.
    virtual void AddSignalBar(CTarget* target) = 0;
    virtual void SetTitle(const CString& title) = 0;
    // A line of the window that tells what happened to the monitoring; empty clears it.
    virtual void ShowNotice(const CString& text) = 0;
};
