#pragma once
// The monitor window's view: the trend chart over the whole client area with the
// horizontal scroll bar in a 15-pixel strip at the bottom. It forwards the
// monitor commands to its controller (the logic, CMonitorController), shows the
// charts it is given, refreshes them every 500 ms while monitoring and prints
// them. The drive document asks it whether it is monitoring; the parameter
// browser hands it a parameter's new resolution and data type.
#include <QWidget>
#include <memory>

#include "CView.h"
#include "IDriveGoingListener.h"
#include "IMonitorChartView.h"
#include "IMonitoringView.h"
#include "ISignalScalingView.h"

class CMonitorController;
class CMonitorFrame;
class CParameter;
class CPostTarget;
class QCustomPlot;
class QScrollBar;
class QTimer;

class CMonitorView : public QWidget,
                     public CView,
                     public IDriveGoingListener,
                     public IMonitorChartView,
                     public IMonitoringView,
                     public ISignalScalingView {
    Q_OBJECT
public:
    explicit CMonitorView(QWidget* parent = nullptr);
    ~CMonitorView() override;

    QWidget* GetWidget() override { return this; }
    void OnInitialUpdate() override;
    void OnDestroyView() override;
    void OnMainFrameClosing() override;
    // The document's drive goes: the window lets it go and closes.
    void OnDriveGoing(CTarget& drive) override;

    // While monitoring runs; any thread may ask (the browser's refresh thread).
    bool IsMonitoring() const override;
    // The parameter browser learnt a parameter's resolution and data type anew.
    void UpdateSignalScaling(CParameter* parameter) override;

    // IMonitorChartView
    void GetClientSize(int& width, int& height) const override;
    void ShowChart(const TrendChartPicture& picture) override;
    void ShowScrollBar(const MonitorScrollBarState& bar) override;
    void SetZoomMode(bool zoomIn) override;

    // The print commands: the printer dialog (or the preview) and the page.
    int PrintGraph();
    int PreviewGraph();

    // Null before the initial update.
    CMonitorController* Controller() const { return m_controller.get(); }
    QCustomPlot* ChartWidget() const { return m_plot; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    const TrendChartPicture& LastPicture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RefreshTimer;
    class SettingsRunner;

    void MapCommands();
    void PlaceChildren();
    void OnScrollAction(int action);
    void OnZoomRectangle(const QRect& rect);
    CMonitorFrame* Frame() const;

    QCustomPlot* m_plot;
    QScrollBar* m_scrollBar;
    std::unique_ptr<RefreshTimer> m_timer;
    std::unique_ptr<SettingsRunner> m_settingsRunner;
    std::unique_ptr<CMonitorController> m_controller;
    std::shared_ptr<CPostTarget> m_post;
    TrendChartPicture m_picture;
    bool m_zoomMode = false;
    bool m_showingScrollBar = false;
};
