/*
 * Hosts the chart and its scroll bar and translates between Qt and the monitor controller.
 * Commands, scrolling, zoom rectangles, resizing and timer ticks go to the controller, which is
 * given this view to show pictures and scroll positions on. The controller is created in
 * OnInitialUpdate while the widgets and commands are set up in the constructor, so handlers test
 * for it first. Reports from the sampling thread go through the post target, which the destructor
 * detaches before it touches the controller.
 */
#include "CMonitorView.h"

#include <qcustomplot.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "CAppSettings.h"
#include "CDriveDoc.h"
#include "CFrameWnd.h"
#include "IRunningProgram.h"
#include "CMonitorController.h"
#include "CMonitorFrame.h"
#include "CMonitorPrintJob.h"
#include "CMonitorSettingsDlg.h"
#include "CPostTarget.h"
#include "CTrendChartPainter.h"
#include "CommandIds.h"
#include "IMonitorRefreshTimer.h"
#include "IMonitorSettingsRunner.h"
#include "UiThread.h"

namespace {
constexpr int kScrollBarHeight = 15;
} // namespace

// The chart's refresh while monitoring.
class CMonitorView::RefreshTimer : public IMonitorRefreshTimer {
public:
    // The timer is a Qt child of the view and also a member here. It is destroyed with this
    // object, before the view's QWidget part deletes its remaining children, and so is not deleted
    // twice.
    explicit RefreshTimer(CMonitorView& view) : m_timer(&view) {
        QObject::connect(&m_timer, &QTimer::timeout, &view, [&view] {
            if (view.m_controller) view.m_controller->OnTimer();
        });
    }
    void Start(int milliseconds) override { m_timer.start(milliseconds); }
    void Stop() override { m_timer.stop(); }
    bool IsRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The Monitoring Settings dialog, modal over the view.
class CMonitorView::SettingsRunner : public IMonitorSettingsRunner {
public:
    explicit SettingsRunner(CMonitorView& view) : m_view(view) {}
    bool RunSettings(CTarget* target, IMonitorSettingsView* settingsView) override {
        CMonitorSettingsDlg dialog(&m_view);
        dialog.SetTarget(target);
        dialog.SetMonitorView(settingsView);
        return dialog.DoModal() == QDialog::Accepted;
    }

private:
    CMonitorView& m_view;
};

CMonitorView::CMonitorView(QWidget* parent)
    : QWidget(parent),
      m_plot(new QCustomPlot(this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this)),
      m_timer(std::make_unique<RefreshTimer>(*this)),
      m_settingsRunner(std::make_unique<SettingsRunner>(*this)),
      m_post(CPostTarget::Make(this)) {
    setObjectName(QStringLiteral("monitorView"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(300, 220);
    CTrendChartPainter::Prepare(*m_plot);
    m_plot->installEventFilter(this);
    m_scrollBar->setEnabled(false);
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CMonitorView::OnScrollAction);
    connect(m_scrollBar, &QScrollBar::sliderReleased, this, [this] {
        if (m_controller) m_controller->OnHScroll(MonitorScrollCode::EndScroll, 0);
    });
    // Only a left press inside the axis rectangle counts, so a press on the legend or the axis
    // figures does not announce a zoom.
    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (m_zoomMode && m_controller && event->button() == Qt::LeftButton &&
            m_plot->axisRect()->rect().contains(event->pos()))
            m_controller->OnPlotPressed();
    });
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { OnZoomRectangle(rect); });
    MapCommands();
}

CMonitorView::~CMonitorView() {
    // The stopped and failed handlers share ownership of the post target, so it can outlive the
    // view, while the calls they post use `this`. That is why it is detached first.
    m_post->Detach();
    if (m_controller) m_controller->DetachDocument();
}

void CMonitorView::MapCommands() {
    // Turns a controller method into a command handler. The controller is looked up when the
    // command runs, not when it is mapped, because the mapping happens in the constructor, before
    // there is a controller; until then the command does nothing.
    const auto run = [this](void (CMonitorController::*command)()) {
        return [this, command] {
            if (m_controller) (m_controller.get()->*command)();
        };
    };
    MapCommand(Cmd::MonitorStart, run(&CMonitorController::OnStartMonitoring));
    MapCommand(Cmd::MonitorStop, run(&CMonitorController::OnStopMonitoring));
    MapCommand(Cmd::MonitorClearGraph, run(&CMonitorController::OnClearGraph));
    MapCommand(Cmd::MonitorSettings, run(&CMonitorController::OnMonitorSettings));
    MapCommand(Cmd::MonitorNumericalFormat, run(&CMonitorController::OnNumericalFormat));
    MapCommand(Cmd::MonitorAutoScroll, run(&CMonitorController::OnAutoScroll));
    MapCommand(Cmd::MonitorZoomSelectedArea, run(&CMonitorController::OnZoomSelectedArea));
    MapCommand(Cmd::MonitorResetZoom, run(&CMonitorController::OnResetZoom));
    MapCommand(Cmd::MonitorZoomOut, run(&CMonitorController::OnZoomOut));
    MapCommand(Cmd::FileSave, run(&CMonitorController::OnFileSave));
    MapCommand(Cmd::FileSaveAs, run(&CMonitorController::OnFileSaveAs));
    MapCommand(Cmd::FileOpen, run(&CMonitorController::OnFileOpen));
    MapCommand(Cmd::MonitorPrintGraph, [this] { PrintGraph(); });
    MapCommand(Cmd::FilePrint, [this] { PrintGraph(); });
    MapCommand(Cmd::MonitorPrintPreview, [this] { PreviewGraph(); });
    for (UINT id : {Cmd::FileSave, Cmd::FileSaveAs, Cmd::FileOpen, Cmd::MonitorPrintGraph, Cmd::FilePrint,
                    Cmd::MonitorPrintPreview})
        MapUpdate(id, [this](CCmdUI& ui) { ui.Enable(m_controller && m_controller->CanUseFileCommands()); });
    for (UINT id : {Cmd::MonitorZoomOut, Cmd::MonitorResetZoom})
        MapUpdate(id, [this](CCmdUI& ui) { ui.Enable(m_controller && m_controller->CanZoomOut()); });
}

// Null when the parent frame is missing or of another type.
CMonitorFrame* CMonitorView::Frame() const { return dynamic_cast<CMonitorFrame*>(GetParentFrame()); }

void CMonitorView::OnInitialUpdate() {
    PVN_CHECK_UI_THREAD();
    IRunningProgram& program = IRunningProgram::Get();
    CAppSettings* settings = program.GetSettings();
    // A second call keeps the existing controller. Without settings none is made, and the commands
    // stay without effect.
    if (!settings || m_controller) return;
    m_controller = std::make_unique<CMonitorController>(dynamic_cast<CDriveDoc*>(GetDocument()), *settings,
                                                        *program.GetPrompt());
    m_controller->SetFrame(Frame());
    m_controller->SetChartView(this);
    // The controller gets plain pointers to the timer and the settings runner. Both are declared
    // before m_controller in the class, so they are destroyed after it; keep that order.
    m_controller->SetRefreshTimer(m_timer.get());
    m_controller->SetSettingsRunner(m_settingsRunner.get());
    // A monitor that ends itself reports on its sampling thread: handed over, never waited for.
    m_controller->SampleQueue().SetStoppedHandler([post = m_post, this] {
        post->Post([this] {
            if (m_controller) m_controller->OnMonitorStopped();
        });
    });
    // The label is captured by value: the reference belongs to the sampling thread's call, which
    // may be over before the posted function runs.
    m_controller->SampleQueue().SetFailedHandler([post = m_post, this](const CString& label, WORD status) {
        post->Post([this, label, status] {
            if (m_controller) m_controller->OnMonitorFailed(label, status);
        });
    });
    PlaceChildren();
    m_controller->OnInitialUpdate();
}

// The timer stops before the document is let go, so no tick arrives in between. The controller
// itself stays, and the destructor detaches it again, so DetachDocument has to bear repeated
// calls.
void CMonitorView::OnDestroyView() {
    m_timer->Stop();
    if (m_controller) m_controller->DetachDocument();
}

void CMonitorView::OnDriveGoing(CTarget&) {
    OnDestroyView();
    // The chart and the numeric bars show the drive that goes: the window hides at
    // once, so nothing paints from it, and closes once the event loop runs again
    // (the document is walking its views now).
    CFrameWnd* frame = GetParentFrame();
    QWidget* window = frame ? frame->GetFrameWidget() : nullptr;
    if (!window) return;
    window->hide();
    // The window is the context of the single shot: if it is destroyed first, Qt drops the call
    // and the captured frame pointer is not used.
    QTimer::singleShot(0, window, [frame] { frame->DestroyFrame(); });
}

void CMonitorView::OnMainFrameClosing() {
    if (m_controller) m_controller->Shutdown();
}

bool CMonitorView::IsMonitoring() const { return m_controller && m_controller->IsMonitoring(); }

void CMonitorView::UpdateSignalScaling(CParameter* parameter) {
    if (m_controller) m_controller->UpdateSignalScaling(parameter);
}

// The chart

void CMonitorView::GetClientSize(int& width, int& height) const {
    width = this->width();
    height = this->height();
}

void CMonitorView::ShowChart(const TrendChartPicture& picture) {
    m_picture = picture;
    CTrendChartPainter::Show(*m_plot, picture);
    m_plot->replot();
}

// The controller's range includes the page. With minimum 0, maximum 1000 and page 200 the slider
// runs from 0 to 800, where the thumb covers 800 to 1000; a page as long as the range leaves it no
// room to move.
void CMonitorView::ShowScrollBar(const MonitorScrollBarState& bar) {
    // Setting the slider position makes Qt emit actionTriggered with SliderMove. Unblocked, that
    // would come back through OnScrollAction as if the user had dragged the thumb.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setEnabled(bar.enabled);
    if (!bar.enabled) {
        m_scrollBar->setRange(0, 0);
        return;
    }
    // Qt's bar counts the thumb's left edge: its maximum is the range less a page.
    m_scrollBar->setRange(bar.minimum, std::max(bar.minimum, bar.maximum - bar.page));
    m_scrollBar->setPageStep(bar.page);
    // A tenth of a page, so 20 for a page of 200; a page below 10 would give 0 and is raised to 1.
    m_scrollBar->setSingleStep(std::max(1, bar.page / 10));
    m_scrollBar->setSliderPosition(bar.position);
    m_scrollBar->setValue(bar.position);
}

void CMonitorView::SetZoomMode(bool zoomIn) {
    m_zoomMode = zoomIn;
    // In custom mode QCustomPlot draws the selection rectangle and reports it but changes no axis
    // range itself, which leaves the zoom to the controller.
    m_plot->setSelectionRectMode(zoomIn ? QCP::srmCustom : QCP::srmNone);
    m_plot->setCursor(zoomIn ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Runs on actionTriggered, which Qt emits once the slider position has moved but before the value
// follows. sliderPosition() is therefore the new place, while value() would still give the old
// one.
void CMonitorView::OnScrollAction(int action) {
    if (!m_controller) return;
    MonitorScrollCode code = MonitorScrollCode::ThumbPosition;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = MonitorScrollCode::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = MonitorScrollCode::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = MonitorScrollCode::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = MonitorScrollCode::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = MonitorScrollCode::Top; break;
    case QAbstractSlider::SliderToMaximum: code = MonitorScrollCode::Bottom; break;
    case QAbstractSlider::SliderMove: code = MonitorScrollCode::ThumbTrack; break;
    default: return;
    }
    m_controller->OnHScroll(code, m_scrollBar->sliderPosition());
}

void CMonitorView::OnZoomRectangle(const QRect& rect) {
    if (!m_controller) return;
    const QRect plot = m_plot->axisRect()->rect();
    // Guards the divisions below while the window is too small to have a plot area.
    if (plot.width() <= 0 || plot.height() <= 0) return;
    // A drag to the left or upwards gives the same zoom as one to the right and down. The corners
    // become fractions of the plot area, vertical ones counted from the top: with the plot
    // starting at x 60 and 400 wide, a left edge of 160 gives 0.25 and a right edge of 260 gives
    // 0.5. Nothing is clamped here, so an edge outside the plot gives a fraction below 0 or above
    // 1.
    const QRect r = rect.normalized();
    m_controller->OnZoomRectangle(double(r.left() - plot.left()) / plot.width(),
                                  double(r.right() - plot.left()) / plot.width(),
                                  double(r.top() - plot.top()) / plot.height(),
                                  double(r.bottom() - plot.top()) / plot.height());
}

void CMonitorView::PlaceChildren() {
    // A view 220 high gives the chart 205 and the bar the last 15; one lower than the bar gives
    // the chart no height instead of a negative one.
    const int chartHeight = std::max(0, height() - kScrollBarHeight);
    m_plot->setGeometry(0, 0, width(), chartHeight);
    m_scrollBar->setGeometry(0, chartHeight, width(), kScrollBarHeight);
}

void CMonitorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
    if (m_controller) m_controller->OnSize();
}

void CMonitorView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Minus && m_controller) {
        m_controller->OnZoomOut();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sees the plot's key presses before the plot does, so the minus key also works while the chart
// has the focus. Returning true consumes the press; otherwise it could travel on to keyPressEvent
// and zoom out a second time.
bool CMonitorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plot && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Minus && m_controller) {
        m_controller->OnZoomOut();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Printing

int CMonitorView::PrintGraph() {
    // Called before the initial update there is nothing to print, and the caller gets the same
    // code as for a failed set-up.
    if (!m_controller) return GPrintJob::kSetupFailed;
    CMonitorPrintJob job(*m_controller);
    return job.Print();
}

int CMonitorView::PreviewGraph() {
    if (!m_controller) return GPrintJob::kSetupFailed;
    CMonitorPrintJob job(*m_controller);
    return job.Preview();
}
