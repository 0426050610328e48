/*
 * Passes one monitor's callbacks on to a sink, working from an immutable set of values behind a
 * shared pointer. A callback fetches the set once through Current() and uses only that; a change
 * builds a whole new set and puts it in place through Replace(). The constructor goes through
 * Configure(), so the pointer is filled before any other method can run.
 */
#include "CMonitorUpdateReceiver.h"

#include "IMonitorSampleSink.h"
#include "MonitorSignalRules.h"

CMonitorUpdateReceiver::CMonitorUpdateReceiver(IMonitorSampleSink* view, const CString& label, double scale,
                                               int resolution, int dataType) {
    Configure(view, label, scale, resolution, dataType);
}

CMonitorUpdateReceiver::~CMonitorUpdateReceiver() = default;

void CMonitorUpdateReceiver::Configure(IMonitorSampleSink* view, const CString& label, double scale, int resolution,
                                       int dataType) {
    Replace(Settings{dataType, label, view, scale, MonitorRules::UsableResolution(resolution)});
}

void CMonitorUpdateReceiver::SetResolution(int resolution) {
    // Reading and replacing take the lock separately, so changes must come from one thread; with
    // two, the later swap would drop the earlier change.
    Settings changed = *Current();
    changed.resolution = MonitorRules::UsableResolution(resolution);
    Replace(std::move(changed));
}

void CMonitorUpdateReceiver::SetDataType(int dataType) {
    Settings changed = *Current();
    changed.dataType = dataType;
    Replace(std::move(changed));
}

double CMonitorUpdateReceiver::GetScale() const { return Current()->scale; }
int CMonitorUpdateReceiver::GetResolution() const { return Current()->resolution; }
int CMonitorUpdateReceiver::GetDataType() const { return Current()->dataType; }

std::shared_ptr<const CMonitorUpdateReceiver::Settings> CMonitorUpdateReceiver::Current() const {
    std::lock_guard lock(m_lock);
    return m_settings;
}

void CMonitorUpdateReceiver::Replace(Settings settings) {
    auto replacement = std::make_shared<const Settings>(std::move(settings));
    std::lock_guard lock(m_lock);
    // The old set is now in `replacement`, which was declared before the lock and so is released
    // after the mutex is free.
    m_settings.swap(replacement);
}

void CMonitorUpdateReceiver::UpdateValue(double time, double) { Arrived(time); }

void CMonitorUpdateReceiver::UpdateRawValue(double time, WORD) { Arrived(time); }

void CMonitorUpdateReceiver::Arrived(double time) {
    // This pointer keeps the set alive during the sink call, even if another is swapped in
    // meanwhile.
    const auto settings = Current();
    if (!settings->view || settings->label.IsEmpty()) return;
    settings->view->AddSample(settings->label, time);
}

void CMonitorUpdateReceiver::MonitorFailed(WORD status) {
    const auto settings = Current();
    if (settings->view) settings->view->MonitorFailed(settings->label, status);
}

void CMonitorUpdateReceiver::MonitorStopped() {
    const auto settings = Current();
    if (settings->view) settings->view->MonitorStopped();
}
