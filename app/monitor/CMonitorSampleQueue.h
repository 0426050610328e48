#pragma once
// The monitor view's batch of new samples. The receivers add to it on the
// sampling threads; the view takes the whole batch on each refresh of the chart
// (every 500 ms while monitoring), so the user-interface thread gets one hand-over
// per refresh, not one per sample. The samples themselves stay in the monitors'
// sample stores, from which the chart and the numeric lists read them; the batch
// only says how many arrived for which label, and the newest time.
//
// A monitor that ends itself is handed on at once through the stopped handler,
// or the failed handler when a reading failed; neither may wait for the
// user-interface thread (they post).
#include <functional>
#include <mutex>
#include <vector>

#include "CString.h"
#include "IMonitorSampleSink.h"

struct MonitorSampleBatch {
    struct Signal {
        CString label;
        std::size_t count = 0;
    };
    std::vector<Signal> arrivals;   // in order of first arrival
    double newestTime = 0.0;       // of the samples in the batch

    bool Any() const { return !arrivals.empty(); }
    // Samples of the batch under that label.
    std::size_t CountOf(const CString& label) const;
};

class CMonitorSampleQueue : public IMonitorSampleSink {
public:
    void AddSample(const CString& label, double time) override;
    void MonitorStopped() override;
    void MonitorFailed(const CString& label, WORD status) override;

    // Set before any receiver reports here, cleared before the view goes.
    void SetStoppedHandler(std::function<void()> handler);
    void SetFailedHandler(std::function<void(const CString& label, WORD status)> handler);
    // Everything that arrived since the last call; the queue is empty afterwards.
    MonitorSampleBatch Take();

private:
    std::mutex m_lock;
    MonitorSampleBatch m_batch;
    std::function<void()> m_stopped;
    std::function<void(const CString&, WORD)> m_failed;
};
