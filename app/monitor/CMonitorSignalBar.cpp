/*
 * Shows one drive signal's samples as rows beside a colour mark and a drop-down list. The owner
 * sets the target first and then has the list filled, since setting it only stores the pointer. A
 * choice, by the user or by the fill, runs through one handler that turns the list entry into a
 * monitor slot and hands that slot to the row model and the mark. New batches reach the rows only
 * when they concern the chosen label.
 */
#include "CMonitorSignalBar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CDriveMonitor.h"
#include "CMonitorController.h"
#include "CMonitorSampleListModel.h"
#include "CMonitorSampleListView.h"
#include "CMonitorSampleQueue.h"
#include "CTarget.h"
#include "MonitorSignalRules.h"
#include "MonitorTexts.h"
#include "QtText.h"
#include "UiThread.h"

namespace {
constexpr int kMarkerSize = 17;

// A square in the signal's chart colour; white without a signal.
QPixmap Marker(int slot) {
    QPixmap marker(kMarkerSize, kMarkerSize);
    marker.fill(Qt::white);
    QPainter painter(&marker);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // An outline drawn with a one-pixel pen reaches one pixel past the given size, so 16 fills the
    // 17-pixel pixmap exactly.
    painter.drawRect(0, 0, kMarkerSize - 1, kMarkerSize - 1);
    // The colour field is 11 pixels wide, which leaves 3 on each side for outline and gap. Slot -1
    // stays white.
    if (slot >= 0 && slot < CMonitorController::kSlots)
        painter.fillRect(3, 3, kMarkerSize - 6, kMarkerSize - 6,
                         QColor::fromRgb(static_cast<QRgb>(CMonitorController::kColours[slot])));
    return marker;
}
} // namespace

CMonitorSignalBar::CMonitorSignalBar(QWidget* frame)
    : QDockWidget(AppTexts::LoadQ(MonitorText::kSignalBarTitle), frame),
      m_marker(new QLabel),
      m_signals(new QComboBox),
      m_view(new CMonitorSampleListView),
      m_rows(new CMonitorSampleListModel(this)) {
    setObjectName(QStringLiteral("signalBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Closing only hides the bar, so it still exists while BarClosed is handled.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* choice = new QHBoxLayout;
    m_marker->setFixedSize(kMarkerSize, kMarkerSize);
    choice->addWidget(m_marker);
    choice->addWidget(m_signals, 1);
    layout->addLayout(choice);
    m_view->SetModel(m_rows);
    layout->addWidget(m_view, 1);
    setWidget(content);
    ShowMarker(-1);
    // The activated signal comes from user choices only; code that sets the index must call the
    // handler itself.
    connect(m_signals, qOverload<int>(&QComboBox::activated), this, &CMonitorSignalBar::OnSignalChanged);
}

CMonitorSignalBar::~CMonitorSignalBar() = default;

void CMonitorSignalBar::ShowMarker(int slot) { m_marker->setPixmap(Marker(slot)); }

void CMonitorSignalBar::FillSignalList() {
    PVN_CHECK_UI_THREAD();
    ShowMarker(-1);
    m_signals->clear();
    if (!m_target) {
        m_rows->ShowSamples(nullptr, -1);
        return;
    }
    for (int slot = 0; slot < m_target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = m_target->GetDriveMonitor(slot);
        if (!monitor) continue;
        // The slot travels as item data because empty slots are skipped: with monitors in slots 0
        // and 2, entry 1 means slot 2.
        m_signals->addItem(ToQString(MonitorRules::SignalLabel(*monitor)), slot);
        m_rows->SetRowLimit(monitor->GetSampleCount());
    }
    if (m_signals->count() == 0) {
        m_rows->ShowSamples(nullptr, -1);
        return;
    }
    m_signals->setCurrentIndex(0);
    OnSignalChanged(0);
}

void CMonitorSignalBar::OnSignalChanged(int entry) {
    const int slot = m_signals->itemData(entry).toInt();
    ShowSamples(slot);
    ShowMarker(slot);
}

void CMonitorSignalBar::ShowSamples(int slot) {
    m_rows->ShowSamples(m_target, slot);
    ScrollToNewest();
}

void CMonitorSignalBar::ScrollToNewest() { m_view->ScrollToBottom(); }

void CMonitorSignalBar::AddSamples(const MonitorSampleBatch& batch) {
    // Batches are matched by label text, not by slot.
    if (m_signals->count() == 0 || batch.CountOf(FromQString(m_signals->currentText())) == 0) return;
    m_rows->FollowStore();
    ScrollToNewest();
}

void CMonitorSignalBar::ClearSamples() { m_rows->ClearSamples(); }

void CMonitorSignalBar::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // A refused close leaves the bar open and unreported.
    if (!event->isAccepted()) return;
    m_signals->setFocus();
    m_closed = true;
    emit BarClosed();
}
