#pragma once
// The monitor window's logic, without its widgets: which of the drive's monitors
// are drawn under which labels, starting and stopping them, the refresh of the
// chart while monitoring, zoom and scroll, the numeric bars' new samples, the
// monitor files and the texts of the printout. The view (CMonitorView) forwards
// the user's commands here and shows what it is told through the frame, chart,
// timer and settings interfaces, which tests replace.
//
// The drive is the document's (asked anew each time: the document may rebuild it).
// The controller owns the sample receivers it hangs on the drive's monitors. A
// receiver is deleted only after its monitor let it go (the monitor's listener
// setter waits for a call in progress), or after its monitor is gone.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "CMonitorChartModel.h"
#include "CMonitorSampleQueue.h"
#include "CString.h"
#include "IMonitorSettingsView.h"
#include "TrendChartPicture.h"
#include "WinTypes.h"

class CAppSettings;
class CDriveDoc;
class CDriveMonitor;
class CMonitorToolbarState;
class CMonitorUpdateReceiver;
class CParameter;
class CTarget;
class IMonitorChartView;
class IMonitorFrameHost;
class IMonitorRefreshTimer;
class IMonitorSettingsRunner;
class IUserPrompt;

// The six texts of a printed page: date and time, title, page; product and
// version, maker, and an empty one.
struct MonitorPrintTexts {
    CString texts[6];
};

class CMonitorController : public IMonitorSettingsView {
public:
    static constexpr int kSlots = 4;
    static constexpr int kRefreshMs = 500;
    // Chart colours of the four signals, 0xRRGGBB.
    static constexpr std::uint32_t kColours[kSlots] = {0xFF0000, 0x0000FF, 0xFF00FF, 0x008000};

    CMonitorController(CDriveDoc* document, CAppSettings& settings, IUserPrompt& prompt);
    ~CMonitorController() override;
    CMonitorController(const CMonitorController&) = delete;
    CMonitorController& operator=(const CMonitorController&) = delete;

    void SetFrame(IMonitorFrameHost* frame) { m_frame = frame; }
    void SetChartView(IMonitorChartView* chart) { m_chartView = chart; }
    void SetRefreshTimer(IMonitorRefreshTimer* timer) { m_timer = timer; }
    void SetSettingsRunner(IMonitorSettingsRunner* runner) { m_settingsRunner = runner; }
    // Where the receivers report; the view hands its monitor-stopped posts to it.
    CMonitorSampleQueue& SampleQueue() { return m_queue; }
    CDriveDoc* GetDocument() const { return m_document; }
    CTarget* GetTarget() const;

    // The window's set-up, once its widgets exist.
    void OnInitialUpdate();
    void SetupSignals();
    void ApplyMonitorSettings();

    // Commands.
    void OnStartMonitoring();
    void OnStopMonitoring();
    void OnMonitorStopped();
    // A monitor ended its run because its signal could not be read: the
    // monitoring ends, the window and the main status bar say why, and Start
    // begins a new run.
    void OnMonitorFailed(const CString& label, WORD status);
    void OnTimer();
    void OnClearGraph();
    void OnMonitorSettings();
    void OnNumericalFormat();
    void OnAutoScroll();
    void OnResetZoom();
    void OnZoomOut();
    void OnZoomSelectedArea();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileOpen();
    // The parameter browser learnt a parameter's resolution and data type anew;
    // always false.
    bool UpdateSignalScaling(CParameter* parameter);

    // The chart.
    void DrawChart();
    TrendChartPicture CreateChart(MonitorViewPort& viewPort, bool forPrint, int width, int height, int detail = 1);
    void OnViewPortChanged(bool needChart);
    void OnHScroll(MonitorScrollCode code, int trackPosition);
    void OnSize();
    // The user pressed the left button in the plot area while zooming by selection.
    void OnPlotPressed();
    // The user dragged a zoom rectangle: fractions of the plot area from its top left.
    void OnZoomRectangle(double left, double right, double top, double bottom);

    // Printing: the page's texts and the chart for paper (the screen's time
    // window over the full y range, dashed lines).
    MonitorPrintTexts PrintTexts() const;
    // For a client area of width x height pixels; without a size, the screen's.
    TrendChartPicture CreatePrintChart(int detail, int width = 0, int height = 0);
    void GetClientSize(int& width, int& height) const;

    // Update rules of the view's own commands.
    bool CanUseFileCommands() const { return !IsMonitoring(); }
    bool CanZoomOut() const { return m_chart.CanZoomOut(); }

    // IMonitorSettingsView
    bool IsMonitoring() const override { return m_bMonitoring; }
    void SetEnablePointMarks(bool enable) override { m_bPointMarks = enable; }
    bool GetEnablePointMarks() const override { return m_bPointMarks; }
    void SetSettingsChanged(bool changed) override { m_bSettingsChanged = changed; }
    // The Auto Y-axis choice: the chart's y axis spans the values drawn while it
    // is not zoomed in on them. Kept in the settings for the next window.
    void SetAutoYAxis(bool automatic) override;
    bool GetAutoYAxis() const override { return m_bAutoYAxis; }

    // Stops every monitor of the drive and lets the receivers go (the window closes).
    void Shutdown();
    // Shutdown, and the document is not used any more (the view leaves it).
    void DetachDocument();

    // State, for the view and tests.
    const CMonitorChartModel& Chart() const { return m_chart; }
    CMonitorChartModel& Chart() { return m_chart; }
    const CString& FileName() const { return m_strFileName; }
    // Samples of a run (recording or ended by Stop, a stop condition or the drive
    // going) that no monitor file holds: neither saved since the run began nor
    // discarded by Clear Graph nor replaced by an opened file.
    bool HoldsUnsavedTrace() const;
    // The trace's file: the one it was saved to or opened from, else the user's
    // choice; false when the user chose none.
    bool ChooseTraceFile();
    // Ends a recording and saves the trace to its file; false when it was not saved.
    bool SaveTrace();
    bool IsFileLoaded() const { return m_bFileLoaded; }
    int SampleAmount() const { return m_nSampleAmount; }
    // The title of the window for the document's title.
    static CString WindowTitle(const CString& documentTitle);

private:
    struct SignalSlot {
        CString label;
        CDriveMonitor* monitor = nullptr;
        int slot = -1;   // the drive's monitor slot it came from
    };

    CDriveMonitor* MonitorOfSignal(int k) const;
    CMonitorUpdateReceiver* OwnReceiver(const void* listener) const;
    void AttachReceiver(CDriveMonitor& monitor, const CString& label);
    void DetachReceiver(CDriveMonitor& monitor);
    void DropUnusedReceivers();
    void ForgetSignalMonitors();
    void TakeSampleBatch();
    void ShowMonitoring(bool monitoring);
    void SyncZoomButtons();
    void UpdateDataExtent();
    CString AskMonitorFileName(bool open);
    void SaveTo(const CString& path);
    static bool HasMonitors(CTarget& target);
    void WriteLoadedLimits();
    void FitYAxisToValues(const MonitorViewPort& viewPort, TrendChartPicture& picture);

    CDriveDoc* m_document;
    CAppSettings& m_settings;
    IUserPrompt& m_prompt;
    IMonitorFrameHost* m_frame = nullptr;
    IMonitorChartView* m_chartView = nullptr;
    IMonitorRefreshTimer* m_timer = nullptr;
    IMonitorSettingsRunner* m_settingsRunner = nullptr;

    CString m_strFileName;
    bool m_bSettingsChanged = true;
    bool m_bPointMarks = false;
    // Also read by the parameter browser's refresh thread (through the document).
    std::atomic<bool> m_bMonitoring{false};
    bool m_bAutoYAxis = false;
    std::array<SignalSlot, kSlots> m_signalSlots;
    int m_nSampleAmount = 1000;
    std::vector<CString> m_signalLabels;
    bool m_bInitialized = false;
    bool m_bFileLoaded = false;
    // A run began since the trace was last saved, cleared or loaded.
    bool m_bTraceUnsaved = false;
    CMonitorChartModel m_chart;
    MonitorScrollBarState m_scrollBar;

    CMonitorSampleQueue m_queue;
    std::vector<std::unique_ptr<CMonitorUpdateReceiver>> m_receivers;
};
