#pragma once
// One monitored drive signal: a 16-bit register of a register drive, or a
// parameter (group and index) of a panel-link drive. While a run is under way the
// monitor reads the signal at a fixed interval on a timer thread of its own, stamps
// each reading with seconds on its time axis, stores (value, time) in its sample
// store and hands the reading to its update listener. With stop conditions on, a
// run ends a fixed time after the signal first crosses the stop value.
//
// Each monitor runs on its own: stopping one never stops another. A reading the
// drive refuses ends the run and marks the monitor stopped. A passing failure
// costs a sample. A reading that got nothing usable from the line (unanswered,
// garbled, late, the port failing) ends the run only once the bus counts the
// drive as lost (declared, or HasLostTheDrive): the monitor keeps no rule of
// its own about the line, so a burst the bus takes for no outage ends no run.
// A drive that answers busy or failing to every reading for longer than the bus
// takes to find a silent drive lost ends it too: its own word, for good.
// Starting again first ends the earlier run's threads, so one monitor never has
// two threads sampling.
//
// Configuration, start, stop, save and load come from the program's thread; the
// timer threads read the settings under the monitor's lock and read the drive
// without holding it.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "CStopwatch.h"
#include "CString.h"
#include "IMonitorBlock.h"
#include "ITimerListener.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlParameter;
class CMonitorData;
class CTimerEvent;
class CTimerThread;
class IMonitorUpdateListener;

class PVNBO32_API CDriveMonitor : public ITimerListener, public IMonitorBlock {
public:
    CDriveMonitor();
    // Ends both timer threads first. The listener is not the monitor's: it is left alone.
    virtual ~CDriveMonitor();
    CDriveMonitor(const CDriveMonitor&) = delete;
    CDriveMonitor& operator=(const CDriveMonitor&) = delete;

    // Attaches (null: detaches) the listener; not owned. Once this returns, the
    // previous listener is not in a call and gets none, so its owner may delete it.
    void SetUpdateListener(IMonitorUpdateListener* listener);
    IMonitorUpdateListener* GetUpdateListener() const;

    void SetMonitorRegister(WORD reg) override;
    WORD GetMonitorRegister() const override;  // 0 without a value source
    // Makes the signal a panel-link parameter.
    void SetLargeDriveParameter(WORD group, WORD index) override;
    // "group.index", each part read as a decimal number (0 where it holds no digits).
    void SetLargeDriveParameter(const CString& text);
    void GetLargeDriveParameter(WORD& group, WORD& index) override;
    bool IsLargeDrive();

    void StartMonitor();
    void StopMonitor();

    // A running sampling thread uses a new interval from its next wait on.
    void SetMonitorInterval(DWORD milliseconds) override;
    DWORD GetMonitorInterval() override;
    // 0: the condition is met at or above the stop value; otherwise at or below it.
    void SetStopCondition(int condition);
    int GetStopCondition();
    void SetStopValue(double value);
    double GetStopValue();
    void SetStopDuration(DWORD milliseconds);
    DWORD GetStopDuration();
    void EnableStopConditions(bool enable);
    bool AreStopConditionsEnabled();

    CMonitorData* GetMonitorData() override;
    // Empties the sample store and starts the time axis again at 0.
    void ClearMonitorData();
    // Capacity of the sample store. Nothing happens without a store (false), and
    // false when the memory for it cannot be had (capacity and samples unchanged).
    bool SetSampleCount(DWORD count) override;
    long GetSampleCount() const override;  // 0 without a store

    void SetMonitorName(const CString& name) override;
    CString GetMonitorName() const override;
    void SetMonitorIndex(const CString& index) override;
    CString GetMonitorIndex() const override;
    // Keeps the scale it replaces as the previous scale.
    void SetMonitorScale(double scale) override;
    double GetMonitorScale() override;
    double GetMonitorPreviousScale() const;
    // Limits and resolution of the value source; without one the setters do
    // nothing and the getters answer 0.0, 0.0 and -1.
    void SetMonitorMaxValue(double value) override;
    double GetMonitorMaxValue() const override;
    void SetMonitorMinValue(double value) override;
    double GetMonitorMinValue() const override;
    void SetMonitorResolution(int resolution) override;
    int GetMonitorResolution() const override;
    void SetDataType(int dataType) override;
    int GetDataType() const override;
    // Seconds already on the time axis from earlier runs.
    void SetPausePosition(double seconds);
    double GetPausePosition() const;
    // True while a run is under way (started, not yet stopped or ended).
    bool IsRunning() const;

    // This monitor alone as a monitor document. On failure the document's error
    // text is shown in a message box and the answer is false.
    bool SaveData(const CString& path);
    // Clears the samples, then reads the document's first monitor block into this
    // monitor. Failure as for SaveData.
    bool LoadData(const CString& path);

    // One tick of the sampling thread (update event) or of the stop-duration
    // thread (stop-duration event); false ends the calling thread.
    bool TimerExpired(CTimerEvent* event) override;

private:
    struct Reading;

    void CreateParts();           // caller holds the lock
    void EndRun();                // caller holds the lock
    // A reading begun at the time failed with the status: false when the run ended.
    bool ReadingFailed(WORD status, std::chrono::steady_clock::time_point began);
    bool EndsTheRun(WORD status) const;   // caller holds the lock
    bool TakeSample();
    bool EndStopDuration();
    bool ReadSignal(Reading& reading);
    void StopThreads();
    void ArmStopDuration(DWORD milliseconds);

    mutable std::mutex m_lock;  // the fields below, but not the listener
    bool m_restartStopwatch = false;
    double m_pausePosition = 0.0;
    int m_stopCondition = 0;
    DWORD m_stopDuration = 1000;
    DWORD m_interval = 1000;
    bool m_stopPending = false;
    bool m_running = false;
    // Since when the drive has answered busy or failing to every reading;
    // empty while the last reading got anything else.
    std::optional<std::chrono::steady_clock::time_point> m_busySince;
    long long m_busyReadings = 0;   // since then
    std::unique_ptr<CControlParameter> m_source;
    std::unique_ptr<CMonitorData> m_data;
    double m_stopValue = 0.0;
    CString m_name;
    CString m_index;
    double m_scale = 1.0;
    double m_previousScale = 1.0;
    bool m_stopConditionsEnabled = false;
    CStopwatch m_stopwatch;
    int m_dataType = 2;

    // Held while the listener is called and while it is replaced; re-entrant, so
    // that a listener may ask the monitor for its data from within a call.
    mutable std::recursive_mutex m_listenerLock;
    IMonitorUpdateListener* m_listener = nullptr;

    // Created by the first StartMonitor; they end before anything above goes.
    std::unique_ptr<CTimerThread> m_samplingThread;
    std::unique_ptr<CTimerThread> m_stopThread;
};
