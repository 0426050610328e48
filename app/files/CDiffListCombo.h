#pragma once
// The download differences' in-place editor over a Value cell: a drop-down list
// of the parameter's value-list texts (editable when the parameter also takes a
// number), or an edit field with its value. Enter applies, Escape drops the
// edit; picking an entry from the dropped list applies it at once; losing the
// focus to another window part drops what was typed. Left and Right leave the
// editor for the list without applying anything.
#include <QComboBox>

class CParameter;
class IDiffEditListener;
class QAbstractItemView;

class CDiffListCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kControlId = 1049;

    // The parameter is the row's (not owned).
    CDiffListCombo(IDiffEditListener* listener, CParameter* parameter, QAbstractItemView* list);

    void SetCell(int row, int column);
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    CParameter* GetParameter() const { return m_parameter; }
    // Fills the editor over the rectangle of the list's viewport; false (nothing
    // made) for a value-list parameter without a list.
    bool Create(const QRect& cell);
    // Focus, and for a list no text selection.
    void Activate();
    // Hidden, and the list focused; the editor stays until its edit ends.
    void LeaveForList();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End(bool discard);

    int m_row = -1;
    int m_column = -1;
    IDiffEditListener* m_listener;
    QAbstractItemView* m_list;
    CParameter* m_parameter;
    bool m_ending = false;
};
