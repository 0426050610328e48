#pragma once
// "Results of the Compare Parameters": a top-level window of its own (sizing
// border, minimise and maximise boxes) with one list, a row per parameter whose
// values differ: its number and name, the browser's value, the other set's.
// Close and Escape close it. The browser view keeps at most one; a new
// comparison replaces it.
#include <QDialog>

#include "ParameterComparison.h"
#include "WinTypes.h"

class QPushButton;
class QTreeWidget;

class CCompareResultsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT kTemplateId = 149;
    static constexpr int kNameWidth = 300, kValueWidth = 100;

    explicit CCompareResultsDlg(QWidget* parent = nullptr);
    // The rows' texts into the list, the first row as the columns' captions;
    // nothing at all without rows.
    void FillList(const comparison::CompareRows& rows);
    QTreeWidget* List() const { return m_list; }
    QPushButton* CloseButton() const { return m_close; }

private:
    QTreeWidget* m_list;
    QPushButton* m_close;
};
