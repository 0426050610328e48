/*
 * Keeps two levels of check boxes in step by comparing them with a stored snapshot after a left
 * click or Space. SaveCheckStates and PropagateChange both walk the tree through
 * GetNextItemInOrder, so position i in the snapshot is the i-th item visited. After items are
 * added or removed in code, SaveCheckStates must run before the next PropagateChange, or the
 * positions no longer fit.
 */
#include "CCheckTreeCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "CString.h"
#include "MessageSink.h"

CCheckTreeCtrl::CCheckTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(false);
    setRootIsDecorated(true);
}

bool CCheckTreeCtrl::IsChecked(const QTreeWidgetItem* item) { return item && item->checkState(0) == Qt::Checked; }

void CCheckTreeCtrl::SetChecked(QTreeWidgetItem* item, bool checked) {
    if (item) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int CCheckTreeCtrl::UpdateItemCount() {
    int count = 0;
    for (int top = 0; top < topLevelItemCount(); ++top) count += 1 + topLevelItem(top)->childCount();
    return count;
}

// One cursor serves the whole object, so a walk must not be started inside another. With groups A
// (a1, a2) and B the order is A, a1, a2, B, then null until a walk is started again.
QTreeWidgetItem* CCheckTreeCtrl::GetNextItemInOrder(bool first) {
    if (first) {
        if (topLevelItemCount() == 0) {
            pvn::MessageSink::Show(L"NULL pointer as current tree item.");
            return nullptr;
        }
        m_topPosition = 0;
        m_currentTop = m_current = topLevelItem(0);
        return m_current;
    }
    if (!m_current) return nullptr;
    QTreeWidgetItem* parent = m_current->parent();
    if (!parent && m_current->childCount() > 0) {
        m_current = m_current->child(0);
        return m_current;
    }
    if (parent) {
        const int next = parent->indexOfChild(m_current) + 1;
        if (next < parent->childCount()) {
            m_current = parent->child(next);
            return m_current;
        }
    }
    // Reached after a group's last child or a group without children; m_topPosition still holds
    // that group's index.
    if (++m_topPosition >= topLevelItemCount()) {
        m_current = m_currentTop = nullptr;
        return nullptr;
    }
    m_currentTop = m_current = topLevelItem(m_topPosition);
    return m_current;
}

void CCheckTreeCtrl::SaveCheckStates() {
    m_itemCount = UpdateItemCount();
    m_snapshot.assign(static_cast<std::size_t>(m_itemCount), 0);
    if (m_itemCount == 0) return;
    QTreeWidgetItem* item = GetNextItemInOrder(true);
    for (int i = 0; i < m_itemCount && item; ++i) {
        m_snapshot[static_cast<std::size_t>(i)] = IsChecked(item) ? 1 : 0;
        item = GetNextItemInOrder(false);
    }
}

void CCheckTreeCtrl::PropagateChange() {
    // Without an earlier snapshot there is nothing to compare, so the present state becomes the
    // baseline.
    if (m_itemCount == 0 || topLevelItemCount() == 0) {
        SaveCheckStates();
        return;
    }
    QTreeWidgetItem* item = GetNextItemInOrder(true);
    for (int i = 0; i < m_itemCount && item; ++i) {
        const bool checked = IsChecked(item);
        if ((checked ? 1 : 0) != m_snapshot[static_cast<std::size_t>(i)]) {
            if (item->childCount() > 0) {
                for (int child = 0; child < item->childCount(); ++child) SetChecked(item->child(child), checked);
            } else if (QTreeWidgetItem* parent = item->parent()) {
                // The cursor is on a child here, so m_currentTop is its parent. With two of three
                // children checked the group is cleared; checking the third sets it.
                bool all = true;
                for (int child = 0; child < m_currentTop->childCount(); ++child)
                    all = all && IsChecked(m_currentTop->child(child));
                SetChecked(parent, all);
            }
            // The first difference is taken as the user's change. Walking on would meet the
            // children just set as further differences.
            break;
        }
        item = GetNextItemInOrder(false);
    }
    // Takes in the boxes set above, which would otherwise look like user changes next time.
    SaveCheckStates();
}

void CCheckTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The tree toggles a clicked box as the button goes up.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    PropagateChange();
    emit clickedItem(itemAt(event->position().toPoint()));
}

void CCheckTreeCtrl::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Space && event->count() % 2 == 1) PropagateChange();
}
