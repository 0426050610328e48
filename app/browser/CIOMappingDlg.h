#pragma once
// The modeless "I/O Mapping Table" dialog (template 166): the drive's I/O groups
// in a list; a group opened (double click, or Enter, Right or Left) lists each of
// its I/O items with the parameter it feeds, that feeds it or that holds its
// value, read from the drive as the group opens. The table is the drive's: built
// from the drive's definition file by the first dialog on the drive, and shared
// by every later one. The dialog deletes itself when its window closes, and
// closes when its drive goes.
#include <QDialog>

#include "CString.h"
#include "IDriveGoingListener.h"
#include "WinTypes.h"

class CIOMappingTable;
class CParameterGroup;
class CTarget;
class QTreeWidget;
class QTreeWidgetItem;

class CIOMappingDlg : public QDialog, public IDriveGoingListener {
    Q_OBJECT
public:
    // Images of the rows.
    enum Image { kClosedGroup = 0, kOpenGroup = 1, kItem = 4, kLastItem = 5 };

    // The drive (not owned; may be null).
    CIOMappingDlg(CTarget* drive, QWidget* parent = nullptr);
    ~CIOMappingDlg() override;

    // The rows go and the window closes; nothing of the drive is touched again.
    void OnDriveGoing(CTarget& drive) override;
    CTarget* GetDrive() const { return m_drive; }

    // Takes the drive's table (built first when the drive has none yet) and lists its groups.
    void FillList();
    // Opens or closes the selected group row (other rows: nothing).
    void ToggleSelectedGroup();
    void ExpandGroup(int row);
    void CollapseGroup(int row);

    QTreeWidget* List() const { return m_list; }
    // The texts of a row, and its image.
    QStringList RowTexts(int row) const;
    int RowImage(int row) const;
    int RowCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpList();
    void SetDriveFont();
    // The columns' widths, each at least its heading's; the sum of them.
    int SizeColumns();
    void SetImage(QTreeWidgetItem* row, int image);
    CParameterGroup* GroupOf(QTreeWidgetItem* row) const;
    bool IsToggleKey(int key) const;
    // True when the point of the list's viewport lies on the row's "+"/"-" image.
    bool IsOnGroupImage(QTreeWidgetItem* row, const QPoint& point) const;
    void UploadItem(CParameterGroup& item);
    bool ReadItem(CParameterGroup& item);

    CTarget* m_drive;
    CIOMappingTable* m_table = nullptr;
    QTreeWidget* m_list;
    const QEvent* m_toggledBy = nullptr;
};
