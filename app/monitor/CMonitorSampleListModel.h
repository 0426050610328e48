#pragma once
// The rows of a numeric-value bar: value and time of the samples of one signal,
// read from the monitor's sample store when a row is shown. The rows are a range
// of the store's sample numbers, so a list of a million samples costs no more
// than the rows on the screen.
#include <QAbstractTableModel>
#include <cstdint>

#include "MonitorSignalRules.h"

class CDriveMonitor;
class CTarget;

class CMonitorSampleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CMonitorSampleListModel(QObject* parent = nullptr);

    // Shows every stored sample of the monitor in the drive's slot (none for a
    // slot without a monitor). The monitor is looked up in the drive at each use.
    void ShowSamples(CTarget* target, int slot);
    // Most rows kept while samples arrive (the oldest go first).
    void SetRowLimit(long limit) { m_rowLimit = limit; }
    long GetRowLimit() const { return m_rowLimit; }
    // New samples arrived in the store: rows follow it to its newest sample.
    void FollowStore();
    void ClearSamples();

    // The sample number of a row (tests).
    std::uint64_t NumberOfRow(int row) const { return m_first + static_cast<std::uint64_t>(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CDriveMonitor* Monitor() const;

    CTarget* m_target = nullptr;
    int m_slot = -1;
    CDriveMonitor* m_monitor = nullptr;
    MonitorRules::SignalScaling m_scaling;
    std::uint64_t m_first = 0;   // rows show the samples numbered m_first .. m_end - 1
    std::uint64_t m_end = 0;
    long m_rowLimit = 1;
};
