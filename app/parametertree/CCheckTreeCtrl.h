#pragma once
// A tree of check boxes two levels deep (groups and their items) that keeps a
// group's box and its items' boxes consistent: checking or unchecking a group
// sets all its items the same way, and a group is checked exactly when all its
// items are. It keeps a snapshot of every item's check state and, after each
// mouse click and each Space key, looks for the first item that changed.
// Boxes set in code do not propagate; the owner takes a new snapshot after it
// has built or changed the tree (SaveCheckStates).
#include <QTreeWidget>
#include <vector>

class CCheckTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCheckTreeCtrl(QWidget* parent = nullptr);

    // Recounts the items and stores every item's check state in visit order.
    void SaveCheckStates();
    // The number of items now (top-level items and their children).
    int UpdateItemCount();
    int GetItemCount() const { return m_itemCount; }
    // The visit order: each top-level item directly followed by its children.
    // The first item when first is true, otherwise the next; null at the end.
    QTreeWidgetItem* GetNextItemInOrder(bool first);
    // The item checked or not, in code (does not propagate).
    static bool IsChecked(const QTreeWidgetItem* item);
    static void SetChecked(QTreeWidgetItem* item, bool checked);
    // Compares the tree with the snapshot, makes the first change found
    // consistent, and takes a new snapshot. The mouse and Space do it themselves.
    void PropagateChange();

signals:
    // A mouse click on the tree was handled (item: the item under the mouse, or null).
    void clickedItem(QTreeWidgetItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<int> m_snapshot;
    int m_itemCount = 0;
    QTreeWidgetItem* m_current = nullptr;
    QTreeWidgetItem* m_currentTop = nullptr;
    int m_topPosition = 0;
};
