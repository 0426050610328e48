/*
 * Links a drive's monitors to the chart, the numeric bars, the settings and the monitor files.
 * SetupSignals gives each monitor a label and a receiver and copies the first four into the drawn
 * slots. Receivers put samples into m_queue; OnTimer, and OnStopMonitoring at the end of a run,
 * take them out, advance the newest time and pass the batch to the frame. The curves do not come
 * from that queue: CreateChart reads each monitor's own data through the slots. Before a file load
 * replaces the monitors, receivers are detached and slot pointers cleared, and SetupSignals then
 * builds both again.
 */
#include "CMonitorController.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>

#include <QMainWindow>
#include <QStatusBar>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CMDIFrameWnd.h"
#include "IMainFrame.h"
#include "CAppSettings.h"
#include "CDriveDoc.h"
#include "CDriveMonitor.h"
#include "CMonitorData.h"
#include "CMonitorFile.h"
#include "CMonitorSignal.h"
#include "CMonitorToolbarState.h"
#include "CMonitorUpdateReceiver.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CTrendDecimator.h"
#include "CommandIds.h"
#include "IMonitorChartView.h"
#include "IMonitorFrameHost.h"
#include "IMonitorRefreshTimer.h"
#include "IMonitorSettingsRunner.h"
#include "IUserPrompt.h"
#include "MonitorSignalRules.h"
#include "MonitorTexts.h"
#include "QtText.h"

namespace {
constexpr int kAllMonitors = -1;
// Taken off the picture's height only; the other offsets count from the full client area. A 600 x
// 400 area gives a picture 385 high, a plot of 500 x 265 starting at (65, 20), edge texts at y 305
// and the legend at y 315.
constexpr int kScrollBarStrip = 15;

// The chart's layout in pixels of the view's client area (w x h).
constexpr int kPlotLeft = 65;
constexpr int kPlotTop = 20;
constexpr int kPlotRightMargin = 100;
constexpr int kPlotBottomMargin = 135;
constexpr int kLegendAboveBottom = 85;
// The legend starts right of the left edge text, which stands just above its first line.
constexpr int kLegendLeft = 100;
constexpr int kEdgeTextsAboveBottom = 95;
constexpr int kRightEdgeTextFromRight = 60;

// The index is not checked. CreateChart passes k below kSlots, so this table needs at least kSlots
// entries; raising kSlots means adding a style here and a colour in kColours.
TrendLineStyle PrintStyle(int slot) {
    static constexpr TrendLineStyle kStyles[] = {TrendLineStyle::Solid, TrendLineStyle::DotDash, TrendLineStyle::Dash,
                                                 TrendLineStyle::Dot};
    return kStyles[slot];
}
} // namespace

CMonitorController::CMonitorController(CDriveDoc* document, CAppSettings& settings, IUserPrompt& prompt)
    : m_document(document), m_settings(settings), m_prompt(prompt), m_bAutoYAxis(settings.GetMonitorAutoYAxis() != 0) {}

// Nothing is redrawn here: CreateChart reads the flag the next time a chart is built. The settings
// keep the choice as 1 or 0.
void CMonitorController::SetAutoYAxis(bool automatic) {
    m_bAutoYAxis = automatic;
    m_settings.SetMonitorAutoYAxis(automatic ? 1 : 0);
}

CMonitorController::~CMonitorController() { Shutdown(); }

CTarget* CMonitorController::GetTarget() const { return m_document ? m_document->GetTarget() : nullptr; }

CString CMonitorController::WindowTitle(const CString& documentTitle) {
    CString title = documentTitle;
    // Everything from the marker to the end is dropped, but the text before it stays as it is,
    // including a blank before the dash. A title without the marker is used whole.
    const int cut = title.Find(CString(L"- ") + AppTexts::Load(MonitorText::kUsingCom));
    if (cut >= 0) title = title.Left(cut);
    return AppTexts::Load(MonitorText::kWindowTitle) + title;
}

// Set-up

void CMonitorController::OnInitialUpdate() {
    if (m_frame && m_document) m_frame->SetTitle(WindowTitle(m_document->GetTitle()));
    SetupSignals();
    DrawChart();
    if (m_chartView) m_chartView->SetZoomMode(false);
    // Set last, so that OnSize draws nothing while the signals are still being set up.
    m_bInitialized = true;
}

void CMonitorController::SetupSignals() {
    ApplyMonitorSettings();
    CTarget* target = GetTarget();
    // Without a drive the old labels stay. CreateChart then still lists them in the legend, with
    // no curves, because MonitorOfSignal finds no monitor.
    if (!target) return;
    m_signalLabels.clear();
    // Runs parallel to m_signalLabels: entry k of both belongs to the same monitor. Monitors in
    // drive slots 0 and 2 become signals 0 and 1, so colours follow the order found, while the
    // drive slot is kept for MonitorOfSignal.
    std::vector<std::pair<CDriveMonitor*, int>> monitors;
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = target->GetDriveMonitor(slot);
        if (!monitor) continue;
        const CString label = MonitorRules::SignalLabel(*monitor);
        AttachReceiver(*monitor, label);
        m_signalLabels.push_back(label);
        monitors.emplace_back(monitor, slot);
    }
    // Monitors beyond kSlots get a receiver and a label but no curve. Entries past the new count
    // are not overwritten, so callers that may have replaced monitors run ForgetSignalMonitors
    // first; otherwise an old pointer would remain in the unused slots.
    for (std::size_t k = 0; k < m_signalLabels.size() && k < kSlots; ++k)
        m_signalSlots[k] = SignalSlot{m_signalLabels[k], monitors[k].first, monitors[k].second};
    // Must follow the loop above, because a receiver counts as used only once a monitor holds it.
    DropUnusedReceivers();
}

void CMonitorController::ApplyMonitorSettings() {
    // SetupSignals comes through here too, so OnFileOpen can set this flag only after both calls.
    m_bFileLoaded = false;
    // Changed settings give the time axis even without a drive.
    const bool changed = std::exchange(m_bSettingsChanged, false);
    CTarget* target = GetTarget();
    // The exchange above has already cleared the flag, so without a drive a change is applied once
    // and the next call ends here.
    if (!changed && !target) return;
    CMonitorSignal first;
    m_settings.ReadMonitorSignal(0, &first);
    if (first.IsValid()) {
        m_chart.m_dXAxisLength = first.GetXAxisLength();
        // The span follows the new axis length only while the data do not fill it. With data up to
        // 12 and a span of 30, a new length of 20 makes the span 20; with data up to 45 the span
        // stays 30.
        if (m_chart.m_dDataEnd < m_chart.m_dScrollSpan) m_chart.m_dScrollSpan = m_chart.m_dXAxisLength;
    }
    if (!target) return;
    // Both limits stay 1 when the first stored record is not valid; the sample amount and point
    // marks then keep their present values.
    int bottom = 1;
    int top = 1;
    if (first.IsValid()) {
        bottom = first.GetVisibleMinY();
        top = first.GetVisibleMaxY();
        m_nSampleAmount = first.GetSampleAmount();
        m_bPointMarks = first.GetEnablePointMarks() != 0;
    }
    m_chart.m_dYMax = top;
    m_chart.m_dYMin = bottom;
    // Draws at once, so the y limits above have to be in the model already.
    OnResetZoom();
    // Each monitor overwrites the interval, so the one in the highest occupied slot decides.
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot)
        if (CDriveMonitor* monitor = target->GetDriveMonitor(slot))
            m_chart.m_nSampleInterval = static_cast<int>(monitor->GetMonitorInterval());
}

// Receivers

CMonitorUpdateReceiver* CMonitorController::OwnReceiver(const void* listener) const {
    // The cast to the interface comes before the one to void, because a base class part may lie at
    // another address than the whole object. A null listener, or one this controller does not own,
    // gives nullptr, and the callers use that to leave such listeners alone.
    for (const auto& receiver : m_receivers)
        if (static_cast<const void*>(static_cast<IMonitorUpdateListener*>(receiver.get())) == listener)
            return receiver.get();
    return nullptr;
}

// Three cases: a monitor without a listener gets a new receiver, one holding our receiver has it
// reconfigured in place, and one with somebody else's listener is left as it is.
void CMonitorController::AttachReceiver(CDriveMonitor& monitor, const CString& label) {
    IMonitorUpdateListener* listener = monitor.GetUpdateListener();
    const int resolution = monitor.GetMonitorResolution();
    if (!listener) {
        // The receiver is stored in m_receivers before the monitor learns of it, so it has an
        // owner from the first call on.
        m_receivers.push_back(std::make_unique<CMonitorUpdateReceiver>(&m_queue, label, monitor.GetMonitorScale(),
                                                                       resolution, monitor.GetDataType()));
        monitor.SetUpdateListener(m_receivers.back().get());
    } else if (CMonitorUpdateReceiver* receiver = OwnReceiver(listener)) {
        // A complete new set of values: a sample in progress uses the old one or this.
        receiver->Configure(&m_queue, label, monitor.GetMonitorScale(), resolution, monitor.GetDataType());
    }
}

void CMonitorController::DetachReceiver(CDriveMonitor& monitor) {
    CMonitorUpdateReceiver* receiver = OwnReceiver(monitor.GetUpdateListener());
    if (!receiver) return;
    // Returns only when no call into the receiver is in progress.
    monitor.SetUpdateListener(nullptr);
    // This destroys the receiver, so it must stay after the listener has been taken off the
    // monitor; the other way round, a sample in progress could call a deleted object.
    std::erase_if(m_receivers, [receiver](const auto& owned) { return owned.get() == receiver; });
}

// A receiver that no monitor of the drive holds any more cannot be called: its
// monitor let it go or is gone (and a monitor's threads end before it goes).
void CMonitorController::DropUnusedReceivers() {
    CTarget* target = GetTarget();
    // Without a drive this list stays empty and every receiver is dropped. Null entries from
    // monitors without a listener match nothing, since the owned receivers are never null.
    std::vector<const void*> held;
    if (target)
        for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot)
            if (CDriveMonitor* monitor = target->GetDriveMonitor(slot)) held.push_back(monitor->GetUpdateListener());
    std::erase_if(m_receivers, [&held](const auto& receiver) {
        const void* listener = static_cast<IMonitorUpdateListener*>(receiver.get());
        return std::find(held.begin(), held.end(), listener) == held.end();
    });
}

void CMonitorController::ForgetSignalMonitors() {
    // Labels and slot numbers stay, so the legend can still be drawn until SetupSignals fills in
    // the new monitors.
    for (SignalSlot& slot : m_signalSlots) slot.monitor = nullptr;
}

// The monitor a drawn signal stands for, while the drive still holds it there.
CDriveMonitor* CMonitorController::MonitorOfSignal(int k) const {
    const SignalSlot& slot = m_signalSlots[static_cast<std::size_t>(k)];
    CTarget* target = GetTarget();
    if (!slot.monitor || !target) return nullptr;
    // The stored pointer is only compared, not followed, until the drive confirms that it still
    // has this monitor in the same slot. A monitor that was removed or moved therefore gives
    // nullptr and its signal is drawn without samples.
    return target->GetDriveMonitor(slot.slot) == slot.monitor ? slot.monitor : nullptr;
}

// Runs again from the destructor after DetachDocument; GetTarget then returns nullptr and the part
// that touches the drive is skipped.
void CMonitorController::Shutdown() {
    if (CTarget* target = GetTarget()) {
        for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
            target->StopMonitor(slot);
            if (CDriveMonitor* monitor = target->GetDriveMonitor(slot)) DetachReceiver(*monitor);
        }
    }
    m_queue.SetStoppedHandler(nullptr);
    // Whatever is left belonged to monitors that are gone.
    m_receivers.clear();
    if (m_timer) m_timer->Stop();
}

void CMonitorController::DetachDocument() {
    // Has to come first: Shutdown reaches the drive through m_document, and afterwards the
    // monitors could no longer be stopped or detached from here.
    Shutdown();
    m_document = nullptr;
}

// Monitoring

void CMonitorController::ShowMonitoring(bool monitoring) {
    CMonitorToolbarState* toolbar = m_frame ? m_frame->GetToolBar() : nullptr;
    if (!toolbar) return;
    m_bMonitoring = monitoring;
    // The chart model has its own copy of the flag, so both must change together, here and in
    // OnStartMonitoring.
    m_chart.m_bMonitoring = monitoring;
    toolbar->EnableButton(Cmd::MonitorStop, monitoring);
    toolbar->EnableButton(Cmd::MonitorStart, !monitoring);
    toolbar->EnableButton(Cmd::MonitorClearGraph, !monitoring);
}

void CMonitorController::OnStartMonitoring() {
    if (m_frame) m_frame->ShowNotice(CString());
    bool failed = false;
    bool started = false;
    CTarget* target = GetTarget();
    if (!m_document || !m_document->IsOnline() || !target) {
        m_prompt.Tell(AppTexts::Load(MonitorText::kStartOffline), pvn::MB_ICONWARNING);
        failed = true;
    } else {
        if (m_bFileLoaded) {
            // The monitors still hold the file's samples, and a new run must not continue them.
            // OnClearGraph then also empties the queue, the bars and the time axis.
            for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot)
                if (CDriveMonitor* monitor = target->GetDriveMonitor(slot)) monitor->GetMonitorData()->Reset();
            OnClearGraph();
            m_bFileLoaded = false;
        }
        // The drive reports "no monitors" as either 0 or -1, so both are tested.
        const auto none = [target] {
            const int count = target->GetDriveMonitorCount();
            return count == 0 || count == -1;
        };
        // With nothing to record the user is offered the settings first. The count is asked again
        // afterwards, because the dialog may be cancelled or leave no monitor.
        if (none()) OnMonitorSettings();
        if (none()) failed = true;
        for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot)
            if (target->StartMonitor(slot)) started = true;
        m_chart.m_bAutoScroll = true;
        if (m_timer) m_timer->Start(kRefreshMs);
    }
    const bool success = !failed || started;
    if (CMonitorToolbarState* toolbar = m_frame ? m_frame->GetToolBar() : nullptr) {
        if (success) {
            // Becomes true only when a monitor really started, and an earlier trace that is still
            // unsaved keeps its mark.
            m_bTraceUnsaved = m_bTraceUnsaved || started;
            m_bMonitoring = true;
            m_chart.m_bMonitoring = true;
            toolbar->EnableButton(Cmd::MonitorStart, false);
            toolbar->EnableButton(Cmd::MonitorClearGraph, false);
            toolbar->EnableButton(Cmd::MonitorStop, true);
        } else {
            toolbar->EnableButton(Cmd::MonitorStart, true);
            toolbar->EnableButton(Cmd::MonitorStop, false);
        }
    }
}

void CMonitorController::OnStopMonitoring() {
    // The monitors stop before the queue is emptied, so the last batch includes what they
    // delivered since the previous tick. With a 500 ms refresh, a stop 300 ms after a tick still
    // finds about 300 ms of samples waiting.
    if (CTarget* target = GetTarget())
        for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) target->StopMonitor(slot);
    if (m_timer) m_timer->Stop();
    // The samples that came after the last refresh.
    TakeSampleBatch();
    DrawChart();
    ShowMonitoring(false);
}

// Only flags and buttons change here; OnStopMonitoring is the path that also stops the monitors
// and the timer and takes the last batch.
void CMonitorController::OnMonitorStopped() { ShowMonitoring(false); }

void CMonitorController::OnMonitorFailed(const CString& label, WORD status) {
    // When several monitors fail, the first notice ends the monitoring and clears this flag, so
    // later ones return here and the first message stays on show.
    if (!m_bMonitoring) return;
    // A notice posted before the user started a new run is about the old one.
    for (const SignalSlot& signal : m_signalSlots)
        if (signal.label == label && signal.monitor && signal.monitor->IsRunning()) return;
    const CString text = AppTexts::LoadReplaced(MonitorText::kRunEndedReadFailed, L"REPLACENAME", label) +
                         CCommunicationFacade::GetErrorMessage(status, false);
    OnStopMonitoring();
    if (m_frame) m_frame->ShowNotice(text);
    if (IMainFrame* main = IMainFrame::Get())
        if (QMainWindow* window = main->GetFrameWindow()) window->statusBar()->showMessage(ToQString(text));
}

void CMonitorController::TakeSampleBatch() {
    const MonitorSampleBatch batch = m_queue.Take();
    if (!batch.Any()) return;
    // The newest time only grows, so a batch with older samples cannot pull the end of the axis
    // back.
    if (batch.newestTime > m_chart.m_dNewestTime) m_chart.m_dNewestTime = batch.newestTime;
    if (m_frame) m_frame->AddSamples(batch);
}

void CMonitorController::OnTimer() {
    // Taken first, so the view port and scroll bar below are worked out from the newest time just
    // received.
    TakeSampleBatch();
    MonitorViewPort& viewPort = m_chart.ViewPort();
    CMonitorChartModel::ValidateViewPort(viewPort);
    OnViewPortChanged(true);
}

void CMonitorController::OnClearGraph() {
    if (CTarget* target = GetTarget()) target->ClearMonitorData(kAllMonitors);
    // The returned batch is dropped on purpose; left in the queue, it would bring the old times
    // and values back at the next refresh.
    m_queue.Take();   // what arrived before the samples were discarded
    if (m_frame) m_frame->ClearSignalBars();
    m_bTraceUnsaved = false;
    m_chart.m_dDataEnd = 0.0;
    m_chart.m_dNewestTime = 0.0;
    m_chart.m_dScrollSpan = m_chart.m_dXAxisLength;
    // Resets the view port and draws, which is why the times and the scroll span are set back
    // before it.
    OnResetZoom();
    m_chart.m_bAutoScroll = true;
    m_chart.m_bDragged = false;
    DrawChart();
}

void CMonitorController::OnMonitorSettings() {
    CTarget* target = GetTarget();
    // Without a runner, or when the dialog reports no change, signals, zoom and chart stay as they
    // are.
    if (!m_settingsRunner || !m_settingsRunner->RunSettings(target, this)) return;
    // The dialog may have removed or replaced monitors, so the stored pointers are dropped before
    // anything can use them.
    ForgetSignalMonitors();
    SetupSignals();
    if (m_frame) m_frame->RefillSignalBars();
    OnResetZoom();
    m_chart.m_bAutoScroll = true;
    m_chart.m_bDragged = false;
    DrawChart();
    // OK stopped the monitors it removed or rewrote; a running monitoring goes on
    // with the new settings.
    if (m_bMonitoring && target)
        for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) target->StartMonitor(slot);
}

void CMonitorController::OnNumericalFormat() {
    if (m_frame) m_frame->AddSignalBar(GetTarget());
}

void CMonitorController::OnAutoScroll() {
    m_chart.m_bAutoScroll = true;
    m_chart.m_bDragged = false;
}

bool CMonitorController::UpdateSignalScaling(CParameter* parameter) {
    CTarget* target = GetTarget();
    if (!parameter || !target) return false;
    const int resolution = parameter->GetResolution();
    const int dataType = parameter->GetDataType();
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = target->GetDriveMonitor(slot);
        // Monitors are matched by register, and the loop goes on after a hit because several slots
        // may record the same parameter.
        if (!monitor || monitor->GetMonitorRegister() != parameter->GetRegister()) continue;
        monitor->SetMonitorResolution(resolution);
        monitor->SetDataType(dataType);
        // The receiver was given its own resolution and data type in AttachReceiver, so changing
        // the monitor alone would not reach it.
        if (CMonitorUpdateReceiver* receiver = OwnReceiver(monitor->GetUpdateListener())) {
            receiver->SetDataType(dataType);
            receiver->SetResolution(resolution);
        }
    }
    return false;
}

// The chart

void CMonitorController::DrawChart() {
    if (!m_chartView) return;
    int width = 0;
    int height = 0;
    m_chartView->GetClientSize(width, height);
    m_chartView->ShowChart(CreateChart(m_chart.ViewPort(), false, width, height));
    SyncZoomButtons();
}

// Zoom Out and Reset Zoom follow the view's rule, whatever else set their buttons.
void CMonitorController::SyncZoomButtons() {
    CMonitorToolbarState* toolbar = m_frame ? m_frame->GetToolBar() : nullptr;
    if (!toolbar) return;
    toolbar->EnableButton(Cmd::MonitorZoomOut, CanZoomOut());
    toolbar->EnableButton(Cmd::MonitorResetZoom, CanZoomOut());
}

// Builds a complete picture for the screen or for paper. It is not a pure read: with the automatic
// y axis on, it also stores the fitted range in m_chart.
TrendChartPicture CMonitorController::CreateChart(MonitorViewPort& viewPort, bool forPrint, int width, int height,
                                                  int detail) {
    TrendChartPicture picture;
    picture.width = width;
    picture.height = height - kScrollBarStrip;
    picture.plotLeft = kPlotLeft;
    picture.plotTop = kPlotTop;
    // An area smaller than the margins would give a negative size: a width of 80 gives -20, which
    // becomes 1. The column count below is thus at least 1 as well.
    picture.plotWidth = std::max(1, width - kPlotRightMargin);
    picture.plotHeight = std::max(1, height - kPlotBottomMargin);
    picture.legendLeft = kLegendLeft;
    picture.legendTop = height - kLegendAboveBottom;

    const MonitorChartWindow window = m_chart.BuildWindow(viewPort);
    picture.xFrom = window.xFrom;
    picture.xTo = window.xTo;
    picture.yBottom = window.yBottom;
    picture.yTop = window.yTop;
    // Shown, not stored: in the language's own decimal separator.
    const QLocale shown;
    picture.texts.push_back({kPlotLeft, height - kEdgeTextsAboveBottom, FromQString(shown.toString(window.xFrom, 'f', 2))});
    picture.texts.push_back({width - kRightEdgeTextFromRight, height - kEdgeTextsAboveBottom,
                             FromQString(shown.toString(window.xTo, 'f', 2))});

    // Detail raises the number of columns the samples are reduced to, without changing the layout:
    // a plot 500 wide with detail 4 is collected in 2000 columns, for output finer than the
    // screen.
    const int columns = picture.plotWidth * std::max(1, detail);
    for (int k = 0; k < static_cast<int>(m_signalLabels.size()) && k < kSlots; ++k) {
        TrendChartSeries series;
        series.label = m_signalSlots[static_cast<std::size_t>(k)].label;
        series.colour = kColours[k];
        // A signal whose monitor is gone still adds a series with label and colour, so the signals
        // after it keep their positions and colours.
        CDriveMonitor* monitor = MonitorOfSignal(k);
        CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr;
        if (data) {
            series.data = CTrendDecimator::Collect(*data, MonitorRules::ScalingOf(*monitor), window.sampleFrom,
                                                   window.sampleTo, columns);
        }
        // A signal without samples keeps its plain colour: only the legend shows it.
        if (forPrint && !series.data.times.empty()) series.style = PrintStyle(k);
        series.pointMarks = m_bPointMarks && !series.data.times.empty();
        picture.series.push_back(std::move(series));
    }
    // Comes last because it needs the collected values, and it replaces the y limits taken from
    // the window above.
    if (m_bAutoYAxis) FitYAxisToValues(viewPort, picture);
    return picture;
}

// Auto Y-axis: while the chart is not zoomed in on the values, its y axis spans
// the values of the window drawn (a 30 Hz trace does not lie flat at the bottom
// of a fixed axis); without values it keeps the axis it has.
void CMonitorController::FitYAxisToValues(const MonitorViewPort& viewPort, TrendChartPicture& picture) {
    // Top and height are fractions of the y axis, with 0 and 1 meaning all of it. A height of 0.5
    // means the user has zoomed in, and refitting the axis would move the values out from under
    // that selection.
    if (viewPort.top != 0.0 || viewPort.height < 1.0) return;
    std::vector<const std::vector<double>*> values;
    for (const TrendChartSeries& series : picture.series) values.push_back(&series.data.values);
    double bottom = 0.0;
    double top = 0.0;
    if (!MonitorRules::AutoYRange(values, bottom, top)) return;
    // The range goes into the model as well as the picture, so a later zoom starts from the axis
    // the user sees.
    m_chart.SetYRange(bottom, top);
    picture.yBottom = bottom;
    picture.yTop = top;
}

void CMonitorController::OnViewPortChanged(bool needChart) {
    // Kept because OnHScroll hands this state back to the model together with the track position,
    // which has to be read against the bar last shown.
    m_scrollBar = m_chart.ScrollBarFor();
    if (m_chartView) m_chartView->ShowScrollBar(m_scrollBar);
    if (needChart) DrawChart();
}

void CMonitorController::OnHScroll(MonitorScrollCode code, int trackPosition) {
    // The model decides whether the step needs a new chart; the scroll bar is updated either way.
    const bool draw = m_chart.OnHScroll(code, trackPosition, m_scrollBar);
    OnViewPortChanged(draw);
}

void CMonitorController::OnSize() {
    if (m_bInitialized) DrawChart();
}

// OnAutoScroll, OnClearGraph and an accepted settings dialog clear this flag again.
void CMonitorController::OnPlotPressed() { m_chart.m_bDragged = true; }

void CMonitorController::OnZoomRectangle(double left, double right, double top, double bottom) {
    m_chart.ZoomToPlotFractions(left, right, top, bottom);
    OnViewPortChanged(true);
}

void CMonitorController::OnResetZoom() {
    m_chart.ResetZoom();
    DrawChart();
    // The chart has just been drawn, so false limits this to the scroll bar.
    OnViewPortChanged(false);
}

void CMonitorController::OnZoomOut() {
    m_chart.ZoomOut();
    DrawChart();
    OnViewPortChanged(false);
}

void CMonitorController::OnZoomSelectedArea() {
    CMonitorToolbarState* toolbar = m_frame ? m_frame->GetToolBar() : nullptr;
    bool checked = false;
    if (toolbar) {
        // The command works as a switch: the new state is the opposite of the button's present
        // one. Without a toolbar, checked stays false and the zoom mode is turned off.
        checked = !toolbar->IsButtonChecked(Cmd::MonitorZoomSelectedArea);
        toolbar->SetButtonState(Cmd::MonitorZoomSelectedArea, true, checked);
        for (UINT id : {Cmd::MonitorSettings, Cmd::MonitorZoomIn, Cmd::MonitorZoomOut, Cmd::MonitorAutoScroll})
            toolbar->EnableButton(id, !checked);
    }
    // Must follow the loop: leaving the mode enables Zoom Out there without asking, and this sets
    // it back to what CanZoomOut allows.
    SyncZoomButtons();
    if (m_chartView) m_chartView->SetZoomMode(checked);
    // A chart that scrolled on by itself would move under the rectangle being drawn. Leaving the
    // mode does not turn automatic scrolling on again.
    if (checked) m_chart.m_bAutoScroll = false;
}

// Monitor files

CString CMonitorController::AskMonitorFileName(bool open) {
    FileChoice choice;
    choice.save = !open;
    choice.filter = AppTexts::Load(MonitorText::kFileFilter) + L"||";
    choice.defaultExtension = L".pvm";
    choice.initialName = AppTexts::Load(MonitorText::kFileName);
    choice.overwritePrompt = true;
    const std::optional<CString> path = m_prompt.ChooseFile(choice);
    // A cancelled dialog becomes an empty string, which the callers test for.
    return path ? *path : CString();
}

void CMonitorController::SaveTo(const CString& path) {
    CTarget* target = GetTarget();
    if (!target) return;
    if (!HasMonitors(*target)) {
        // Nothing would be written: say so rather than keep a name of a file that is not there.
        m_prompt.Tell(AppTexts::Load(MonitorText::kNothingToSave), pvn::MB_ICONWARNING);
        // An empty name is how SaveTo reports a failed save: SaveTrace tests it, and the next save
        // asks for a file again.
        m_strFileName.Empty();
        return;
    }
    // The drive shows its own message when the file cannot be written.
    if (!target->SaveMonitorData(kAllMonitors, path)) m_strFileName.Empty();
    else
        m_bTraceUnsaved = false;
}

bool CMonitorController::HoldsUnsavedTrace() const {
    CTarget* target = GetTarget();
    if (!m_bTraceUnsaved || !target) return false;
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = target->GetDriveMonitor(slot);
        CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr;
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        if (data) data->GetHeldRange(first, end);
        // The range excludes its end: 200 to 1200 means 1000 samples, and equal numbers mean none.
        // A run that recorded nothing therefore does not count as unsaved.
        if (end > first) return true;
    }
    return false;
}

bool CMonitorController::ChooseTraceFile() {
    if (m_strFileName.IsEmpty()) m_strFileName = AskMonitorFileName(false);
    return !m_strFileName.IsEmpty();
}

bool CMonitorController::SaveTrace() {
    // Ends the recording before the file is written, so its last samples are included. This also
    // happens when the user then cancels the file choice.
    if (m_bMonitoring) OnStopMonitoring();
    if (!ChooseTraceFile()) return false;
    SaveTo(m_strFileName);
    return !m_strFileName.IsEmpty();
}

bool CMonitorController::HasMonitors(CTarget& target) {
    for (int slot = 0; slot < target.GetMaxMonitorCount(); ++slot)
        if (target.GetDriveMonitor(slot)) return true;
    return false;
}

void CMonitorController::OnFileSave() {
    if (m_strFileName.IsEmpty()) m_strFileName = AskMonitorFileName(false);
    if (m_strFileName.IsEmpty()) return;
    SaveTo(m_strFileName);
}

void CMonitorController::OnFileSaveAs() {
    m_strFileName = AskMonitorFileName(false);
    if (m_strFileName.IsEmpty()) return;
    SaveTo(m_strFileName);
}

void CMonitorController::OnFileOpen() {
    CTarget* target = GetTarget();
    if (!target) return;
    const CString path = AskMonitorFileName(true);
    if (path.IsEmpty()) return;
    // A file that is not a monitor document, or one that does not load, is refused
    // before the drive's monitors and the stored records are touched.
    CString refusal;
    if (!CMonitorFile::CheckDocument(path, target->GetMaxMonitorCount(), refusal)) {
        m_prompt.Tell(refusal, pvn::MB_ICONWARNING);
        return;
    }
    m_strFileName = path;
    // Receivers are let go while the old monitors still exist, because taking a listener off needs
    // the monitor itself.
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        target->StopMonitor(slot);
        if (CDriveMonitor* monitor = target->GetDriveMonitor(slot)) DetachReceiver(*monitor);
    }
    // Loading replaces the drive's monitors, also when it fails half-way: nothing
    // may point at the old ones any more.
    ForgetSignalMonitors();
    m_queue.Take();
    const bool loaded = target->LoadMonitorData(kAllMonitors, path);
    // Done before the result is looked at, since the old monitors are gone whether or not the load
    // succeeded.
    if (m_frame) m_frame->RefillSignalBars();
    if (!loaded) {
        m_strFileName.Empty();
        return;
    }
    // Comes before ApplyMonitorSettings, which takes the chart's y limits from the first stored
    // record.
    WriteLoadedLimits();
    m_bTraceUnsaved = false;
    m_bSettingsChanged = true;
    ApplyMonitorSettings();
    SetupSignals();
    UpdateDataExtent();
    m_bFileLoaded = true;
    if (m_frame) m_frame->RefillSignalBars();

    // The width is the share of the data shown at once: an axis length of 20 with a newest time of
    // 80 gives 0.25. Data shorter than the axis give more than 1, which is left to
    // ValidateViewPort.
    MonitorViewPort& viewPort = m_chart.ViewPort();
    // A file without samples has no data end: the window shows all there is.
    viewPort.width = m_chart.m_dNewestTime > 0.0 ? m_chart.m_dXAxisLength / m_chart.m_dNewestTime : 1.0;
    viewPort.left = 0.0;
    CMonitorChartModel::ValidateViewPort(viewPort);
    m_chart.m_dScrollSpan = m_chart.m_dDataEnd;
    DrawChart();
    OnViewPortChanged(false);
}

// The loaded signals' limits become MaxY and MinY of the stored signal records.
void CMonitorController::WriteLoadedLimits() {
    // Not tested for null: OnFileOpen, the caller, has already made sure that there is a drive.
    CTarget* target = GetTarget();
    int top = 1;
    int bottom = 1;
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = target->GetDriveMonitor(slot);
        if (!monitor) continue;
        const double scale = monitor->GetMonitorScale();
        if (monitor->GetMonitorMaxValue() * scale > top) top = static_cast<int>(monitor->GetMonitorMaxValue());
        if (monitor->GetMonitorMinValue() * scale < bottom) bottom = static_cast<int>(monitor->GetMonitorMinValue());
    }
    if (top == 0 && bottom == 0) {
        bottom = 0;
        top = 1500;
    }
    // Every valid record gets the same pair of limits; records that are not valid are left
    // unwritten.
    for (int n = 0; n < kSlots; ++n) {
        CMonitorSignal signal;
        m_settings.ReadMonitorSignal(n, &signal);
        if (!signal.IsValid()) continue;
        signal.SetMaxY(top);
        signal.SetMinY(bottom);
        m_settings.WriteMonitorSignal(n, signal);
    }
}

void CMonitorController::UpdateDataExtent() {
    CTarget* target = GetTarget();
    if (!target) return;
    for (int slot = 0; slot < target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = target->GetDriveMonitor(slot);
        CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr;
        if (!data) continue;
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        data->GetHeldRange(first, end);
        double value = 0.0;
        double time = 0.0;
        // The last sample has the index end - 1. The range is tested first because for an empty
        // monitor 0 - 1 would wrap round to a huge unsigned number.
        if (end > first && data->GetSample(end - 1, value, time) && time > m_chart.m_dNewestTime)
            m_chart.m_dNewestTime = time;
    }
    m_chart.m_dDataEnd = m_chart.m_dNewestTime;
}

// Printing

MonitorPrintTexts CMonitorController::PrintTexts() const {
    MonitorPrintTexts page;
    // In the program's language (the default locale), as the rest of the page.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // The time with seconds, without the time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removes the zone letters, and trimmed() below takes off the blank they leave: "HH:mm:ss t"
    // becomes "HH:mm:ss".
    timeFormat.remove(QLatin1Char('t'));
    page.texts[0] = FromQString(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                locale.toString(now.time(), timeFormat.trimmed()));
    CString name;
    CString version;
    // Without a document or a parameter set both texts stay empty and the title ends in " (/)".
    // Only a CParameterGroup can supply the version.
    if (CParameterSet* root = m_document ? m_document->GetParameterSet() : nullptr) {
        name = root->GetName();
        if (auto* group = dynamic_cast<CParameterGroup*>(root)) version = group->GetOsVersion();
    }
    page.texts[1] = AppTexts::Load(MonitorText::kPrintTitle) + L" (" + name + L"/" + version + L")";
    page.texts[2] = AppTexts::Load(MonitorText::kPrintPage);
    page.texts[3] = AppTexts::Load(MonitorText::kProduct) + L" " + AppTexts::Load(MonitorText::kVersion);
    page.texts[4] = AppTexts::Load(MonitorText::kCompany);
    return page;
}

void CMonitorController::GetClientSize(int& width, int& height) const {
    width = height = 0;
    if (m_chartView) m_chartView->GetClientSize(width, height);
}

TrendChartPicture CMonitorController::CreatePrintChart(int detail, int width, int height) {
    // One missing dimension is enough to replace both, so the proportions come from a single
    // source.
    if (width <= 0 || height <= 0) GetClientSize(width, height);
    // The screen's time window, the full y range.
    MonitorViewPort paper;
    // A separate view port keeps printing from moving the screen's one, which CreateChart takes by
    // reference. Top and height are not copied, so a zoom on the values does not reach the paper.
    paper.left = m_chart.ViewPort().left;
    paper.width = m_chart.ViewPort().width;
    return CreateChart(paper, true, width, height, detail);
}
