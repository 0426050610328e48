#pragma once
// A numeric-value bar of the monitor window: a dock window at the frame's left or
// right edge that lists the samples of one chosen signal as value and time. The
// drop-down list offers the drive's monitored signals under their labels; a
// colour mark shows the chosen signal's chart colour. While monitoring, each
// refresh appends the new samples of the chosen signal (never more rows than the
// row limit); choosing another signal lists all its stored samples. The rows are
// read from the monitor's sample store (CMonitorSampleListModel).
#include <QDockWidget>

#include "CString.h"

class CMonitorSampleListModel;
class CTarget;
class QComboBox;
class QLabel;
class CMonitorSampleListView;
struct MonitorSampleBatch;

class CMonitorSignalBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CMonitorSignalBar(QWidget* frame);
    ~CMonitorSignalBar() override;

    void SetTarget(CTarget* target) { m_target = target; }
    // The drive's monitors as entries (label, slot); the first is chosen.
    void FillSignalList();
    // Lists every stored sample of the slot's monitor.
    void ShowSamples(int slot);
    // New samples: appended when the batch holds samples under the chosen label.
    void AddSamples(const MonitorSampleBatch& batch);
    void ClearSamples();
    // Closed by its close button (the frame then deletes it).
    bool IsClosed() const { return m_closed; }

    // What the bar shows (tests and pictures).
    QComboBox* SignalList() const { return m_signals; }
    CMonitorSampleListModel* Rows() const { return m_rows; }
    CMonitorSampleListView* RowView() const { return m_view; }

signals:
    void BarClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnSignalChanged(int entry);
    void ShowMarker(int slot);
    void ScrollToNewest();

    CTarget* m_target = nullptr;
    QLabel* m_marker;
    QComboBox* m_signals;
    CMonitorSampleListView* m_view;
    CMonitorSampleListModel* m_rows;
    bool m_closed = false;
};
