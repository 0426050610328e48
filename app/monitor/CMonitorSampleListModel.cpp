/*
 * Presents a range of the store's sample numbers as table rows. ShowSamples binds the model to a
 * drive's slot, FollowStore moves the range along with the store, and data() fetches a sample by
 * its number when a cell is asked for. Changes to the range are announced through Qt's begin and
 * end calls, so attached views keep step.
 */
#include "CMonitorSampleListModel.h"

#include <algorithm>

#include "AppTexts.h"
#include "CDriveMonitor.h"
#include "CMonitorData.h"
#include "CTarget.h"
#include "MonitorTexts.h"
#include "QtText.h"
#include "ValueText.h"

CMonitorSampleListModel::CMonitorSampleListModel(QObject* parent) : QAbstractTableModel(parent) {}

CDriveMonitor* CMonitorSampleListModel::Monitor() const {
    if (!m_target || !m_monitor) return nullptr;
    // The remembered pointer is only compared with what the slot holds now. Once the monitor has
    // been replaced or removed the result is null, and the old pointer is never followed.
    return m_target->GetDriveMonitor(m_slot) == m_monitor ? m_monitor : nullptr;
}

void CMonitorSampleListModel::ShowSamples(CTarget* target, int slot) {
    beginResetModel();
    m_target = target;
    m_slot = slot;
    m_monitor = nullptr;
    m_first = m_end = 0;
    if (target && slot >= 0 && slot < target->GetMaxMonitorCount()) m_monitor = target->GetDriveMonitor(slot);
    if (m_monitor) {
        // The scaling is taken once here; a later change shows only after another call of
        // ShowSamples.
        m_scaling = MonitorRules::ScalingOf(*m_monitor);
        if (CMonitorData* data = m_monitor->GetMonitorData()) data->GetHeldRange(m_first, m_end);
    }
    endResetModel();
}

// With rows 100 to 199, a store holding 150 to 259 and a limit of 100, keepFrom becomes 160. The
// first 60 rows are removed, then 60 are inserted at rows 40 to 99. Removal comes first, so the
// insert positions count from the shortened list.
void CMonitorSampleListModel::FollowStore() {
    CDriveMonitor* monitor = Monitor();
    CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr;
    if (!data) return;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    data->GetHeldRange(first, end);
    if (end < m_end) {
        // The store was emptied or renumbered meanwhile: its samples from the start.
        beginResetModel();
        m_first = m_end = first;
        endResetModel();
    }
    std::uint64_t keepFrom = std::max(m_first, first);
    // A limit of zero or less means no limit.
    if (m_rowLimit > 0 && end - keepFrom > static_cast<std::uint64_t>(m_rowLimit))
        keepFrom = end - static_cast<std::uint64_t>(m_rowLimit);
    if (keepFrom >= m_end) {
        // Every row shown goes.
        if (m_end > m_first) {
            beginRemoveRows({}, 0, rowCount() - 1);
            m_first = m_end;
            endRemoveRows();
        }
        // The range is empty by now, so it can jump over numbers the store has dropped without a
        // signal to the views.
        m_first = m_end = keepFrom;
    } else if (keepFrom > m_first) {
        beginRemoveRows({}, 0, static_cast<int>(keepFrom - m_first) - 1);
        m_first = keepFrom;
        endRemoveRows();
    }
    if (end > m_end) {
        beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(end - m_end) - 1);
        m_end = end;
        endInsertRows();
    }
}

void CMonitorSampleListModel::ClearSamples() {
    beginResetModel();
    std::uint64_t first = 0;
    // Without a monitor the old end is kept and the list simply becomes empty. The store's samples
    // are not touched.
    std::uint64_t end = m_end;
    CDriveMonitor* monitor = Monitor();
    if (CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr) data->GetHeldRange(first, end);
    // Samples that arrive from now on are listed again.
    m_first = m_end = end;
    endResetModel();
}

int CMonitorSampleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_end - m_first);
}

int CMonitorSampleListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CMonitorSampleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    CDriveMonitor* monitor = Monitor();
    CMonitorData* data = monitor ? monitor->GetMonitorData() : nullptr;
    double value = 0.0;
    double time = 0.0;
    // A sample that cannot be read from the store gives an empty cell.
    if (!data || !data->GetSample(NumberOfRow(index.row()), value, time)) return {};
    if (index.column() == 0) return ToQString(dtoa(MonitorRules::ListValue(value, m_scaling), 2));
    return ToQString(dtoa(time, 2));
}

QVariant CMonitorSampleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return AppTexts::LoadQ(section == 0 ? MonitorText::kValueColumn : MonitorText::kTimeColumn);
}
